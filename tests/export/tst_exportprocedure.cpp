#include "celltext.h"
#include "exportfixtures.h"
#include "recordingautomation.h"
#include "tableexport.h"

#include <QStandardItemModel>
#include <QtTest>

Q_DECLARE_METATYPE(ExportResult)

// The export procedure as the automation server sees it: every operation, its
// member text and arguments, in order.
class TestExportProcedure : public QObject
{
    Q_OBJECT

private:
    static QString blockText(const QList<QVariantList> &rows)
    {
        QVariantList block;
        for (const QVariantList &r : rows)
            block << QVariant(r);
        return describeArgument(block);
    }

    struct SheetCalls
    {
        QStringList ranges; // the time, text and data ranges
        QString block;
    };

    // The operations of an export to `sheets.size()` worksheets; `usualSheets`
    // is what the application says of its sheets in a new workbook.
    static QStringList expectedCalls(const QStringList &headers, const QList<SheetCalls> &sheets, const QString &file,
                                     int usualSheets = 1)
    {
        QStringList calls {
            QStringLiteral(R"x(app.setControl("Excel.Application"))x"),
            QStringLiteral(R"x(app.call("SetVisible(bool)", false))x"),
            QStringLiteral(R"x(app.set("DisplayAlerts", false))x"),
            QStringLiteral(R"x(#1 = app.sub("Workbooks"))x"),
        };
        if (sheets.size() > 1) {
            calls << QStringLiteral(R"x(app.call("SheetsInNewWorkbook"))x")
                  << QStringLiteral(R"x(app.set("SheetsInNewWorkbook", %1))x").arg(sheets.size())
                  << QStringLiteral(R"x(#1.call("Add"))x")
                  << QStringLiteral(R"x(app.set("SheetsInNewWorkbook", %1))x").arg(usualSheets);
        } else {
            calls << QStringLiteral(R"x(#1.call("Add"))x");
        }
        calls << QStringLiteral(R"x(#2 = app.sub("ActiveWorkBook"))x")
              << QStringLiteral(R"x(#3 = #2.sub("Sheets"))x");
        int next = 4;
        for (int s = 0; s < sheets.size(); ++s) {
            const int sheet = next++;
            calls << QStringLiteral(R"x(#%1 = #3.sub("Item(int)", %2))x").arg(sheet).arg(s + 1);
            for (int k = 0; k < headers.size(); ++k, ++next) {
                calls << QStringLiteral(R"x(#%1 = #%2.sub("Cells(int,int)", 1, %3))x").arg(next).arg(sheet).arg(k + 1)
                      << QStringLiteral(R"x(#%1.call("Value", "%2"))x").arg(next).arg(headers.at(k));
            }
            const QStringList &ranges = sheets.at(s).ranges;
            calls << QStringLiteral(R"x(#%1 = #%2.sub("Range(const QString&)", "%3"))x").arg(next).arg(sheet).arg(ranges.at(0))
                  << QStringLiteral(R"x(#%1.call("SetNumberFormat(const QString&)", "yyyy-MM-dd hh:mm:ss"))x").arg(next);
            ++next;
            calls << QStringLiteral(R"x(#%1 = #%2.sub("Range(const QString&)", "%3"))x").arg(next).arg(sheet).arg(ranges.at(1))
                  << QStringLiteral(R"x(#%1.call("SetNumberFormat(const QString&)", "@"))x").arg(next);
            ++next;
            calls << QStringLiteral(R"x(#%1 = #%2.sub("Range(const QString&)", "%3"))x").arg(next).arg(sheet).arg(ranges.at(2))
                  << QStringLiteral(R"x(#%1.set("Value", %2))x").arg(next).arg(sheets.at(s).block);
            ++next;
        }
        calls << QStringLiteral(R"x(#2.call("SaveAs(const QString &,int,QString,QString,bool,bool)", "%1", -4143, "", "", false, false))x")
                     .arg(file)
              << QStringLiteral(R"x(#2.call("Close(Boolean)", false))x")
              << QStringLiteral(R"x(app.call("Quit(void)"))x");
        return calls;
    }

    static void compareCalls(const QStringList &calls, const QStringList &expected)
    {
        for (int i = 0; i < qMin(expected.size(), calls.size()); ++i)
            QCOMPARE(calls.at(i), expected.at(i));
        QCOMPARE(calls.size(), expected.size());
    }

    static QList<QVariantList> numberedRows(int count, int columns)
    {
        QList<QVariantList> rows;
        for (int i = 0; i < count; ++i) {
            QVariantList row { i + 1, QStringLiteral("2024-01-01 00:00:%1").arg(i % 60, 2, 10, QLatin1Char('0')),
                               QString::number(i * 0.5), QStringLiteral("MΩ"), QStringLiteral("500V"),
                               QStringLiteral("Live") };
            rows << row.mid(0, columns);
        }
        return rows;
    }

    static QString blockCall(const RecordingLog &log)
    {
        for (const QString &c : log.calls) {
            if (c.contains(QLatin1String(R"x(.set("Value", )x")))
                return c;
        }
        return QString();
    }

private slots:
    void sequence_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("ranges");

        QTest::newRow("resistance") << resistanceRows() << 6 << resistanceExportHeaders()
                                    << QStringList { "B2:B4", "C2:F4", "A2:F4" };
        QTest::newRow("voltage") << voltageRows() << 4 << voltageExportHeaders()
                                 << QStringList { "B2:B3", "C2:D3", "A2:D3" };
        QTest::newRow("empty resistance") << QList<QVariantList>() << 6 << resistanceExportHeaders()
                                          << QStringList { "B2:B1", "C2:F1", "A2:F1" };
        QTest::newRow("empty voltage") << QList<QVariantList>() << 4 << voltageExportHeaders()
                                       << QStringList { "B2:B1", "C2:D1", "A2:D1" };
    }

    void sequence()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, ranges);

        auto model = tableModel(rows, columns);
        auto log = std::make_shared<RecordingLog>();
        const QString file = QStringLiteral("/nowhere/records.xlsx");
        const ExportResult result = exportTableToWorkbook(*model, headers, file, recordingFactory(log));

        QCOMPARE(result, ExportResult::Saved);
        compareCalls(log->calls, expectedCalls(headers, { { ranges, blockText(rows) } }, file));
        // Everything is released, the application object last.
        QCOMPARE(log->live, 0);
        QCOMPARE(log->released.last(), QStringLiteral("app"));
    }

    void headerTextsAreTheFilesOwn()
    {
        QCOMPARE(resistanceExportHeaders(),
                 QStringList({ "No.", "Time", "Value", "Unit", "Voltage", "Type" }));
        QCOMPARE(voltageExportHeaders(), QStringList({ "No.", "Time", "Value", "Unit" }));
    }

    void bindingFails()
    {
        auto model = tableModel(resistanceRows(), 6);
        auto log = std::make_shared<RecordingLog>();
        log->bindResult = false;
        QCOMPARE(exportTableToWorkbook(*model, resistanceExportHeaders(), "/nowhere/x.xlsx", recordingFactory(log)),
                 ExportResult::ServerUnavailable);
        QCOMPARE(log->calls, QStringList { R"x(app.setControl("Excel.Application"))x" });
        QCOMPARE(log->live, 0);

        const AutomationFactory nothing = [] { return std::unique_ptr<AutomationObject>(); };
        QCOMPARE(exportTableToWorkbook(*model, resistanceExportHeaders(), "/nowhere/x.xlsx", nothing),
                 ExportResult::ServerUnavailable);
    }

    void saveResult_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<ExportResult>("result");
        QTest::newRow("true") << QVariant(true) << ExportResult::Saved;
        QTest::newRow("false") << QVariant(false) << ExportResult::SaveFailed;
        QTest::newRow("empty") << QVariant() << ExportResult::SaveFailed;
        QTest::newRow("zero") << QVariant(0) << ExportResult::SaveFailed;
        QTest::newRow("one") << QVariant(1) << ExportResult::Saved;
    }

    void saveResult()
    {
        QFETCH(QVariant, answer);
        QFETCH(ExportResult, result);
        auto model = tableModel(voltageRows(), 4);
        auto log = std::make_shared<RecordingLog>();
        log->saveResult = answer;
        QCOMPARE(exportTableToWorkbook(*model, voltageExportHeaders(), "/nowhere/x.xlsx", recordingFactory(log)), result);
        // The workbook is closed and the application quit whatever the save gave.
        QVERIFY(log->calls.size() >= 3);
        const QString saveCall = log->calls.at(log->calls.size() - 3);
        QVERIFY(saveCall.startsWith(QLatin1String("#2.call(\"SaveAs(")));
        QCOMPARE(log->calls.at(log->calls.size() - 2), QStringLiteral(R"x(#2.call("Close(Boolean)", false))x"));
        QCOMPARE(log->calls.last(), QStringLiteral(R"x(app.call("Quit(void)"))x"));
    }

    void missingSubObject_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<ExportResult>("result");
        QTest::addColumn<bool>("blockWritten");
        QTest::newRow("workbook collection") << "Workbooks" << ExportResult::Saved << true;
        QTest::newRow("workbook") << "ActiveWorkBook" << ExportResult::SaveFailed << false;
        QTest::newRow("sheet collection") << "Sheets" << ExportResult::SaveFailed << false;
        QTest::newRow("worksheet") << "Item(int)" << ExportResult::SaveFailed << false;
        QTest::newRow("cell") << "Cells(int,int)" << ExportResult::Saved << true;
        QTest::newRow("range") << "Range(const QString&)" << ExportResult::SaveFailed << false;
    }

    // A server that delivers no sub-object for a member: the export goes on
    // with what it has and still quits the application, but a workbook that
    // the rows did not reach is not saved.
    void missingSubObject()
    {
        QFETCH(QString, member);
        QFETCH(ExportResult, result);
        QFETCH(bool, blockWritten);
        auto model = tableModel(resistanceRows(), 6);
        auto log = std::make_shared<RecordingLog>();
        log->withheld << member;
        QCOMPARE(exportTableToWorkbook(*model, resistanceExportHeaders(), "/nowhere/x.xlsx", recordingFactory(log)),
                 result);
        QCOMPARE(log->calls.last(), QStringLiteral(R"x(app.call("Quit(void)"))x"));
        bool written = false;
        for (const QString &c : log->calls)
            written = written || c.contains(QLatin1String(R"x(.set("Value", )x"));
        QCOMPARE(written, blockWritten);
        bool saveCalled = false;
        for (const QString &c : log->calls)
            saveCalled = saveCalled || c.contains(QLatin1String(".call(\"SaveAs("));
        QCOMPARE(saveCalled, result == ExportResult::Saved);
        QCOMPARE(log->live, 0);
    }

    // The rows of an empty table reach no worksheet: the workbook is saved
    // with what the server gave.
    void missingWorksheetOfEmptyTable()
    {
        auto model = tableModel(QList<QVariantList>(), 6);
        auto log = std::make_shared<RecordingLog>();
        log->withheld << QStringLiteral("Item(int)");
        QCOMPARE(exportTableToWorkbook(*model, resistanceExportHeaders(), "/nowhere/x.xlsx", recordingFactory(log)),
                 ExportResult::Saved);
    }

    void sheets_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perSheet");
        QTest::addColumn<QList<int>>("split");
        QTest::newRow("fits") << 3 << 3 << QList<int> { 3 };
        QTest::newRow("one row over") << 4 << 3 << QList<int> { 3, 1 };
        QTest::newRow("two full sheets") << 6 << 3 << QList<int> { 3, 3 };
        QTest::newRow("a row a sheet") << 3 << 1 << QList<int> { 1, 1, 1 };
        QTest::newRow("empty") << 0 << 3 << QList<int> { 0 };
    }

    // A table longer than a sheet takes goes on on further sheets of the
    // workbook, each with the header; the workbook is made with as many
    // sheets as that needs, and the application's own setting is put back.
    void sheets()
    {
        QFETCH(int, rows);
        QFETCH(int, perSheet);
        QFETCH(QList<int>, split);

        const QList<QVariantList> table = numberedRows(rows, 4);
        auto model = tableModel(table, 4);
        auto log = std::make_shared<RecordingLog>();
        log->answers.insert(QStringLiteral("SheetsInNewWorkbook"), 3);
        const QString file = QStringLiteral("/nowhere/records.xlsx");
        WorkbookExportSummary summary;
        QCOMPARE(exportTableToWorkbook(*model, voltageExportHeaders(), file, recordingFactory(log), ExportProgress(),
                                       perSheet, &summary),
                 ExportResult::Saved);

        QList<SheetCalls> sheets;
        int first = 0;
        for (int count : split) {
            const QString last = QString::number(count + 1);
            sheets << SheetCalls { { "B2:B" + last, "C2:D" + last, "A2:D" + last }, blockText(table.mid(first, count)) };
            first += count;
        }
        compareCalls(log->calls, expectedCalls(voltageExportHeaders(), sheets, file, 3));
        QCOMPARE(summary.sheets, split.size());
        QCOMPARE(log->live, 0);
    }

    // A new workbook comes with at most 255 sheets: a table that needs more is
    // not exported at all.
    void mostSheets()
    {
        auto model = tableModel(numberedRows(255, 4), 4);
        auto log = std::make_shared<RecordingLog>();
        QCOMPARE(exportTableToWorkbook(*model, voltageExportHeaders(), "/nowhere/x.xlsx", recordingFactory(log),
                                       ExportProgress(), 1),
                 ExportResult::Saved);
        QVERIFY(log->calls.contains(QStringLiteral(R"x(app.set("SheetsInNewWorkbook", 255))x")));
        QVERIFY(log->calls.contains(QStringLiteral(R"x(#2036 = #3.sub("Item(int)", 255))x")));

        model = tableModel(numberedRows(256, 4), 4);
        log = std::make_shared<RecordingLog>();
        QCOMPARE(exportTableToWorkbook(*model, voltageExportHeaders(), "/nowhere/x.xlsx", recordingFactory(log),
                                       ExportProgress(), 1),
                 ExportResult::SaveFailed);
        QCOMPARE(log->calls, QStringList({ R"x(app.setControl("Excel.Application"))x", R"x(app.call("Quit(void)"))x" }));
        QCOMPARE(log->live, 0);
    }

    // Texts that a workbook cell cannot hold are made to fit before they go
    // to the server; the other cells go as the model gives them.
    void textsFitTheCells()
    {
        const QString longText(40000, QLatin1Char('x'));
        const QString fullCell(kMaxCellTextLength, QLatin1Char('y'));
        const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        const QList<QVariantList> rows {
            { 1, QStringLiteral("2024-01-01 00:00:00"), longText, withNul, QStringLiteral("500V"), QStringLiteral("\x01Live") },
            { 2, QStringLiteral("2024-01-01 00:00:01"), fullCell, QStringLiteral("MΩ"), QStringLiteral("500V"), QStringLiteral("Live") },
        };
        auto model = tableModel(rows, 6);
        auto log = std::make_shared<RecordingLog>();
        WorkbookExportSummary summary;
        QCOMPARE(exportTableToWorkbook(*model, resistanceExportHeaders(), "/nowhere/x.xlsx", recordingFactory(log),
                                       ExportProgress(), kWorkbookRowsPerSheet, &summary),
                 ExportResult::Saved);
        QCOMPARE(summary.cutTexts, 1);
        QCOMPARE(summary.replacedTexts, 2);

        const QString fffd(QChar::ReplacementCharacter);
        const QList<QVariantList> sent {
            { 1, QStringLiteral("2024-01-01 00:00:00"), longText.left(kMaxCellTextLength - 1) + kCellTextCutMark,
              "a" + fffd + "b", QStringLiteral("500V"), fffd + "Live" },
            rows.at(1),
        };
        QCOMPARE(blockCall(*log), QStringLiteral(R"x(#13.set("Value", %1))x").arg(blockText(sent)));
    }

    void progressStages_data()
    {
        QTest::addColumn<int>("perSheet");
        QTest::newRow("one sheet") << kWorkbookRowsPerSheet;
        QTest::newRow("three sheets") << 1000;
    }

    void progressStages()
    {
        QFETCH(int, perSheet);
        QList<QVariantList> rows;
        for (int i = 0; i < 2500; ++i)
            rows << QVariantList { i + 1, QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("1"),
                                   QStringLiteral("Ω"), QStringLiteral("500V"), QStringLiteral("Live") };
        auto model = tableModel(rows, 6);
        auto log = std::make_shared<RecordingLog>();
        QStringList seen;
        const ExportProgress progress = [&](ExportStage stage, int done, int total) {
            seen << QStringLiteral("%1 %2/%3").arg(stage == ExportStage::Saving ? "saving" : "collecting").arg(done).arg(total);
        };
        exportTableToWorkbook(*model, resistanceExportHeaders(), "/nowhere/x.xlsx", recordingFactory(log), progress,
                              perSheet);
        QCOMPARE(seen, QStringList({ "collecting 1024/2500", "collecting 2048/2500", "saving 2500/2500" }));
    }

    // Readings that arrive while the rows are collected (the progress dialog
    // lets events through) stay out of the block, which must fit its range.
    void rowsArrivingDuringExport()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 3000; ++i)
            rows << QVariantList { i + 1, QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("1"),
                                   QStringLiteral("Ω"), QStringLiteral("500V"), QStringLiteral("Live") };
        auto model = tableModel(rows, 6);
        auto log = std::make_shared<RecordingLog>();
        const ExportProgress progress = [&](ExportStage, int, int) {
            model->appendRow(QList<QStandardItem *> { new QStandardItem(QStringLiteral("late")) });
        };
        exportTableToWorkbook(*model, resistanceExportHeaders(), "/nowhere/x.xlsx", recordingFactory(log), progress);
        QVERIFY(model->rowCount() > 3000);
        QString blockCall;
        for (const QString &c : log->calls) {
            if (c.contains(QLatin1String(R"x(.set("Value", )x")))
                blockCall = c;
        }
        QVERIFY(log->calls.contains(QStringLiteral(R"x(#13 = #4.sub("Range(const QString&)", "A2:F3001"))x")));
        QCOMPARE(blockCall.count(QLatin1String("[")), 3000 + 1);
        QVERIFY(!blockCall.contains(QLatin1String("late")));
    }
};

QTEST_GUILESS_MAIN(TestExportProcedure)
#include "tst_exportprocedure.moc"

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

    static QStringList expectedCalls(const QStringList &headers, const QStringList &ranges, const QString &block,
                                     const QString &file)
    {
        QStringList calls {
            QStringLiteral(R"x(app.setControl("Excel.Application"))x"),
            QStringLiteral(R"x(app.call("SetVisible(bool)", false))x"),
            QStringLiteral(R"x(app.set("DisplayAlerts", false))x"),
            QStringLiteral(R"x(#1 = app.sub("Workbooks"))x"),
            QStringLiteral(R"x(#1.call("Add"))x"),
            QStringLiteral(R"x(#2 = app.sub("ActiveWorkBook"))x"),
            QStringLiteral(R"x(#3 = #2.sub("Sheets"))x"),
            QStringLiteral(R"x(#4 = #3.sub("Item(int)", 1))x"),
        };
        int next = 5;
        for (int k = 0; k < headers.size(); ++k, ++next) {
            calls << QStringLiteral(R"x(#%1 = #4.sub("Cells(int,int)", 1, %2))x").arg(next).arg(k + 1)
                  << QStringLiteral(R"x(#%1.call("Value", "%2"))x").arg(next).arg(headers.at(k));
        }
        calls << QStringLiteral(R"x(#%1 = #4.sub("Range(const QString&)", "%2"))x").arg(next).arg(ranges.at(0))
              << QStringLiteral(R"x(#%1.call("SetNumberFormat(const QString&)", "yyyy-MM-dd hh:mm:ss"))x").arg(next);
        ++next;
        calls << QStringLiteral(R"x(#%1 = #4.sub("Range(const QString&)", "%2"))x").arg(next).arg(ranges.at(1))
              << QStringLiteral(R"x(#%1.call("SetNumberFormat(const QString&)", "@"))x").arg(next);
        ++next;
        calls << QStringLiteral(R"x(#%1 = #4.sub("Range(const QString&)", "%2"))x").arg(next).arg(ranges.at(2))
              << QStringLiteral(R"x(#%1.set("Value", %2))x").arg(next).arg(block)
              << QStringLiteral(R"x(#2.call("SaveAs(const QString &,int,QString,QString,bool,bool)", "%1", -4143, "", "", false, false))x")
                     .arg(file)
              << QStringLiteral(R"x(#2.call("Close(Boolean)", false))x")
              << QStringLiteral(R"x(app.call("Quit(void)"))x");
        return calls;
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
        const QStringList expected = expectedCalls(headers, ranges, blockText(rows), file);
        for (int i = 0; i < qMin(expected.size(), log->calls.size()); ++i)
            QCOMPARE(log->calls.at(i), expected.at(i));
        QCOMPARE(log->calls.size(), expected.size());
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
        QTest::newRow("sheet collection") << "Sheets" << ExportResult::Saved << false;
        QTest::newRow("worksheet") << "Item(int)" << ExportResult::Saved << false;
        QTest::newRow("cell") << "Cells(int,int)" << ExportResult::Saved << true;
        QTest::newRow("range") << "Range(const QString&)" << ExportResult::Saved << false;
    }

    // A server that delivers no sub-object for a member: the export goes on
    // with what it has and still quits the application.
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
        QCOMPARE(log->live, 0);
    }

    void progressStages()
    {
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
        exportTableToWorkbook(*model, resistanceExportHeaders(), "/nowhere/x.xlsx", recordingFactory(log), progress);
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

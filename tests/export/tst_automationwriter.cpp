/*
 * Runs exports through the automation writer and compares the log of the fake server, line by
 * line, with the calls expected. A test first sets the server's answers or faults, then calls
 * run(), and finally looks at the log, the result and the released objects. expectedCalls()
 * derives the full list from the table, including the number of each object. All tests share one
 * server, which init() resets.
 */
#include "QAxObject"

#include "celltext.h"
#include "exportfixtures.h"
#include "recordingwriter.h"
#include "tableexport.h"

#include <QStandardItemModel>
#include <QtTest>

Q_DECLARE_METATYPE(ExportResult)

// The automation writer, built here against a stand-in of the automation
// classes: what the spreadsheet application's server sees of an export, every
// member text with its arguments, in order.
class TestAutomationWriter : public QObject
{
    Q_OBJECT

private:
    // A reference to the one instance that the fake objects write to, so assigning to it in init()
    // resets what they see.
    FakeAutomationServer &server = FakeAutomationServer::instance();

    static QString block(const QList<QVariantList> &rows)
    {
        QVariantList values;
        // The explicit QVariant makes each row one nested element. Streaming the row itself would
        // append its cells and flatten the table.
        for (const QVariantList &r : rows)
            values << QVariant(r);
        return describeArgument(values);
    }

    // Gives one letter only, so expectedCalls() is limited to 26 columns.
    static QString letter(int column) { return QString(QChar('A' + column)); }

    // The calls of an export of `sheets` (the rows of each) of a table of
    // `columns` columns, `usualSheets` being what the application answers of
    // its sheets in a new workbook.
    static QStringList expectedCalls(const QStringList &headers, const QList<QList<QVariantList>> &sheets,
                                     int columns, const QString &file, const QVariant &usualSheets = QVariant())
    {
        // The application's sheet count is asked for before it is changed, and the new workbook is
        // added while the changed count is in force.
        QStringList calls {
            R"x(app.setControl("Excel.Application"))x",
            R"x(app.call("SetVisible(bool)", false))x",
            R"x(app.set("DisplayAlerts", false))x",
            R"x(#1 = app.sub("Workbooks"))x",
            R"x(app.call("SheetsInNewWorkbook"))x",
            QStringLiteral(R"x(app.set("SheetsInNewWorkbook", %1))x").arg(sheets.size()),
            R"x(#1.call("Add"))x",
        };
        // Put back right after the workbook is added. If the application gave no answer there is
        // nothing to restore, and no such call is expected.
        if (usualSheets.isValid())
            calls << QStringLiteral(R"x(app.set("SheetsInNewWorkbook", %1))x").arg(usualSheets.toInt());
        calls << R"x(#2 = app.sub("ActiveWorkBook"))x" << R"x(#3 = #2.sub("Sheets"))x";
        // The first three numbers went to the workbook collection, the workbook and its sheets.
        // From here each worksheet and each range takes the next one: for a resistance table on
        // one sheet, #4 is the sheet, #5 the header, #6 to #10 the column formats and #11 the
        // data.
        int next = 4;
        // A range object, then what is done with it.
        const auto range = [&](int sheet, const QString &address, const QString &use) {
            calls << QStringLiteral(R"x(#%1 = #%2.sub("Range(const QString&)", "%3"))x").arg(next).arg(sheet).arg(address)
                  << QStringLiteral("#%1.%2").arg(next).arg(use);
            ++next;
        };
        for (int s = 0; s < sheets.size(); ++s) {
            const int sheet = next++;
            const int rows = sheets.at(s).size();
            // Sheets are counted from 1 in the server's collection.
            calls << QStringLiteral(R"x(#%1 = #3.sub("Item(int)", %2))x").arg(sheet).arg(s + 1);
            range(sheet, "A1:" + letter(headers.size() - 1) + "1",
                  QStringLiteral(R"x(set("Value", [%1]))x").arg(describeArgument(headers)));
            // A sheet without rows has its header and nothing else, since a range from row 2 to
            // row 1 would make no sense.
            if (rows == 0)
                continue;
            // The header takes row 1, so three data rows end in row 4.
            const QString last = QString::number(rows + 1);
            // The first column keeps its default format because it holds numbers. The second gets
            // the date format and the others "@", the text format. Formats come before the values
            // because the application converts a text such as "007" on entry unless the cell is
            // already text.
            for (int c = 1; c < columns; ++c) {
                range(sheet, letter(c) + "2:" + letter(c) + last,
                      QStringLiteral(R"x(call("SetNumberFormat(const QString&)", "%1"))x")
                          .arg(c == 1 ? "yyyy-MM-dd hh:mm:ss" : "@"));
            }
            range(sheet, "A2:" + letter(columns - 1) + last,
                  QStringLiteral(R"x(set("Value", %1))x").arg(block(sheets.at(s))));
        }
        // FullName is asked for after the save and before the workbook is closed, while the object
        // can still answer.
        return calls << QStringLiteral(
                   R"x(#2.call("SaveAs(const QString &,int,QString,QString,bool,bool)", "%1", -4143, "", "", false, false))x")
                            .arg(file)
                     << R"x(#2.call("FullName"))x" << R"x(#2.call("Close(Boolean)", false))x" << R"x(app.call("Quit(void)"))x";
    }

    // The writer is destroyed on return, so callers can check the released objects straight
    // afterwards.
    ExportResult run(const QAbstractItemModel &model, const QStringList &headers, const QString &file,
                     ExportSummary *summary = nullptr, int rowsPerSheet = 0)
    {
        std::unique_ptr<TableWriter> writer = makeAutomationWriter();
        return exportTable(writer.get(), model, headers, file, ExportProgress(), summary, rowsPerSheet);
    }

    static void compareCalls(const QStringList &calls, const QStringList &expected)
    {
        // Compares the common part first, so that a failure shows the first differing call and not
        // merely two different counts. A failed QCOMPARE leaves only this function; the calling
        // test goes on.
        for (int i = 0; i < qMin(expected.size(), calls.size()); ++i)
            QCOMPARE(calls.at(i), expected.at(i));
        QCOMPARE(calls.size(), expected.size());
    }

private slots:
    // Qt Test runs this before every test function and every data row, so no log or fault is
    // carried over.
    void init() { server = FakeAutomationServer(); }

    void sequence_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QVariant>("usualSheets");
        // The last column is what the application answers for its sheet count. The voltage row's
        // invalid value covers an application that gives no answer.
        QTest::newRow("resistance") << resistanceRows() << 6 << resistanceExportHeaders() << QVariant(3);
        QTest::newRow("voltage") << voltageRows() << 4 << voltageExportHeaders() << QVariant();
        QTest::newRow("empty") << QList<QVariantList>() << 6 << resistanceExportHeaders() << QVariant(1);
    }

    void sequence()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, headers);
        QFETCH(QVariant, usualSheets);
        if (usualSheets.isValid())
            server.answers.insert(QStringLiteral("SheetsInNewWorkbook"), usualSheets);
        auto model = tableModel(rows, columns);
        const QString file = QStringLiteral("/nowhere/records.xls");
        QCOMPARE(run(*model, headers, file), ExportResult::Saved);
        compareCalls(server.calls, expectedCalls(headers, { rows }, columns, file, usualSheets));
        // Everything is released, the application last.
        QCOMPARE(server.live, 0);
        // A fake object logs its own release before its children are deleted, so this holds only
        // if the writer frees the sub-objects before the application.
        QCOMPARE(server.released.last(), QStringLiteral("app"));
    }

    // A table longer than a sheet: the workbook is made with as many sheets
    // as it needs, and the application's own setting is put back.
    void sheets()
    {
        server.answers.insert(QStringLiteral("SheetsInNewWorkbook"), 3);
        // Four rows at three to a sheet make two sheets, of three rows and one. The count is set
        // to 2 for the new workbook and then back to 3.
        const QList<QVariantList> rows = resistanceRows() + resistanceRows().mid(0, 1);
        auto model = tableModel(rows, 6);
        ExportSummary summary;
        QCOMPARE(run(*model, resistanceExportHeaders(), "/nowhere/r.xls", &summary, 3), ExportResult::Saved);
        compareCalls(server.calls, expectedCalls(resistanceExportHeaders(), { rows.mid(0, 3), rows.mid(3) }, 6,
                                                 "/nowhere/r.xls", 3));
        QCOMPARE(summary.sheets, 2);
    }

    // When the server cannot be bound there is no writer at all, and nothing is asked of the
    // application beyond the binding itself.
    void bindingFails()
    {
        server.bindResult = false;
        QVERIFY(!makeAutomationWriter());
        QCOMPARE(server.calls, QStringList { R"x(app.setControl("Excel.Application"))x" });
        QCOMPARE(server.live, 0);
    }

    // The last column tells whether a close is expected. Without the collection or the workbook
    // object there is nothing to close; from the sheet collection on, the workbook exists.
    void failures_data()
    {
        QTest::addColumn<QString>("withheld");
        QTest::addColumn<bool>("saveWorks");
        QTest::addColumn<bool>("closed");
        QTest::newRow("workbook collection") << "Workbooks" << true << false;
        QTest::newRow("workbook") << "ActiveWorkBook" << true << false;
        QTest::newRow("sheet collection") << "Sheets" << true << true;
        QTest::newRow("worksheet") << "Item(int)" << true << true;
        QTest::newRow("range") << "Range(const QString&)" << true << true;
        QTest::newRow("save") << "" << false << true;
    }

    // A server that delivers no object for a member, or a save that does not
    // take: no file is reported, the workbook is closed unsaved and the
    // application quits.
    void failures()
    {
        QFETCH(QString, withheld);
        QFETCH(bool, saveWorks);
        QFETCH(bool, closed);
        server.withheld << withheld;
        server.saveWorks = saveWorks;
        auto model = tableModel(resistanceRows(), 6);
        QCOMPARE(run(*model, resistanceExportHeaders(), "/nowhere/x.xls"), ExportResult::SaveFailed);
        QCOMPARE(server.calls.last(), QStringLiteral(R"x(app.call("Quit(void)"))x"));
        QCOMPARE(server.calls.contains(R"x(#2.call("Close(Boolean)", false))x"), closed);
        // With an object missing the save must not even be tried, or an incomplete file could be
        // written. In the save row it is tried exactly once.
        QCOMPARE(server.calls.filter("SaveAs(").size(), saveWorks ? 0 : 1);
        QCOMPARE(server.live, 0);
    }

    // Texts that a workbook cell cannot hold are made to fit before they go
    // to the server.
    void textsFitTheCells()
    {
        const QString fffd(QChar::ReplacementCharacter);
        const QList<QVariantList> rows {
            { 1, QStringLiteral("2024-01-01 00:00:00"), QString(40000, 'x'), QStringLiteral("a") + QChar(0) + "b" },
        };
        auto model = tableModel(rows, 4);
        ExportSummary summary;
        QCOMPARE(run(*model, voltageExportHeaders(), "/nowhere/x.xls", &summary), ExportResult::Saved);
        // The cut text keeps one character less than the limit and then the mark, and the null
        // character becomes U+FFFD.
        const QList<QVariantList> sent {
            { 1, QStringLiteral("2024-01-01 00:00:00"), QString(kMaxCellTextLength - 1, 'x') + kCellTextCutMark,
              "a" + fffd + "b" },
        };
        // The whole block must arrive in a single call with the fitted texts; a call with the
        // original texts would not match.
        QCOMPARE(server.calls.filter(QStringLiteral(R"x(.set("Value", %1))x").arg(block(sent))).size(), 1);
        QCOMPARE(summary.cutTexts, 1);
        QCOMPARE(summary.replacedTexts, 1);
    }

    // Columns after Z are named by two letters.
    void wideTable()
    {
        QVariantList row;
        QStringList headers;
        // Column indexes run from 0 to 27, so 25 is Z, 26 is AA and 27 is AB.
        for (int c = 0; c < 28; ++c) {
            row << c;
            headers << QString::number(c);
        }
        auto model = tableModel({ row }, 28);
        QCOMPARE(run(*model, headers, "/nowhere/x.xls"), ExportResult::Saved);
        // The ranges cover the header, the single columns on both sides of the step from Z to AA,
        // and the data block. The quotes make the filter match whole addresses only.
        for (const char *range : { "A1:AB1", "Z2:Z2", "AA2:AA2", "AB2:AB2", "A2:AB2" })
            QVERIFY2(!server.calls.filter(QStringLiteral("\"%1\"").arg(range)).isEmpty(), range);
    }
};

// Creates a core application without a GUI, so the tests run where there is no display.
QTEST_GUILESS_MAIN(TestAutomationWriter)
#include "tst_automationwriter.moc"

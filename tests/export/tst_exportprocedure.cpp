/*
 * Runs exportTable with a RecordingWriter in place of a real one and compares the calls it
 * collected with lists that sheetCalls builds from the same table. The recorder's settings for
 * failures, rows per sheet and workbook texts steer the procedure and have to be made before the
 * export. The last tests pass a progress callback, to see when it is called and what happens when
 * it adds rows to the model.
 */
#include "celltext.h"
#include "exportfixtures.h"
#include "recordingwriter.h"
#include "tableexport.h"

#include <QStandardItemModel>
#include <QtTest>

Q_DECLARE_METATYPE(ExportResult)

// The export procedure as a writer sees it: every call, its arguments, in
// order.
class TestExportProcedure : public QObject
{
    Q_OBJECT

private:
    // The calls that write one sheet of `rows` of a table of `columns` columns.
    static QStringList sheetCalls(const QStringList &headers, const QList<QVariantList> &rows, int columns)
    {
        const QString list = describeArgument(headers);
        // The first and last characters of the list's text are dropped, so that the header call
        // shows the items without their enclosing pair.
        QStringList calls { QStringLiteral("addSheet(%1)").arg(rows.size()),
                            QStringLiteral("header(%1)").arg(list.mid(1, list.size() - 2)) };
        // Without rows there is nothing to format, so the sheet ends after its header.
        if (rows.isEmpty())
            return calls;
        // Column 0, the row number, gets no format call. For 4 columns the calls are format(1,
        // date-time), format(2, text) and format(3, text).
        calls << QStringLiteral("format(1, date-time)");
        for (int c = 2; c < columns; ++c)
            calls << QStringLiteral("format(%1, text)").arg(c);
        // All rows go into one call here, so this helper fits only sheets of at most 1,024 rows;
        // longer ones reach the writer in several blocks.
        QStringList parts;
        for (const QVariantList &r : rows)
            parts << describeArgument(r);
        return calls << QStringLiteral("rows(%1)").arg(parts.join(QLatin1String(", ")));
    }

    // Rows are numbered from 1 and have six cells at most, of which the first `columns` are kept:
    // 4 leaves out voltage and type.
    static QList<QVariantList> numberedRows(int count, int columns)
    {
        QList<QVariantList> rows;
        for (int i = 0; i < count; ++i) {
            // The seconds are padded to two digits and start again after 60 rows, so the row
            // number is what tells rows apart. For i = 3 the row starts with 4, "2024-01-01
            // 00:00:03", "1.5".
            QVariantList row { i + 1, QStringLiteral("2024-01-01 00:00:%1").arg(i % 60, 2, 10, QLatin1Char('0')),
                               QString::number(i * 0.5), QStringLiteral("MΩ"), QStringLiteral("500V"),
                               QStringLiteral("Live") };
            rows << row.mid(0, columns);
        }
        return rows;
    }

    // Counts the rows of a block by the separators between them: one "], [" means two rows. This
    // holds as long as no cell text contains that sequence.
    static QList<int> blockSizes(const QStringList &calls)
    {
        QList<int> sizes;
        for (const QString &c : calls) {
            if (c.startsWith(QLatin1String("rows(")))
                sizes << c.count(QLatin1String("], ["))+ 1;
        }
        return sizes;
    }

private slots:
    // The column count is given separately because an empty table has no row to take it from.
    void sequence_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("headers");

        QTest::newRow("resistance") << resistanceRows() << 6 << resistanceExportHeaders();
        QTest::newRow("voltage") << voltageRows() << 4 << voltageExportHeaders();
        QTest::newRow("empty resistance") << QList<QVariantList>() << 6 << resistanceExportHeaders();
        QTest::newRow("empty voltage") << QList<QVariantList>() << 4 << voltageExportHeaders();
    }

    // The header, the time column as date-time and the columns after it as
    // text, then the rows as the model gives them; an empty table gets its
    // header and nothing else.
    void sequence()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, headers);

        auto model = tableModel(rows, columns);
        RecordingWriter writer;
        const QString file = QStringLiteral("/nowhere/records.xlsx");
        ExportSummary summary;
        QCOMPARE(exportTable(&writer, *model, headers, file, ExportProgress(), &summary), ExportResult::Saved);
        QCOMPARE(writer.calls, QStringList { "startFile(1)" } + sheetCalls(headers, rows, columns)
                                   + QStringList { "save(\"/nowhere/records.xlsx\")" });
        // An empty table counts as one sheet too, the one with its header.
        QCOMPARE(summary.sheets, 1);
    }

    // The texts are spelled out here because sequence() takes both its input and its expectation
    // from these functions and would not notice a change in them.
    void headerTextsAreTheFilesOwn()
    {
        QCOMPARE(resistanceExportHeaders(),
                 QStringList({ "No.", "Time", "Value", "Unit", "Voltage", "Type" }));
        QCOMPARE(voltageExportHeaders(), QStringList({ "No.", "Time", "Value", "Unit" }));
    }

    // A null writer has a result of its own, distinct from a failed save, and must be caught
    // before the first call on it.
    void noWriter()
    {
        auto model = tableModel(resistanceRows(), 6);
        QCOMPARE(exportTable(nullptr, *model, resistanceExportHeaders(), "/nowhere/x.xlsx"),
                 ExportResult::ServerUnavailable);
    }

    // Each name serves as tag and as value, and must match the start of the recorded call.
    void failures_data()
    {
        QTest::addColumn<QString>("failing");
        for (const char *call : { "startFile", "addSheet", "header", "format", "rows", "save" })
            QTest::newRow(call) << call;
    }

    // A call that fails ends the export: nothing after it, and the file is
    // not saved.
    void failures()
    {
        QFETCH(QString, failing);
        auto model = tableModel(resistanceRows(), 6);
        RecordingWriter writer;
        writer.failing = failing;
        QCOMPARE(exportTable(&writer, *model, resistanceExportHeaders(), "/nowhere/x.xlsx"), ExportResult::SaveFailed);
        // The failing call is itself recorded, so it has to be the last one in the list.
        QVERIFY(writer.calls.last().startsWith(failing + QLatin1Char('(')));
        // Six columns take five format calls when all goes well. Finding just one shows that the
        // export stopped at the first failure and did not try the next column.
        QCOMPARE(writer.calls.filter(QRegularExpression(QStringLiteral("^%1\\(").arg(failing))).size(), 1);
    }

    // perSheet is the limit passed to exportTable and sheetRows the writer's own. The smaller one
    // counts, and a perSheet of 0 leaves it to the writer: 5 rows with limits 3 and 2 are split
    // into 2, 2 and 1.
    void sheets_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perSheet");
        QTest::addColumn<int>("sheetRows");
        QTest::addColumn<QList<int>>("split");
        QTest::newRow("fits") << 3 << 3 << INT_MAX << QList<int> { 3 };
        QTest::newRow("one row over") << 4 << 3 << INT_MAX << QList<int> { 3, 1 };
        // A table that fills its sheets exactly must not bring an empty one after them.
        QTest::newRow("two full sheets") << 6 << 3 << INT_MAX << QList<int> { 3, 3 };
        QTest::newRow("a row a sheet") << 3 << 1 << INT_MAX << QList<int> { 1, 1, 1 };
        // No rows still make one sheet, of size 0.
        QTest::newRow("empty") << 0 << 3 << INT_MAX << QList<int> { 0 };
        QTest::newRow("the writer's sheets") << 5 << 0 << 2 << QList<int> { 2, 2, 1 };
        QTest::newRow("the writer's smaller") << 5 << 3 << 2 << QList<int> { 2, 2, 1 };
    }

    // A table longer than a sheet holds goes on on further sheets, each with
    // the header.
    void sheets()
    {
        QFETCH(int, rows);
        QFETCH(int, perSheet);
        QFETCH(int, sheetRows);
        QFETCH(QList<int>, split);

        const QList<QVariantList> table = numberedRows(rows, 4);
        auto model = tableModel(table, 4);
        RecordingWriter writer;
        writer.rowsPerSheet = sheetRows;
        ExportSummary summary;
        QCOMPARE(exportTable(&writer, *model, voltageExportHeaders(), "/nowhere/records.xlsx", ExportProgress(),
                             &summary, perSheet),
                 ExportResult::Saved);

        // The number of sheets is announced at the start, so it has to be worked out before the
        // first row is written.
        QStringList expected { QStringLiteral("startFile(%1)").arg(split.size()) };
        int first = 0;
        // Takes the rows sheet by sheet: for the split 3, 1 these are mid(0, 3) and mid(3, 1). The
        // row numbers run on, so the second sheet starts with 4.
        for (int count : split) {
            expected << sheetCalls(voltageExportHeaders(), table.mid(first, count), 4);
            first += count;
        }
        expected << QStringLiteral("save(\"/nowhere/records.xlsx\")");
        QCOMPARE(writer.calls, expected);
        QCOMPARE(summary.sheets, split.size());
    }

    // A new workbook comes with at most 255 sheets: a table that needs more is
    // not exported at all.
    void mostSheets()
    {
        // With one row to a sheet, the number of rows is the number of sheets, which puts 255 and
        // 256 on either side of the limit.
        auto model = tableModel(numberedRows(255, 4), 4);
        RecordingWriter writer;
        QCOMPARE(exportTable(&writer, *model, voltageExportHeaders(), "/nowhere/x.xlsx", ExportProgress(), nullptr, 1),
                 ExportResult::Saved);
        QCOMPARE(writer.calls.first(), QStringLiteral("startFile(255)"));
        QCOMPARE(writer.calls.filter(QStringLiteral("addSheet(1)")).size(), 255);

        model = tableModel(numberedRows(256, 4), 4);
        RecordingWriter refused;
        QCOMPARE(exportTable(&refused, *model, voltageExportHeaders(), "/nowhere/x.xlsx", ExportProgress(), nullptr, 1),
                 ExportResult::SaveFailed);
        // The refusal comes before startFile, so the writer has not been touched.
        QCOMPARE(refused.calls, QStringList());
    }

    void textsFitTheCells_data()
    {
        QTest::addColumn<bool>("workbook");
        QTest::newRow("workbook") << true;
        QTest::newRow("as they are") << false;
    }

    // Texts that a cell of the file cannot hold are made to fit before they
    // go to the writer, and counted; the other cells go as the model gives
    // them.
    void textsFitTheCells()
    {
        QFETCH(bool, workbook);
        const QString longText(40000, QLatin1Char('x'));
        // Exactly as long as a cell allows: it must pass uncut and uncounted.
        const QString fullCell(kMaxCellTextLength, QLatin1Char('y'));
        const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        const QList<QVariantList> rows {
            { 1, QStringLiteral("2024-01-01 00:00:00"), longText, withNul, QStringLiteral("500V"), QStringLiteral("\x01Live") },
            { 2, QStringLiteral("2024-01-01 00:00:01"), fullCell, QStringLiteral("MΩ"), QStringLiteral("500V"), QStringLiteral("Live") },
        };
        auto model = tableModel(rows, 6);
        RecordingWriter writer;
        writer.workbookTexts = workbook;
        ExportSummary summary;
        QCOMPARE(exportTable(&writer, *model, resistanceExportHeaders(), "/nowhere/x.xlsx", ExportProgress(), &summary),
                 ExportResult::Saved);
        // The counts are of texts, not of characters: one is too long, and two hold a control
        // character, the NUL in the middle and the \x01 at the start.
        QCOMPARE(summary.cutTexts, workbook ? 1 : 0);
        QCOMPARE(summary.replacedTexts, workbook ? 2 : 0);

        const QString fffd(QChar::ReplacementCharacter);
        // A cut text keeps one character less than the limit to make room for the mark. A replaced
        // character leaves the others in place, so "a", NUL, "b" stays three characters long.
        const QList<QVariantList> fitted {
            { 1, QStringLiteral("2024-01-01 00:00:00"), longText.left(kMaxCellTextLength - 1) + kCellTextCutMark,
              "a" + fffd + "b", QStringLiteral("500V"), fffd + "Live" },
            rows.at(1),
        };
        QCOMPARE(writer.rows.toList(), workbook ? fitted : rows);
    }

    // 2500 rows make blocks of 1024, 1024 and 452. With 1000 rows to a sheet a block ends where
    // its sheet ends, giving 1000, 1000 and 500.
    void progressStages_data()
    {
        QTest::addColumn<int>("perSheet");
        QTest::addColumn<QList<int>>("blocks");
        QTest::newRow("one sheet") << 0 << QList<int> { 1024, 1024, 452 };
        QTest::newRow("three sheets") << 1000 << QList<int> { 1000, 1000, 500 };
    }

    // The rows go to the writer in blocks of at most 1,024; progress is told
    // every 1,024 rows and before the save.
    void progressStages()
    {
        QFETCH(int, perSheet);
        QFETCH(QList<int>, blocks);
        auto model = tableModel(numberedRows(2500, 6), 6);
        RecordingWriter writer;
        QStringList seen;
        // Notes how many calls the writer had received at that moment, which places each report in
        // the order of calls.
        const ExportProgress progress = [&](ExportStage stage, int done, int total) {
            seen << QStringLiteral("%1 %2/%3 after %4 calls")
                        .arg(stage == ExportStage::Saving ? "saving" : "writing")
                        .arg(done)
                        .arg(total)
                        .arg(writer.calls.size());
        };
        exportTable(&writer, *model, resistanceExportHeaders(), "/nowhere/x.xlsx", progress, nullptr, perSheet);
        QCOMPARE(blockSizes(writer.calls), blocks);
        QCOMPARE(seen.size(), 3);
        // Only the start is compared, because the number of calls before it depends on the split
        // into sheets. The row counts do not: they run over the whole table.
        QVERIFY(seen.at(0).startsWith("writing 1024/2500"));
        QVERIFY(seen.at(1).startsWith("writing 2048/2500"));
        // Just one call, the save itself, comes after this report.
        QCOMPARE(seen.at(2), QStringLiteral("saving 2500/2500 after %1 calls").arg(writer.calls.size() - 1));
    }

    // Readings that arrive while the rows are written (the progress dialog
    // lets events through) stay out of the file.
    void rowsArrivingDuringExport()
    {
        auto model = tableModel(numberedRows(3000, 6), 6);
        RecordingWriter writer;
        // Adds a row at each report, so the model grows while it is being read.
        const ExportProgress progress = [&](ExportStage, int, int) {
            model->appendRow(QList<QStandardItem *> { new QStandardItem(QStringLiteral("late")) });
        };
        exportTable(&writer, *model, resistanceExportHeaders(), "/nowhere/x.xlsx", progress);
        // Shows that the callback did run; otherwise the checks below would prove nothing.
        QVERIFY(model->rowCount() > 3000);
        // The sheet size, the rows written and the last row's number all stay at the count the
        // table had when the export began.
        QCOMPARE(writer.calls.at(1), QStringLiteral("addSheet(3000)"));
        QCOMPARE(writer.rows.size(), 3000);
        QCOMPARE(writer.rows.last().first(), QVariant(3000));
    }
};

QTEST_GUILESS_MAIN(TestExportProcedure)
#include "tst_exportprocedure.moc"

/*
 * Builds small tables, exports them to .xlsx files in one temporary folder the slots share, reads
 * each file back as JSON and compares it with what the table should have become. The JSON carries
 * two views: "rows" gives cells as objects with value, type and format, which cellMismatch checks,
 * and "worksheets" gives bare values per sheet, which sheetTexts flattens to strings. Two slots
 * stand apart: cellKinds drives the writer call by call, and cellTexts checks the text fitting
 * with no file at all. The failure slots put something in the way of a save and check that it
 * changed nothing.
 */
#include "celltext.h"
#include "exportfixtures.h"
#include "tableexport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

Q_DECLARE_METATYPE(ExportResult)

namespace {

// What one cell should read back as. It stays an aggregate because the helpers below and the table
// in cellKinds fill it by position: value, type, format.
struct ExpectedCell
{
    QVariant value; // invalid: an empty cell
    QString type;   // openpyxl's data type: n, s, d, b
    QString format; // empty: not checked
};

} // namespace

// Lets a cell list travel through a QTest data column. The macro specializes a Qt template and has
// to stand at global scope, which is why the unnamed namespace closes before it and opens again
// after it.
Q_DECLARE_METATYPE(ExpectedCell)

namespace {

// Wraps the value in an array because a JSON document is built from an array or an object. The
// brackets stay in the message, and the quotes tell a text from a number: ["12.5"] against [12.5].
QString describe(const QJsonValue &v)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact));
}

// Compares one cell as the reader gave it ({"v", "t", "f"}) with `want`;
// an empty result when they agree.
QString cellMismatch(const QJsonObject &cell, const ExpectedCell &want)
{
    // A key that is missing gives an undefined value, which is not null. So a cell the reader
    // never delivered does not pass for an empty one, which needs an explicit null.
    const QJsonValue v = cell.value(QLatin1String("v"));
    bool same;
    // The type of the expected value picks the comparison, and whatever is neither text nor
    // boolean is compared as a double: the int 1 matches JSON's 1. Dates are expected as ISO
    // strings, so they take the text branch and only the type check below tells them from text.
    if (!want.value.isValid())
        same = v.isNull();
    else if (want.value.userType() == QMetaType::QString)
        same = v.isString() && v.toString() == want.value.toString();
    else if (want.value.userType() == QMetaType::Bool)
        same = v.isBool() && v.toBool() == want.value.toBool();
    else
        same = v.isDouble() && v.toDouble() == want.value.toDouble();
    // Both values go into one arg() call, so a "%2" inside the cell's own text is not taken for a
    // placeholder.
    if (!same)
        return QStringLiteral("value %1, expected %2").arg(describe(v), want.value.toString());
    // An empty cell's type is not compared; empty() leaves it blank.
    if (want.value.isValid() && cell.value(QLatin1String("t")).toString() != want.type)
        return QStringLiteral("type %1, expected %2").arg(cell.value(QLatin1String("t")).toString(), want.type);
    if (!want.format.isEmpty() && cell.value(QLatin1String("f")).toString() != want.format)
        return QStringLiteral("format %1, expected %2").arg(cell.value(QLatin1String("f")).toString(), want.format);
    return QString();
}

// The format defaults to "@", the spreadsheet code for text. Callers pass another where a text
// ends up in a cell formatted otherwise, such as an impossible date in a date column.
ExpectedCell text(const QString &s, const QString &format = QStringLiteral("@")) { return { s, "s", format }; }
ExpectedCell number(double n) { return { n, "n", "General" }; }
// The value is the text the reader gives for a date. Type "d" is what proves that the file holds a
// real date and not a string that looks like one.
ExpectedCell date(const QString &iso) { return { iso, "d", "yyyy-MM-dd hh:mm:ss" }; }
ExpectedCell header(const QString &s) { return { s, "s", "General" }; }
ExpectedCell empty() { return { QVariant(), QString(), QString() }; }

// A file size limit makes writes fail for every user, root included, as a
// full disk would.
class FileSizeLimit
{
public:
    // Lowers the limit for the whole process, so every file written while the object lives is
    // bound by it, not just the workbook.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write return an error that the code under test can report. The signal stays ignored
        // after the destructor has run.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        // Only the soft limit moves. The hard limit keeps its value, so the destructor may raise
        // the soft one again without privileges.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_;
};

// A sheet's rows as texts: numbers as QString::number writes them, dates in
// ISO form, empty cells as "".
QList<QStringList> sheetTexts(const QJsonObject &sheet)
{
    // Kinds are lost here: the number 1 and the text "1" both give "1", and a date looks like a
    // text of the same form. Tests that care about the kind use cellMismatch as well.
    // QString::number keeps six significant digits, enough for the row numbers used here.
    QList<QStringList> rows;
    for (const QJsonValue &row : sheet.value(QLatin1String("rows")).toArray()) {
        QStringList texts;
        for (const QJsonValue &v : row.toArray())
            texts << (v.isDouble() ? QString::number(v.toDouble()) : v.toString());
        rows << texts;
    }
    return rows;
}

QString repeated(char c, int count)
{
    return QString(count, QLatin1Char(c));
}

QByteArray fileBytes(const QString &path)
{
    // A file that cannot be opened gives the same empty result as an empty one. Callers compare
    // with bytes that are not empty, so a file that has vanished still fails them.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The .xlsx writer: what the export writes, read back by openpyxl.
class TestWorkbookFile : public QObject
{
    Q_OBJECT

private:
    // Shared by the slots and removed with the test object. Each slot, and each data row through
    // its tag, picks a file name of its own, so no test reads what another one wrote.
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // Makes a new writer for each export, so nothing is carried over from one file to the next.
    static ExportResult xlsxExport(const QAbstractItemModel &model, const QStringList &headers, const QString &file,
                                   ExportSummary *summary = nullptr, int rowsPerSheet = 0)
    {
        std::unique_ptr<TableWriter> writer = makeXlsxWriter();
        return exportTable(writer.get(), model, headers, file, ExportProgress(), summary, rowsPerSheet);
    }

    // A failed read only warns and returns an empty object. The caller has to notice: values taken
    // from it turn into empty arrays or 0, which the size and row count checks then reject.
    QJsonObject read(const QString &file)
    {
        QString error;
        const QJsonObject book = readBack(QStringLiteral("xlsx"), file, &error);
        if (book.isEmpty())
            qWarning("reader failed: %s", qPrintable(error));
        return book;
    }

private slots:
    void initTestCase()
    {
        // When this fails, QTest runs none of the other slots, which would have nowhere to write.
        QVERIFY(dir.isValid());
    }

    void exportedFile_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<QList<ExpectedCell>>>("expected");

        // The row number is expected as a number and the time as a date, but the measured value as
        // text, so that "007" and "-12.0" keep their digits as written. The third row's missing
        // time and type must come back as empty cells.
        QTest::newRow("resistance")
            << resistanceRows() << 6 << resistanceExportHeaders()
            << QList<QList<ExpectedCell>> {
                   { header("No."), header("Time"), header("Value"), header("Unit"), header("Voltage"), header("Type") },
                   { number(1), date("2024-03-05 14:07:09"), text("12.5"), text("GΩ"), text("500V"), text("Live") },
                   { number(2), date("2023-12-31 23:59:59"), text("0.98"), text("MΩ"), text("1000V"), text("Store") },
                   { number(3), empty(), text("007"), text("Ω"), text("2,5\"V"), empty() },
               };
        QTest::newRow("voltage")
            << voltageRows() << 4 << voltageExportHeaders()
            << QList<QList<ExpectedCell>> {
                   { header("No."), header("Time"), header("Value"), header("Unit") },
                   { number(1), date("2024-01-02 03:04:05"), text("230.4"), text("VAC") },
                   { number(2), date("2024-01-02 03:04:06"), text("-12.0"), text("VDC") },
               };
        // With no records the file still holds one row, the header.
        QTest::newRow("empty")
            << QList<QVariantList>() << 6 << resistanceExportHeaders()
            << QList<QList<ExpectedCell>> {
                   { header("No."), header("Time"), header("Value"), header("Unit"), header("Voltage"), header("Type") },
               };
    }

    void exportedFile()
    {
        // Each name and type must match its addColumn call exactly, or QTest aborts the run.
        QFETCH(QList<QVariantList>, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, headers);
        QFETCH(QList<QList<ExpectedCell>>, expected);

        // The column count is passed on its own because the "empty" case has no row to take it
        // from.
        auto model = tableModel(rows, columns);
        const QString file = path(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
        QCOMPARE(xlsxExport(*model, headers, file), ExportResult::Saved);

        const QJsonObject book = read(file);
        QVERIFY(!book.isEmpty());
        QCOMPARE(book.value("sheets").toArray().size(), 1);
        // The loops below visit expected cells only. These two counts are what catches surplus
        // rows or columns.
        QCOMPARE(book.value("max_row").toInt(), expected.size());
        QCOMPARE(book.value("max_column").toInt(), expected.first().size());
        const QJsonArray sheetRows = book.value("rows").toArray();
        for (int r = 0; r < expected.size(); ++r) {
            const QJsonArray cells = sheetRows.at(r).toArray();
            for (int c = 0; c < expected.at(r).size(); ++c) {
                const QString mismatch = cellMismatch(cells.at(c).toObject(), expected.at(r).at(c));
                // Gives the cell its spreadsheet name: r = 3, c = 1 becomes B4. One letter is
                // enough for the six columns at most used here. The mismatch goes in last, so
                // percent signs in it are not replaced by a later arg().
                QVERIFY2(mismatch.isEmpty(),
                         qPrintable(QStringLiteral("cell %1%2: %3").arg(QChar('A' + c)).arg(r + 1).arg(mismatch)));
            }
        }
    }

    // How single values are stored, by the number format of their cell.
    void cellKinds()
    {
        // `format` is the column's format and is left empty to set none; such a cell is expected
        // as "General". `want` repeats the date format even for texts that are no valid date: they
        // stay text, in a cell that keeps its date format.
        struct Case
        {
            const char *name;
            QVariant value;
            QString format;
            ExpectedCell want;
        };
        const QString dateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        const QList<Case> cases {
            { "leap day", QStringLiteral("2024-02-29 12:00:00"), dateFormat, date("2024-02-29 12:00:00") },
            { "date only", QStringLiteral("2024-01-01"), dateFormat, date("2024-01-01 00:00:00") },
            { "no such day", QStringLiteral("2023-02-29 12:00:00"), dateFormat, text("2023-02-29 12:00:00", dateFormat) },
            { "before 1900", QStringLiteral("1899-12-31 10:00:00"), dateFormat, text("1899-12-31 10:00:00", dateFormat) },
            { "hour 24", QStringLiteral("2024-01-01 24:00:00"), dateFormat, text("2024-01-01 24:00:00", dateFormat) },
            { "garbled", QStringLiteral("2024-0x-01 00:00:00"), dateFormat, text("2024-0x-01 00:00:00", dateFormat) },
            { "date-time value", QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)), dateFormat, date("2020-05-06 07:08:09") },
            { "date text as text", QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("@"), text("2024-01-01 00:00:00") },
            { "number text as text", QStringLiteral("0012"), QStringLiteral("@"), text("0012") },
            { "number in text cell", 42, QStringLiteral("@"), { 42, "n", "@" } },
            { "huge number", 1e300, QString(), number(1e300) },
            { "not a number", std::nan(""), QString(), text("nan", "General") },
            { "infinity", HUGE_VAL, QString(), text("inf", "General") },
            { "boolean", true, QString(), { true, "b", "General" } },
            { "tab and line break", QStringLiteral("a\tb\nc"), QStringLiteral("@"), text("a\tb\nc") },
            { "other scripts", QStringLiteral("µΩ 绝缘"), QStringLiteral("@"), text("µΩ 绝缘") },
            // What the workbook cannot hold is made to fit, not dropped.
            { "NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("@"),
              text(QStringLiteral("a\uFFFDb")) },
            { "longer than a cell", repeated('z', 40000), QStringLiteral("@"),
              text(repeated('z', kMaxCellTextLength - 1) + kCellTextCutMark) },
        };

        // Each case in a column of its own, with the case's format.
        std::unique_ptr<TableWriter> writer = makeXlsxWriter();
        // The header is empty but still takes the first sheet row, so the values land in the
        // second.
        QVERIFY(writer->startFile(1) && writer->addSheet(1) && writer->writeHeader(QStringList()));
        QVariantList row;
        for (int i = 0; i < cases.size(); ++i) {
            // Formats are set before the row is written. Any format other than the date one counts
            // as text, so a new kind of format in the table needs a branch here.
            if (!cases.at(i).format.isEmpty())
                QVERIFY(writer->setColumnFormat(i, cases.at(i).format == dateFormat ? ColumnFormat::DateTime
                                                                                     : ColumnFormat::Text));
            row << cases.at(i).value;
        }
        QVERIFY(writer->writeRows({ row }));
        const QString file = path(QStringLiteral("kinds.xlsx"));
        QVERIFY(writer->save(file));

        const QJsonArray rows = read(file).value("rows").toArray();
        // One row for the empty header and one for the values, which is why the loop reads
        // rows.at(1).
        QCOMPARE(rows.size(), 2);
        for (int i = 0; i < cases.size(); ++i) {
            const QString mismatch = cellMismatch(rows.at(1).toArray().at(i).toObject(), cases.at(i).want);
            // The first mismatch leaves the function, so the cases after it are not checked in
            // that run.
            QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(cases.at(i).name, mismatch)));
        }
    }

    void cellTexts_data()
    {
        // `change` holds the CellText flags as an int. Lengths count UTF-16 units, so a character
        // outside the basic plane takes two.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("change");
        const QString fffd(QChar::ReplacementCharacter);
        const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two units
        const QString cut(kCellTextCutMark);
        QTest::newRow("plain") << "12.5 GΩ" << "12.5 GΩ" << int(CellTextUnchanged);
        QTest::newRow("tab, line feed, carriage return") << "a\tb\nc\rd" << "a\tb\nc\rd" << int(CellTextUnchanged);
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << "a" + fffd + "b" << int(CellTextReplaced);
        // Each bad unit gets its own replacement character: six in, six out.
        QTest::newRow("control characters") << "\x01\x08\x0b\x0c\x0e\x1f" << fffd.repeated(6)
                                            << int(CellTextReplaced);
        QTest::newRow("U+FFFE, U+FFFF") << QString(QChar(0xFFFE)) + QChar(0xFFFF) << fffd + fffd
                                        << int(CellTextReplaced);
        QTest::newRow("high surrogate alone") << "a" + QString(QChar(0xD800)) + "b" << "a" + fffd + "b"
                                              << int(CellTextReplaced);
        // Here no unit follows that could complete the pair, so the check must also hold at the
        // end of the text.
        QTest::newRow("high surrogate at the end") << "a" + QString(QChar(0xD83D)) << "a" + fffd
                                                   << int(CellTextReplaced);
        QTest::newRow("low surrogate alone") << QString(QChar(0xDE00)) + "a" << fffd + "a" << int(CellTextReplaced);
        QTest::newRow("surrogate pair") << "a" + pair << "a" + pair << int(CellTextUnchanged);
        QTest::newRow("full cell") << repeated('x', kMaxCellTextLength) << repeated('x', kMaxCellTextLength)
                                   << int(CellTextUnchanged);
        // The mark counts towards the limit: one unit too many costs two units of text, and the
        // result is exactly full again.
        QTest::newRow("one unit over") << repeated('x', kMaxCellTextLength + 1)
                                       << repeated('x', kMaxCellTextLength - 1) + cut << int(CellTextCut);
        // Keeping the usual kMaxCellTextLength - 1 units would end on the first half of the pair.
        // The pair is dropped whole, leaving the result one unit short of the limit.
        QTest::newRow("pair across the cut") << repeated('x', kMaxCellTextLength - 2) + pair + "zz"
                                             << repeated('x', kMaxCellTextLength - 2) + cut << int(CellTextCut);
        // Three units below the limit the pair just fits: it ends at kMaxCellTextLength - 1, and
        // the mark fills the last place.
        QTest::newRow("pair before the cut") << repeated('x', kMaxCellTextLength - 3) + pair + "zz"
                                             << repeated('x', kMaxCellTextLength - 3) + pair + cut << int(CellTextCut);
        // The replacement takes one unit, as the NUL did, so the cut falls where it would without
        // it. Both flags are reported together.
        QTest::newRow("long, with NUL") << QString(QChar(0)) + repeated('x', 40000)
                                        << fffd + repeated('x', kMaxCellTextLength - 2) + cut
                                        << int(CellTextCut | CellTextReplaced);
    }

    void cellTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(int, change);
        // Starts at a value no case expects, so a call that never sets it fails, even for
        // unchanged text.
        int seen = -1;
        const QString result = workbookCellText(text, &seen);
        QCOMPARE(result, stored);
        QCOMPARE(seen, change);
        QVERIFY(result.size() <= kMaxCellTextLength);
    }

    // Every text reaches the file, as openpyxl reads it: cut where it is
    // longer than a cell holds, with the characters XML cannot carry replaced.
    void textsThatDoNotFit()
    {
        const QString fffd(QChar::ReplacementCharacter);
        const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        const QList<QVariantList> rows {
            { 1, QStringLiteral("2024-01-01 00:00:00"), repeated('9', 50000), QStringLiteral("MΩ"),
              QStringLiteral("500V"), QStringLiteral("Live") },
            { 2, QStringLiteral("2024-01-01 00:00:01"), withNul, QString(QChar(0)), QStringLiteral("\x1b[0m"),
              QString(QChar(0xFFFF)) },
            { 3, QStringLiteral("2024-01-01 00:00:02"), QStringLiteral("1.00"), QStringLiteral("MΩ"),
              QStringLiteral("500V"), QStringLiteral("Live") },
        };
        auto model = tableModel(rows, 6);
        const QString file = path(QStringLiteral("texts.xlsx"));
        ExportSummary summary;
        QCOMPARE(xlsxExport(*model, resistanceExportHeaders(), file, &summary), ExportResult::Saved);
        // The summary counts texts, not characters: the 50000 nines are the one cut, and the four
        // replaced are all in the second record, its value, unit, voltage and type.
        QCOMPARE(summary.cutTexts, 1);
        QCOMPARE(summary.replacedTexts, 4);

        const QJsonArray sheets = read(file).value("worksheets").toArray();
        QCOMPARE(sheets.size(), 1);
        const QList<QStringList> expected {
            resistanceExportHeaders(),
            { "1", "2024-01-01 00:00:00", repeated('9', kMaxCellTextLength - 1) + kCellTextCutMark, "MΩ", "500V",
              "Live" },
            { "2", "2024-01-01 00:00:01", "a" + fffd + "b", fffd, fffd + "[0m", fffd },
            { "3", "2024-01-01 00:00:02", "1.00", "MΩ", "500V", "Live" },
        };
        QCOMPARE(sheetTexts(sheets.at(0).toObject()), expected);
    }

    void sheets_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perSheet");
        QTest::addColumn<QList<int>>("split");
        // `split` lists the records per sheet without the header and must add up to `rows`. No
        // records still make one sheet, hence { 0 } and not an empty list.
        QTest::newRow("fits") << 5 << 5 << QList<int> { 5 };
        QTest::newRow("one row over") << 6 << 5 << QList<int> { 5, 1 };
        QTest::newRow("three full sheets") << 15 << 5 << QList<int> { 5, 5, 5 };
        QTest::newRow("a row a sheet") << 4 << 1 << QList<int> { 1, 1, 1, 1 };
        QTest::newRow("empty") << 0 << 5 << QList<int> { 0 };
    }

    // A table longer than a sheet holds fills further sheets of the same
    // workbook, each beginning with the header: every row is in the file, in
    // order, with the time as a date and the texts as texts.
    void sheets()
    {
        QFETCH(int, rows);
        QFETCH(int, perSheet);
        QFETCH(QList<int>, split);

        QList<QVariantList> table;
        QList<QStringList> expectedRows;
        for (int i = 0; i < rows; ++i) {
            // The row index becomes the minute, so each record has its own time and a swapped or
            // repeated row shows. i = 5 gives "2024-01-01 00:05:00" and the value "1.25". Beyond
            // 60 rows the times would stop being valid.
            const QString time = QStringLiteral("2024-01-01 00:%1:00").arg(i, 2, 10, QLatin1Char('0'));
            table << QVariantList { i + 1, time, QString::number(i * 0.25), QStringLiteral("VDC") };
            expectedRows << QStringList { QString::number(i + 1), time, QString::number(i * 0.25), "VDC" };
        }
        auto model = tableModel(table, 4);
        const QString file = path(QStringLiteral("sheets-%1.xlsx").arg(QTest::currentDataTag()));
        QCOMPARE(xlsxExport(*model, voltageExportHeaders(), file, nullptr, perSheet), ExportResult::Saved);

        const QJsonObject book = read(file);
        const QJsonArray sheets = book.value("worksheets").toArray();
        QCOMPARE(sheets.size(), split.size());
        // Index of the current sheet's first record. For six rows at five a sheet, the sheets are
        // compared with mid(0, 5) and mid(5, 1), and it ends at 6.
        int first = 0;
        for (int s = 0; s < split.size(); ++s) {
            const QJsonObject sheet = sheets.at(s).toObject();
            QCOMPARE(sheet.value("name").toString(), QStringLiteral("Sheet%1").arg(s + 1));
            QCOMPARE(sheetTexts(sheet), QList<QStringList> { voltageExportHeaders() } + expectedRows.mid(first, split.at(s)));
            first += split.at(s);
        }
        // Guards the test data: a split that adds up to less than `rows` would leave the last
        // records unchecked.
        QCOMPARE(first, rows);
        // The first sheet's cells keep their kinds: number, date, texts.
        if (rows > 0)
            QCOMPARE(cellMismatch(book.value("rows").toArray().at(1).toArray().at(1).toObject(),
                                  date("2024-01-01 00:00:00")),
                     QString());
    }

    // More sheets than a new workbook comes with: nothing is written, an
    // earlier file stays.
    void tooManySheets()
    {
        const QString file = path(QStringLiteral("too-many-sheets.xlsx"));
        {
            // The inner block closes the file, so its bytes are on disk before the export starts.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an earlier file");
        }
        QList<QVariantList> table;
        // At one row a sheet, this needs exactly one sheet more than allowed.
        for (int i = 0; i < kMaxWorkbookSheets + 1; ++i)
            table << QVariantList { i + 1, QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("1"), QStringLiteral("V") };
        auto model = tableModel(table, 4);
        QCOMPARE(xlsxExport(*model, voltageExportHeaders(), file, nullptr, 1), ExportResult::SaveFailed);
        QCOMPARE(fileBytes(file), QByteArray("an earlier file"));
    }

    void replacesAnEarlierFile()
    {
        const QString file = path(QStringLiteral("earlier.xlsx"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an earlier file");
        }
        auto model = tableModel(voltageRows(), 4);
        QCOMPARE(xlsxExport(*model, voltageExportHeaders(), file), ExportResult::Saved);
        // The header and the two voltage records. Had the old bytes stayed, the reader would have
        // failed and the count would be 0.
        QCOMPARE(read(file).value("max_row").toInt(), 3);
    }

    void saveFailures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder is a file") << "folder is a file";
        QTest::newRow("name taken by a folder") << "name taken by a folder";
        QTest::newRow("disk full") << "disk full";
        QTest::newRow("read-only folder") << "read-only folder";
    }

    // A save that cannot complete reports failure and leaves the folder as it
    // was: an earlier file keeps its bytes and no temporary file stays behind.
    void saveFailures()
    {
        QFETCH(QString, how);
        // A folder for each case, so the listings before and after show nothing but what this save
        // did.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QString target = scratch.filePath(QStringLiteral("records.xlsx"));
        const QByteArray earlier("an earlier file");
        // Captures `target` by reference and so writes to whatever path it holds when called.
        auto writeEarlier = [&] {
            QFile f(target);
            return f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size();
        };

        QList<QVariantList> rows;
        // Enough records to take the workbook well past the 2048 bytes that "disk full" allows.
        // The modulo keeps the seconds valid.
        for (int i = 0; i < 3000; ++i)
            rows << QVariantList { i + 1, QStringLiteral("2024-01-01 00:00:%1").arg(i % 60, 2, 10, QLatin1Char('0')),
                                   QString::number(i * 0.5), QStringLiteral("MΩ"), QStringLiteral("500V"),
                                   QStringLiteral("Live") };
        auto model = tableModel(rows, 6);
        // Declared outside the branches so that a limit set in one of them still holds during the
        // export.
        std::unique_ptr<FileSizeLimit> limit;

        if (how == "folder is a file") {
            // A plain file takes the name the target needs for its parent folder, so nothing can
            // be created under it.
            QFile f(scratch.filePath(QStringLiteral("folder")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            target = scratch.filePath(QStringLiteral("folder/records.xlsx"));
        } else if (how == "name taken by a folder") {
            QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("records.xlsx")));
        } else if (how == "disk full") {
            QVERIFY(writeEarlier());
            // The 15 bytes of the earlier file fit under this limit, the workbook does not.
            limit = std::make_unique<FileSizeLimit>(2048);
        } else {
            if (geteuid() == 0)
                QSKIP("folder permissions do not bind root");
            // Has to come before the permissions change, after which the folder takes no new file.
            QVERIFY(writeEarlier());
            QVERIFY(QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        // Taken once the obstacle is in place, so that it counts as part of the folder. Hidden
        // entries are listed too, or a leftover temporary file whose name starts with a dot would
        // go unseen.
        const QStringList before = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        const ExportResult result = xlsxExport(*model, resistanceExportHeaders(), target);
        // The limit and the permissions are restored before the first comparison, because a
        // failing QCOMPARE returns at once. QTemporaryDir needs write access to the folder to
        // delete what is in it.
        limit.reset();
        QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(result, ExportResult::SaveFailed);
        QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        // The listing compares names only, so the contents are checked here. "folder is a file"
        // has no target that could be read.
        if (how == "name taken by a folder")
            QVERIFY(QFileInfo(target).isDir());
        else if (how != "folder is a file")
            QCOMPARE(fileBytes(target), earlier);
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWorkbookFile)
#include "tst_workbookfile.moc"

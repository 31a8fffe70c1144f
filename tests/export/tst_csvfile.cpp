/*
 * Checks the comma-separated export in three steps: how one field is quoted, which texts get an
 * apostrophe in front, and whole files written through exportTable. The file tests build a model
 * with tableModel, save it in a temporary folder and compare what readBack parses with the
 * expected rows. The last test makes the save fail in four ways and checks that the folder and an
 * earlier file in it stay as they were.
 */
#include "celltext.h"
#include "exportfixtures.h"
#include "tableexport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// The comma-separated export, read back by Python's csv module.
class TestCsvFile : public QObject
{
    Q_OBJECT

private:
    // Shared by file() and manyRows(), so their file names must differ: the first uses its data
    // tags, the second "many.csv".
    QTemporaryDir dir;

    // Every result other than Saved becomes false, so the tests built on this cannot tell one kind
    // of failure from another. The writer is owned here and destroyed before the caller looks at
    // the file.
    static bool writeCsvFile(const QAbstractItemModel &model, const QStringList &headers, const QString &file)
    {
        std::unique_ptr<TableWriter> writer = makeCsvWriter();
        return exportTable(writer.get(), model, headers, file) == ExportResult::Saved;
    }

    // A missing "rows" entry gives an empty list, and a value that is not a JSON string gives an
    // empty text, so both show up as a mismatch in the comparison.
    static QList<QStringList> rowsOf(const QJsonObject &file)
    {
        QList<QStringList> rows;
        for (const QJsonValue &row : file.value(QLatin1String("rows")).toArray()) {
            QStringList fields;
            for (const QJsonValue &f : row.toArray())
                fields << f.toString();
            rows << fields;
        }
        return rows;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Quotes are put around a field for a comma, a quote, a line break or a space at either end. A
    // quote inside is doubled: say "hi" becomes "say ""hi""".
    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "12.5" << "12.5";
        QTest::newRow("ohm sign") << "GΩ" << "GΩ";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("comma") << "2,5" << "\"2,5\"";
        QTest::newRow("quote") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "a\nb" << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"";
        QTest::newRow("leading space") << " 5" << "\" 5\"";
        QTest::newRow("trailing space") << "5 " << "\"5 \"";
        // Only outer spaces call for quotes; a time stamp with its inner space is written bare.
        QTest::newRow("inner space") << "2024-01-01 10:00:00" << "2024-01-01 10:00:00";
    }

    void fields()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(csvField(text), field);
    }

    // The first character makes a text suspect, and a complete number after a plus or minus clears
    // it: -1.5E+3 stays, while -1e lacks the exponent's digits and gets the apostrophe.
    void formulaTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("formula") << "=1+2" << "'=1+2";
        QTest::newRow("plus") << "+A1" << "'+A1";
        QTest::newRow("minus") << "-A1" << "'-A1";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("carriage return") << "\r=1" << "'\r=1";
        QTest::newRow("signs alone") << "-" << "'-";
        QTest::newRow("dashes") << "----" << "'----";
        QTest::newRow("negative number") << "-12.0" << "-12.0";
        QTest::newRow("plus number") << "+5" << "+5";
        QTest::newRow("point first") << "-.5" << "-.5";
        QTest::newRow("exponent") << "-1.5E+3" << "-1.5E+3";
        QTest::newRow("exponent without digits") << "-1e" << "'-1e";
        QTest::newRow("two points") << "-1.2.3" << "'-1.2.3";
        QTest::newRow("infinity") << "-inf" << "'-inf";
        // A leading tab is marked even when a number follows, unlike a leading sign.
        QTest::newRow("tab number") << "\t5" << "'\t5";
        QTest::newRow("equals inside") << "a=b" << "a=b";
        QTest::newRow("apostrophe already") << "'=1" << "'=1";
        QTest::newRow("empty") << "" << "";
    }

    // Only the apostrophe is tested here. "\r=1" comes back without quotes because quoting is left
    // to csvField.
    void formulaTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(csvCellText(text), written);
    }

    // The expected rows include the header, so their count is also the number of lines the file
    // must have.
    void file_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<QStringList>>("expected");
        QTest::newRow("resistance")
            << resistanceRows() << 6 << resistanceExportHeaders()
            << QList<QStringList> {
                   { "No.", "Time", "Value", "Unit", "Voltage", "Type" },
                   { "1", "2024-03-05 14:07:09", "12.5", "GΩ", "500V", "Live" },
                   { "2", "2023-12-31 23:59:59", "0.98", "MΩ", "1000V", "Store" },
                   { "3", "", "007", "Ω", "2,5\"V", "" },
               };
        QTest::newRow("voltage")
            << voltageRows() << 4 << voltageExportHeaders()
            << QList<QStringList> {
                   { "No.", "Time", "Value", "Unit" },
                   { "1", "2024-01-02 03:04:05", "230.4", "VAC" },
                   { "2", "2024-01-02 03:04:06", "-12.0", "VDC" },
               };
        QTest::newRow("empty") << QList<QVariantList>() << 4 << voltageExportHeaders()
                               << QList<QStringList> { { "No.", "Time", "Value", "Unit" } };
        // What a spreadsheet program would take for a formula is written with
        // an apostrophe; numbers stay numbers.
        QTest::newRow("formulas")
            << QList<QVariantList> {
                   { 1, QStringLiteral("2024-01-02 03:04:05"), QStringLiteral("=HYPERLINK(\"x\",\"y\")"),
                     QStringLiteral("@x") },
                   { -2, QStringLiteral("2024-01-02 03:04:06"), QStringLiteral("-12.0"), QStringLiteral("\r-x,1") },
               }
            << 4 << voltageExportHeaders()
            << QList<QStringList> {
                   { "No.", "Time", "Value", "Unit" },
                   { "1", "2024-01-02 03:04:05", "'=HYPERLINK(\"x\",\"y\")", "'@x" },
                   { "-2", "2024-01-02 03:04:06", "-12.0", "'\r-x,1" },
               };
    }

    // The raw bytes are checked first, since byte order mark and line ends are not visible in the
    // parsed rows.
    void file()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, headers);
        QFETCH(QList<QStringList>, expected);

        auto model = tableModel(rows, columns);
        const QString path = dir.filePath(QStringLiteral("%1.csv").arg(QTest::currentDataTag()));
        QVERIFY(writeCsvFile(*model, headers, path));

        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Counting works because no cell in the data holds a CR LF pair; the "formulas" row has a
        // lone carriage return. The three resistance records and the header make 4.
        QCOMPARE(bytes.count("\r\n"), expected.size());
        QVERIFY(bytes.endsWith("\r\n"));

        QString error;
        const QJsonObject read = readBack(QStringLiteral("csv"), path, &error);
        // An empty object means that the reader failed. An empty table still yields an object,
        // holding the header row.
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        QCOMPARE(rowsOf(read), expected);
    }

    void manyRows()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 5000; ++i)
            rows << QVariantList { i + 1, QStringLiteral("2024-01-01 00:00:00"), QString::number(i), QStringLiteral("kΩ") };
        auto model = tableModel(rows, 4);
        const QString path = dir.filePath(QStringLiteral("many.csv"));
        QVERIFY(writeCsvFile(*model, voltageExportHeaders(), path));
        QString error;
        const QList<QStringList> read = rowsOf(readBack(QStringLiteral("csv"), path, &error));
        // 5000 records and the header. This check also catches a failed read, whose list is empty,
        // before last() is called on it.
        QCOMPARE(read.size(), 5001);
        QCOMPARE(read.last(), QStringList({ "5000", "2024-01-01 00:00:00", "4999", "kΩ" }));
    }

    void saveFailures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder is a file") << "folder is a file";
        QTest::newRow("name taken by a folder") << "name taken by a folder";
        QTest::newRow("disk full") << "disk full";
        QTest::newRow("read-only folder") << "read-only folder";
    }

    // Each case prepares its obstacle, notes the folder's entries, exports, removes the obstacle
    // and only then checks the outcome.
    void saveFailures()
    {
        QFETCH(QString, how);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QString target = scratch.filePath(QStringLiteral("records.csv"));
        const QByteArray earlier("an earlier file");
        // Takes target by reference, so it writes to the name that is current when it is called.
        auto writeEarlier = [&] {
            QFile f(target);
            return f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size();
        };
        // A row takes at least 29 bytes in UTF-8, so 3000 rows go far beyond the 2048 bytes
        // allowed in the "disk full" case.
        QList<QVariantList> rows;
        for (int i = 0; i < 3000; ++i)
            rows << QVariantList { i + 1, QStringLiteral("2024-01-01 00:00:00"), QString::number(i), QStringLiteral("MΩ") };
        auto model = tableModel(rows, 4);
        rlimit saved {};
        bool limited = false;

        if (how == "folder is a file") {
            // A regular file stands where the target path needs a folder, so nothing can be
            // created below it.
            QFile f(scratch.filePath(QStringLiteral("folder")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            target = scratch.filePath(QStringLiteral("folder/records.csv"));
        } else if (how == "name taken by a folder") {
            QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("records.csv")));
        } else if (how == "disk full") {
            QVERIFY(writeEarlier());
            // A file size limit binds root as well, like a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write beyond the limit returns an error instead of ending
            // the test process.
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit small = saved;
            // Only the soft limit is lowered; a process without privileges could not raise the
            // hard one again.
            small.rlim_cur = 2048;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            limited = true;
        } else {
            if (geteuid() == 0)
                QSKIP("folder permissions do not bind root");
            QVERIFY(writeEarlier());
            // The earlier file itself stays writable. What the folder now refuses is a new or
            // renamed entry, and the export is expected to fail on that.
            QVERIFY(QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        // Hidden entries are listed too, so that a temporary file left behind by the failed save
        // would be noticed.
        const QStringList before = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        const bool written = writeCsvFile(*model, voltageExportHeaders(), target);
        // The limit is lifted before the checks, because a failing check returns at once and would
        // leave it in force for the rest of the run.
        if (limited)
            setrlimit(RLIMIT_FSIZE, &saved);
        // Without write permission the temporary folder could not be removed at the end. In the
        // other cases this changes nothing that matters.
        QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY(!written);
        QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        if (how == "name taken by a folder") {
            QVERIFY(QFileInfo(target).isDir());
        } else if (how != "folder is a file") {
            // Only the last two cases have an earlier file; its content must be the same to the
            // byte.
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), earlier);
        }
    }
};

QTEST_GUILESS_MAIN(TestCsvFile)
#include "tst_csvfile.moc"

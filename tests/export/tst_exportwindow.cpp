/*
 * Triggers the window's Export action, with a ModalWatcher answering the dialogs, and then checks
 * the folder, the file as readBack returns it and the messages shown. The dialogs come up inside
 * exportNow(), so a test has to set the watcher's answers before that call and can check results
 * right after it. init() gives each test a new window and folder, and cleanup() drops them again.
 * The tests go from a cancelled dialog through names, formats and questions to failing saves and a
 * table long enough for a progress dialog.
 */
#include "datamodel.h"
#include "datamodelvolt.h"
#include "exportfixtures.h"
#include "exportflow.h"
#include "modalwatcher.h"
#include "readings.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

// The Export action of the window: the file dialog, the file written for the
// table on show, and the message that ends it.
class TestExportWindow : public QObject
{
    Q_OBJECT

private:
    WindowFixture window;
    // Another name for the fixture's own pointer, not a second owner: resetting w destroys the
    // fixture's window.
    std::unique_ptr<Widget> &w = window.w;
    // Held by pointer so that each test starts with an empty folder.
    std::unique_ptr<QTemporaryDir> dir;

    // The tables are looked up on each call, since the window they belong to is replaced between
    // tests.
    DataModel *resTable() const { return window.probe().table<DataModel>(0); }
    DataModelVolt *voltTable() const { return window.probe().table<DataModelVolt>(1); }

    void showPage(int page) { window.probe().showPage(page); }
    void exportNow() { window.probe().trigger(WindowProbe::Action::Export); }

    // Three different rows: a live reading, a stored one, and one whose time and type are empty in
    // the file.
    void fillResistance()
    {
        resTable()->appendRecord(Readings::liveResistance("12.5", "G", 3));
        resTable()->appendRecord(Readings::storedResistance("0.98", "M", 2));
        resTable()->appendRecord(Readings::ofKind(DmmData::Resistance, 5, "1.00"));
    }

    // Hidden entries are included so that a temporary file left by an export shows up in the
    // comparison.
    QStringList entries() const { return QDir(dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden); }

    // The rows of the file as texts: numbers as written by QString::number,
    // dates in ISO form, empty cells as "".
    static QList<QStringList> rowTexts(const QJsonObject &file)
    {
        QList<QStringList> rows;
        for (const QJsonValue &row : file.value("rows").toArray()) {
            QStringList texts;
            for (const QJsonValue &cell : row.toArray()) {
                // A cell is either an object with its value under "v" or the bare value; both
                // forms are accepted, so one expectation serves both file kinds.
                const QJsonValue v = cell.isObject() ? cell.toObject().value("v") : cell;
                // A cell stored as a number loses its trailing zeros here: 1.00 would come out as
                // "1". The expected "1.00" therefore also shows that the value was written as
                // text.
                texts << (v.isDouble() ? QString::number(v.toDouble()) : v.toString());
            }
            rows << texts;
        }
        return rows;
    }

    // Joins the type letters of one row's cells. Row 0 is the header, so the records start at 1.
    static QString cellTypes(const QJsonObject &book, int row)
    {
        QString types;
        for (const QJsonValue &cell : book.value("rows").toArray().at(row).toArray())
            types += cell.toObject().value("t").toString();
        return types;
    }

    // Prints the reader's error, because the empty object it returns would show up in the test
    // only as missing rows.
    QJsonObject read(const QString &kind, const QString &file)
    {
        QString error;
        const QJsonObject result = readBack(kind, file, &error);
        if (result.isEmpty())
            qWarning("reader failed: %s", qPrintable(error));
        return result;
    }

    // A failing check returns from this helper alone: the test is marked as failed, but the caller
    // goes on with its next line.
    static void checkOneMessage(const ModalWatcher &watcher, QWidget *window, const QString &text)
    {
        QCOMPARE(watcher.messages.size(), 1);
        const ModalWatcher::Message &m = watcher.messages.first();
        QCOMPARE(m.text, text);
        // An empty second text means that no cell text was cut or had characters replaced.
        QCOMPARE(m.informativeText, QString());
        QCOMPARE(m.title, QString());
        QCOMPARE(m.icon, QMessageBox::Information);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(m.parent, window);
    }

private slots:
    // When this fails, none of the tests below is run.
    void initTestCase() { QVERIFY2(window.load(), WindowFixture::noDriver); }

    void init()
    {
        window.plugIn();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        window.open();
    }

    // Runs after failed tests as well. The factory goes back to the default first, because the one
    // set in applicationMissing() refers to a local variable of that test.
    void cleanup()
    {
        setTableWriterFactory(nullptr);
        w.reset();
        dir.reset();
    }

    // An empty file name stands for a cancelled dialog. The table has rows, so the missing file is
    // not due to a lack of data.
    void cancelledDialogDoesNothing()
    {
        fillResistance();
        ModalWatcher watcher;
        watcher.setFileAnswer(QString());
        exportNow();
        QCOMPARE(watcher.fileDialogs.size(), 1);
        const ModalWatcher::FileDialog &f = watcher.fileDialogs.first();
        QCOMPARE(f.caption, QStringLiteral("Export the datas to a excel file."));
        QCOMPARE(f.nameFilters, QStringList({ "Excel File(*.xlsx)", "CSV File(*.csv)" }));
        QCOMPARE(f.parent, w.get());
        QVERIFY(watcher.messages.isEmpty());
        QVERIFY(entries().isEmpty());
    }

    // A known suffix that was typed decides the kind of file, even against the chosen filter;
    // otherwise the filter's suffix is added.
    void resistanceTable_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("kind");
        QTest::newRow("xlsx, no suffix") << "Excel File(*.xlsx)" << "records" << "records.xlsx" << "xlsx";
        QTest::newRow("xlsx with suffix") << "Excel File(*.xlsx)" << "records.xlsx" << "records.xlsx" << "xlsx";
        // The suffix is recognised in capitals too, and the name keeps its spelling.
        QTest::newRow("upper-case suffix") << "Excel File(*.xlsx)" << "Records.XLSX" << "Records.XLSX" << "xlsx";
        QTest::newRow("csv, no suffix") << "CSV File(*.csv)" << "records" << "records.csv" << "csv";
        QTest::newRow("csv suffix under xlsx") << "Excel File(*.xlsx)" << "records.csv" << "records.csv" << "csv";
        // ".v2" is not a suffix of either kind, so it stays part of the name and ".csv" follows
        // it.
        QTest::newRow("other suffix") << "CSV File(*.csv)" << "records.v2" << "records.v2.csv" << "csv";
    }

    void resistanceTable()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, kind);

        fillResistance();
        showPage(0);
        ModalWatcher watcher;
        watcher.setFileAnswer(dir->filePath(typed), filter);
        exportNow();

        checkOneMessage(watcher, w.get(), QStringLiteral("The datas is exported successfully."));
        // The written file must be the only entry, which rules out a second one under the name as
        // typed.
        QCOMPARE(entries(), QStringList { written });
        const QJsonObject file = read(kind, dir->filePath(written));
        const QList<QStringList> expected {
            { "No.", "Time", "Value", "Unit", "Voltage", "Type" },
            { "1", kind == "xlsx" ? "2024-03-01 10:00:00" : "2024-03-01 10:00:00", "12.5", "GΩ", "500V", "Live" },
            { "2", "2024-03-01 09:00:00", "0.98", "MΩ", "500V", "Store" },
            { "3", "", "1.00", "MΩ", "500V", "" },
        };
        QCOMPARE(rowTexts(file), expected);
        // Cell types and the column count are compared for the workbook only.
        if (kind == "xlsx") {
            // The row number is stored as a number, the time as a date and the other four cells as
            // text.
            QCOMPARE(cellTypes(file, 1), QStringLiteral("ndssss"));
            QCOMPARE(file.value("max_column").toInt(), 6);
        }
    }

    // `answer` matters only where an earlier file exists. The other rows answer No, so an
    // unexpected question would keep the export from finishing.
    void platformDialog_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("earlierFile");
        QTest::addColumn<int>("answer");
        QTest::newRow("no file of that name") << "Excel File(*.xlsx)" << "records" << "records.xlsx" << false
                                              << int(QMessageBox::No);
        QTest::newRow("replace") << "Excel File(*.xlsx)" << "records" << "records.xlsx" << true << int(QMessageBox::Yes);
        QTest::newRow("keep") << "Excel File(*.xlsx)" << "records" << "records.xlsx" << true << int(QMessageBox::No);
        QTest::newRow("csv, replace") << "CSV File(*.csv)" << "records" << "records.csv" << true << int(QMessageBox::Yes);
        // The dot at the end is not doubled: "records." becomes "records.csv", and the question is
        // about that file.
        QTest::newRow("csv, trailing dot, keep") << "CSV File(*.csv)" << "records." << "records.csv" << true
                                                 << int(QMessageBox::No);
        QTest::newRow("suffix typed") << "Excel File(*.xlsx)" << "records.xlsx" << "records.xlsx" << false
                                      << int(QMessageBox::No);
    }

    // A dialog of the platform returns the name as typed, without having
    // asked about the file of the completed name: the window completes it and
    // asks before it replaces that file, as the chart picture does.
    void platformDialog()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, earlierFile);
        QFETCH(int, answer);

        fillResistance();
        const QString target = dir->filePath(written);
        const QByteArray earlier("an earlier file");
        // The earlier file has the completed name, not the typed one. It is closed at the end of
        // this block, so its content is on disk before the export starts.
        if (earlierFile) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        ModalWatcher watcher;
        watcher.setPlatformFileDialogs(true);
        watcher.setMessageAnswer(QMessageBox::StandardButton(answer));
        watcher.setFileAnswer(dir->filePath(typed), filter);
        exportNow();

        // Works on a copy, so the question can be taken off the front and what remains is the
        // message that ends the export.
        QList<ModalWatcher::Message> messages = watcher.messages;
        if (earlierFile) {
            QVERIFY(!messages.isEmpty());
            const ModalWatcher::Message question = messages.takeFirst();
            // The question gives the file name without its folder.
            QCOMPARE(question.text, written + QStringLiteral(" already exists.\nDo you want to replace it?"));
            QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(question.parent, w.get());
        }
        QCOMPARE(entries(), QStringList { written });
        // After No the window says nothing more, and the earlier file must be unchanged.
        if (earlierFile && answer == QMessageBox::No) {
            QVERIFY(messages.isEmpty());
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), earlier);
            return;
        }
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("The datas is exported successfully."));
        const QJsonObject file = read(written.endsWith(".csv") ? "csv" : "xlsx", target);
        // The header and the three records of fillResistance(), which also shows that the earlier
        // content is gone.
        QCOMPARE(rowTexts(file).size(), 4);
    }

    // Texts that a workbook cell cannot hold are written cut or with their
    // characters replaced, and the message after the export says so.
    void textsChangedAreTold()
    {
        // One text is over the limit and the other ends in a NUL character, so each of the two
        // counts in the message is 1.
        resTable()->appendRecord(Readings::liveResistance(QString(40000, QLatin1Char('9'))));
        resTable()->appendRecord(Readings::liveResistance(QStringLiteral("1.5") + QChar(0)));
        ModalWatcher watcher;
        watcher.setFileAnswer(dir->filePath("texts"), "Excel File(*.xlsx)");
        exportNow();

        QCOMPARE(watcher.messages.size(), 1);
        QCOMPARE(watcher.messages.first().text, QStringLiteral("The datas is exported successfully."));
        QCOMPARE(watcher.messages.first().informativeText,
                 QStringLiteral("Texts cut to the 32767 characters that a cell holds (they end in \"\u2026\"): 1.\n"
                                "Texts with characters that a workbook cannot hold (shown as \"\uFFFD\"): 1."));
        const QList<QStringList> rows = rowTexts(read("xlsx", dir->filePath("texts.xlsx")));
        QCOMPARE(rows.size(), 3);
        // 32766 digits and the ellipsis make exactly the 32767 characters that a cell holds.
        QCOMPARE(rows.at(1).at(2), QString(32766, QLatin1Char('9')) + QChar(0x2026));
        QCOMPARE(rows.at(2).at(2), QStringLiteral("1.5\uFFFD"));
    }

    void voltageTable()
    {
        // The resistance table is filled as well, to show that only the table on the chosen page
        // gets into the file.
        fillResistance();
        voltTable()->appendRecord(Readings::voltage("230.4", false));
        voltTable()->appendRecord(Readings::voltage("12.0", true));
        showPage(1);
        ModalWatcher watcher;
        watcher.setFileAnswer(dir->filePath("volts"), "Excel File(*.xlsx)");
        exportNow();

        checkOneMessage(watcher, w.get(), QStringLiteral("The datas is exported successfully."));
        const QJsonObject file = read("xlsx", dir->filePath("volts.xlsx"));
        QCOMPARE(file.value("max_column").toInt(), 4);
        QCOMPARE(rowTexts(file), (QList<QStringList> {
                                     { "No.", "Time", "Value", "Unit" },
                                     { "1", "2024-03-01 11:00:00", "230.4", "VAC" },
                                     { "2", "2024-03-01 11:00:00", "12.0", "VDC" },
                                 }));
        // Checked on the second record: number, date and two texts.
        QCOMPARE(cellTypes(file, 2), QStringLiteral("ndss"));
    }

    // No page is chosen here; the six headers show that a newly opened window exports its
    // resistance table. An empty table is exported like any other, with its header alone.
    void emptyTable()
    {
        ModalWatcher watcher;
        watcher.setFileAnswer(dir->filePath("empty"), "Excel File(*.xlsx)");
        exportNow();
        checkOneMessage(watcher, w.get(), QStringLiteral("The datas is exported successfully."));
        const QJsonObject file = read("xlsx", dir->filePath("empty.xlsx"));
        QCOMPARE(rowTexts(file), (QList<QStringList> { { "No.", "Time", "Value", "Unit", "Voltage", "Type" } }));
    }

    void applicationMissing()
    {
        fillResistance();
        // The spreadsheet application that writes the workbook on Windows is not there.
        QList<ExportFileKind> asked;
        // The factory gives no writer, which leads to a message of its own instead of the one for
        // a failed save.
        setTableWriterFactory([&asked](ExportFileKind kind) {
            asked << kind;
            return std::unique_ptr<TableWriter>();
        });
        ModalWatcher watcher;
        watcher.setFileAnswer(dir->filePath("records"), "Excel File(*.xlsx)");
        exportNow();
        checkOneMessage(watcher, w.get(),
                        QStringLiteral("The datas is exported failed, your computer may not have installed excel."));
        // The factory is asked once, for the kind that the filter names; no other kind is tried in
        // its place.
        QCOMPARE(asked, QList<ExportFileKind> { ExportFileKind::Workbook });
        QVERIFY(entries().isEmpty());
    }

    // Both kinds of file are tried, as each has its own writer.
    void saveFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::newRow("xlsx") << "records.xlsx" << "Excel File(*.xlsx)";
        QTest::newRow("csv") << "records.csv" << "CSV File(*.csv)";
    }

    // The disk fills up during the save (a file size limit, which binds root
    // too): the earlier file stays as it was.
    void saveFails()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        // Enough rows to take either file past the 2048 bytes allowed below.
        for (int i = 0; i < 2000; ++i)
            resTable()->appendRecord(Readings::liveResistance(QString::number(i)));
        const QString target = dir->filePath(name);
        const QByteArray earlier("an earlier file");
        {
            // The inner block closes the file, so its content is written out before the limit is
            // set.
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }

        ModalWatcher watcher;
        // Yes to the dialog's question before replacing the file.
        watcher.setMessageAnswer(QMessageBox::Yes);
        watcher.setFileAnswer(target, filter);
        // By default this signal would end the process at the first write past the limit; ignored,
        // it lets the write fail and the window report it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // The soft limit alone is lowered, so it can be raised again afterwards.
        small.rlim_cur = 2048;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        exportNow();
        // Lifted before the first check, since a failing one would return and leave the limit on
        // for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);

        // The first message is the question about replacing the file, the second reports the
        // failure.
        QCOMPARE(watcher.messages.size(), 2);
        QCOMPARE(watcher.messages.last().text, QStringLiteral("The datas is exported failed."));
        QCOMPARE(watcher.messages.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // No partly written file may remain beside the earlier one.
        QCOMPARE(entries(), QStringList { name });
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), earlier);
    }

    // A table big enough for the progress dialog: every row arrives and the
    // dialog is gone before the message shows.
    void bigTable()
    {
        for (int i = 0; i < 5000; ++i)
            resTable()->appendRecord(Readings::liveResistance(QString::number(i)));
        ModalWatcher watcher;
        bool progressOpenAtMessage = false;
        // The handler does nothing with a dialog it is given, so the test neither closes nor
        // cancels the progress dialog.
        watcher.setDialogHandler([](QDialog *) {});
        watcher.setFileAnswer(dir->filePath("big"), "Excel File(*.xlsx)");
        QTimer probe;
        // Runs every millisecond from the event loops inside exportNow(). Whenever a message box
        // is visible it looks for a progress dialog of the window that is still open, and a single
        // sighting keeps the flag set.
        connect(&probe, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMessageBox *>(top) && top->isVisible()) {
                    for (QProgressDialog *p : w->findChildren<QProgressDialog *>())
                        progressOpenAtMessage = progressOpenAtMessage || p->isVisible();
                }
            }
        });
        probe.start(1);
        exportNow();
        probe.stop();

        checkOneMessage(watcher, w.get(), QStringLiteral("The datas is exported successfully."));
        QVERIFY(!progressOpenAtMessage);
        const QJsonObject file = read("xlsx", dir->filePath("big.xlsx"));
        // 5000 records and the header.
        QCOMPARE(file.value("max_row").toInt(), 5001);
        // The last record has number 5000 but value 4999, as the values were counted from 0.
        QCOMPARE(rowTexts(file).last().mid(0, 3), QStringList({ "5000", "2024-03-01 10:00:00", "4999" }));
    }
};

// The window needs a full QApplication, unlike a test that runs without a user interface.
QTEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"

/*
 * Tests the report feature from two sides: through a main window opened afresh for each test, and
 * directly on ReportDialog and ReportJob. In the window tests a ModalWatcher is given its answers
 * before the Report action is triggered, because the dialogs are modal and are answered while
 * trigger() is still running. The details go from motorDetails() through fill() into the dialog's
 * widgets and are looked for again in the PDF's text, in report.xml or in the next dialog. Results
 * are read from the status bar, the recorded messages and the contents of a temporary folder.
 */
#include "datamodel.h"
#include "datamodelvolt.h"
#include "journalfixtures.h"
#include "journallocation.h"
#include "readings.h"
#include "reportdialog.h"
#include "reportjob.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

const char kPdfFilter[] = "PDF File(*.pdf)";

// Asks for the folder at the time of the call and does not check that the file exists; callers use
// it both for files that must be there and for files that must not.
QString configFile(const char *name)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/')
        + QLatin1String(name);
}

using TestFiles::contents;
using TestFiles::put;

// The text of a PDF as an independent reader finds it; empty when the file
// is none it reads.
QString pdfText(const QString &path)
{
    // The last argument "-" sends the text to standard output instead of a file, and the encoding
    // asked for matches the fromUtf8() below.
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") });
    // A reader that is not installed, hangs for a minute, crashes or refuses the file gives the
    // same empty string, so a test that looks for text in the result fails in each of these cases.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return QString();
    return QString::fromUtf8(reader.readAllStandardOutput());
}

using Field = WindowProbe::Details::Field;

// The details a user types, widget by widget.
void fill(QDialog *dialog, const ReportDetails &d)
{
    const auto line = [dialog](Field f) { return WindowProbe::Details::field<QLineEdit>(dialog, f); };
    line(Field::Asset)->setText(d.asset);
    line(Field::Location)->setText(d.location);
    line(Field::Operator)->setText(d.operatorName);
    // The enum's value is used as the index in the combo box, so the two must keep the same order.
    WindowProbe::Details::field<QComboBox>(dialog, Field::Winding)->setCurrentIndex(int(d.winding));
    WindowProbe::Details::field<QDoubleSpinBox>(dialog, Field::RatedKv)->setValue(d.ratedKilovolts);
    // A missing value leaves the line empty. A given one is written with the locale's decimal
    // sign, as a user would type it: 31.5 becomes "31,5" where the comma is used.
    const auto number = [](const std::optional<double> &v) { return v ? QLocale().toString(*v) : QString(); };
    line(Field::WindingTemperature)->setText(number(d.windingTemperature));
    line(Field::AmbientTemperature)->setText(number(d.ambientTemperature));
    line(Field::Humidity)->setText(number(d.relativeHumidity));
    WindowProbe::Details::field<QPlainTextEdit>(dialog, Field::Notes)->setPlainText(d.notes);
}

QPushButton *okButton(QDialog *dialog)
{
    return WindowProbe::Details::okButton(dialog);
}

// Flattens the details into one string, so that two sets can be compared at once and a failure
// prints both. A missing value becomes "-", which keeps it apart from a zero: the three measured
// values of motorDetails() read 31.5|-|55.
QString describe(const ReportDetails &d)
{
    const auto number = [](const std::optional<double> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    // arg() fills the lowest markers still open, so the calls must stay in this order: the three
    // names take %1 to %3, the winding %4, the rated voltage %5, and the last call %6 to %9.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(d.asset, d.location, d.operatorName)
        .arg(int(d.winding))
        .arg(d.ratedKilovolts)
        .arg(number(d.windingTemperature), number(d.ambientTemperature), number(d.relativeHumidity), d.notes);
}

// The ambient temperature is left out on purpose of coverage: one set of details then carries both
// given and missing values, as well as notes of two lines. The winding is the one for which the
// dialog enables the rated voltage.
ReportDetails motorDetails()
{
    ReportDetails d;
    d.asset = QStringLiteral("Motor 3 pump P-101");
    d.location = QStringLiteral("Pump house south");
    d.operatorName = QStringLiteral("J. Smith");
    d.winding = ReportDetails::Winding::Before1970;
    d.ratedKilovolts = 6.6;
    d.windingTemperature = 31.5;
    d.relativeHumidity = 55;
    d.notes = QStringLiteral("Cables disconnected.\nSurge capacitors removed.");
    return d;
}

} // namespace

// The test report through the window: the Report action, the dialog of the
// test's details, the save dialog, the PDF written on a thread of its own and
// what the window says at the end; the details kept for the next report.
class TestReportFlow : public QObject
{
    Q_OBJECT

private:
    // One fixture serves the whole class: it is loaded once in initTestCase(), while init() and
    // cleanup() open and close its window around each test.
    WindowFixture window;
    // Replaced in init(), so entries() starts from an empty folder in each test.
    std::unique_ptr<QTemporaryDir> dir;

    // The accessors below look their object up at each call and keep no pointer, because
    // detailsRemembered() closes the window and opens another in the middle of the test.
    WindowProbe probe() const { return window.probe(); }
    DataModel *resTable() const { return probe().table<DataModel>(0); }
    DataModelVolt *voltTable() const { return probe().table<DataModelVolt>(1); }
    void showPage(int page) { probe().showPage(page); }
    QAction *reportAction() const { return probe().action(WindowProbe::Action::Report); }
    QString status() const { return window.w->statusBar()->currentMessage(); }
    // Hidden files are listed too, so a temporary file left behind by the writing would show up in
    // the comparisons.
    QStringList entries() const
    {
        return QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Adds live readings of 10.5, 11.5 and 12.5 with rising time stamps, then one stored record,
    // so the table on show mixes both kinds of row. The live ones are what makes a report
    // possible; nothingToReport() shows that stored records do not suffice.
    void fillResistance()
    {
        for (int i = 0; i < 3; ++i) {
            DmmData *d = Readings::liveResistance(QString::number(10 + i) + ".5", "G", 3);
            d->setTimeStamp(Readings::at(10, 0, 15 * i));
            resTable()->appendRecord(d);
        }
        resTable()->appendRecord(Readings::storedResistance("0.98", "M", 2));
    }

    // Answers the report dialog with `details` (or cancels it when null) and
    // writes down what it offered; other dialogs (the progress) are left to
    // the flow.
    void answerReportDialog(ModalWatcher &watcher, const ReportDetails *details, QStringList *offered = nullptr)
    {
        // The handler keeps both pointers, so what they point to must live until the action has
        // been triggered.
        watcher.setDialogHandler<ReportDialog>(
            [details, offered](ReportDialog *report) {
                // Noted before anything is filled in, so the list holds what the dialog opened
                // with: two strings for each dialog, its title and its details.
                if (offered)
                    *offered << report->windowTitle() << describe(report->details());
                if (!details) {
                    report->reject();
                    return;
                }
                fill(report, *details);
                // A click does nothing on a disabled button, so details that the dialog refuses do
                // not get through here as they would with accept().
                okButton(report)->click();
            },
            ModalWatcher::Others::Leave);
    }

    // Runs the action and waits for the report it starts to end; false when
    // it started none or that did not end.
    bool reportAndWait()
    {
        reportAction()->trigger();
        // The action is off while a report is written.
        if (reportAction()->isEnabled())
            return false;
        // Waiting runs the event loop, which the window needs to learn that the work has ended; a
        // plain sleep would block it.
        return QTest::qWaitFor([this] { return reportAction()->isEnabled(); }, 60000);
    }

private slots:
    // When this fails, Qt Test runs none of the test functions, so they need no check for the
    // driver of their own.
    void initTestCase() { QVERIFY2(window.load(), WindowFixture::noDriver); }

    // The order matters: the meter is plugged in and the kept details are removed before the
    // window opens. A report.xml from an earlier test would otherwise be offered where
    // writesThePdf() expects empty details.
    void init()
    {
        window.plugIn();
        QFile::remove(configFile("report.xml"));
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        window.open();
    }

    // Qt Test calls this after a failed test as well, so the window goes before the folder it may
    // have written to, and the next test starts clean.
    void cleanup()
    {
        window.close();
        dir.reset();
    }

    // The place is checked relative to the Recordings action and not as a fixed index, so actions
    // added elsewhere on the bar do not break the test.
    void action()
    {
        const QList<QAction *> actions = probe().bar(WindowProbe::Bar::Record)->actions();
        QCOMPARE(actions.indexOf(reportAction()), actions.indexOf(probe().action(WindowProbe::Action::Recordings)) + 1);
        QCOMPARE(reportAction()->text(), QStringLiteral("Report"));
        QCOMPARE(reportAction()->toolTip(), QStringLiteral("Write a test report of the table on show as a PDF file (Ctrl+P)"));
        QVERIFY(!reportAction()->icon().isNull());
    }

    // Without a live reading on the page on show there is no test: the
    // status bar says so and no dialog opens.
    void nothingToReport_data()
    {
        // The column "rows" is a keyword that the test turns into records, and "page" is the table
        // on show. The last two rows put live readings on the page that is not shown, so they must
        // not count.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("page");
        QTest::newRow("empty tables") << "" << 0;
        QTest::newRow("only records from the meter's memory") << "stored" << 0;
        QTest::newRow("resistance readings, voltage page on show") << "live" << 1;
        QTest::newRow("voltage readings, resistance page on show") << "voltage" << 0;
    }

    void nothingToReport()
    {
        QFETCH(QString, rows);
        QFETCH(int, page);
        if (rows == "stored") {
            resTable()->appendRecord(Readings::storedResistance("0.98"));
            resTable()->appendRecord(Readings::storedResistance("1.20"));
        } else if (rows == "live") {
            fillResistance();
        } else if (rows == "voltage") {
            voltTable()->appendRecord(Readings::voltage("230.1"));
        }
        showPage(page);
        ModalWatcher watcher;
        bool dialogs = false;
        // Rejects whatever dialog appears: should one open after all, the test fails on the flag
        // instead of hanging in a modal loop.
        watcher.setDialogHandler([&dialogs](QDialog *d) {
            dialogs = true;
            d->reject();
        });
        reportAction()->trigger();
        // Gives a dialog or message that was merely queued by the action the chance to appear
        // before the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(status(), QStringLiteral("There is nothing to report: the table on show holds no live readings."));
        QVERIFY(!dialogs);
        QVERIFY(watcher.messages.isEmpty());
        QVERIFY(watcher.fileDialogs.isEmpty());
        QVERIFY(reportAction()->isEnabled());
        QVERIFY(!QFile::exists(configFile("report.xml")));
    }

    // The dialog, the save dialog, the file: its name completed, a PDF whose
    // text an independent reader finds, and the status bar naming it.
    void writesThePdf_data()
    {
        // "typed" is the answer to the save dialog and "written" the file expected. The suffix is
        // recognised in capitals too, dots at the end are dropped before it is added ("motor.."
        // gives "motor.pdf"), and a foreign suffix is kept and extended, not replaced.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("resistance, suffix added") << 0 << "motor" << "motor.pdf";
        QTest::newRow("resistance, suffix kept") << 0 << "Motor.PDF" << "Motor.PDF";
        QTest::newRow("resistance, dots at the end") << 0 << "motor.." << "motor.pdf";
        QTest::newRow("resistance, another suffix") << 0 << "motor.txt" << "motor.txt.pdf";
        QTest::newRow("voltage") << 1 << "supply" << "supply.pdf";
    }

    void writesThePdf()
    {
        QFETCH(int, page);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        fillResistance();
        // Both tables get live readings in each row of the data, so the page on show settles which
        // of them is reported, not a lack of readings in the other.
        for (const char *v : { "230.1", "229.8" })
            voltTable()->appendRecord(Readings::voltage(QLatin1String(v)));
        showPage(page);

        ModalWatcher watcher;
        const ReportDetails details = motorDetails();
        QStringList offered;
        answerReportDialog(watcher, &details, &offered);
        watcher.setFileAnswer(dir->filePath(typed));
        QVERIFY(reportAndWait());

        // A default ReportDetails is expected because init() removed the kept details.
        QCOMPARE(offered, QStringList({ "Test report", describe(ReportDetails()) }));
        QCOMPARE(watcher.fileDialogs.size(), 1);
        QCOMPARE(watcher.fileDialogs.first().caption, QStringLiteral("Save the test report"));
        QCOMPARE(watcher.fileDialogs.first().nameFilters, QStringList({ kPdfFilter }));
        QCOMPARE(watcher.fileDialogs.first().parent, window.w.get());
        QVERIFY(watcher.messages.isEmpty());
        const QString path = dir->filePath(written);
        // An exact list of one name: neither a temporary file nor a file under the name as typed
        // may be left beside the report.
        QCOMPARE(entries(), QStringList({ written }));
        QCOMPARE(status(), QStringLiteral("The test report was written to %1.").arg(QDir::toNativeSeparators(path)));
        // The header is checked apart from the text, so a file that is no PDF is told from one
        // whose text lacks the asset.
        QVERIFY(contents(path).startsWith("%PDF-"));
        const QString text = pdfText(path);
        QVERIFY2(text.contains(details.asset), qPrintable(text));
    }

    // A report of a recording opened from the journal: its rows are the
    // tables' rows like any others.
    void reopenedRecording()
    {
        QString session;
        {
            // The writer lives in this inner block, so it is gone before the window opens the same
            // recording; the session's name is declared outside because it is needed afterwards.
            JournalWriter journal(JournalLocation::databasePath());
            session = journal.startSession();
            for (int i = 0; i < 4; ++i) {
                // append() is given a reference here, so the unique_ptr keeps the reading and
                // frees it at the end of each round.
                std::unique_ptr<DmmData> d(Readings::liveResistance(QString::number(2 + i), "G", 3));
                d->setTimeStamp(Readings::at(9, 30, 15 * i));
                journal.append(*d);
            }
            journal.endSession();
            QVERIFY(JournalFixtures::flushed(journal));
        }
        window.w->openRecording(session, false);
        // The rows may arrive after openRecording() has returned, and reporting too early would
        // find an incomplete or empty table, so the test waits for all four.
        QTRY_COMPARE_WITH_TIMEOUT(resTable()->rowCount(), 4, 30000);

        ModalWatcher watcher;
        const ReportDetails details = motorDetails();
        answerReportDialog(watcher, &details);
        watcher.setFileAnswer(dir->filePath("reopened"));
        QVERIFY(reportAndWait());
        QVERIFY(watcher.messages.isEmpty());
        QVERIFY(pdfText(dir->filePath("reopened.pdf")).contains(details.asset));
    }

    // An existing file: the toolkit's dialog asks about the name it
    // completed; after a dialog of the platform, which asked about the name
    // as typed, the window asks. No keeps the file as it was.
    void replacing_data()
    {
        QTest::addColumn<bool>("platformDialog");
        QTest::addColumn<int>("answer");
        QTest::newRow("toolkit dialog, yes") << false << int(QMessageBox::Yes);
        QTest::newRow("platform dialog, yes") << true << int(QMessageBox::Yes);
        QTest::newRow("platform dialog, no") << true << int(QMessageBox::No);
    }

    void replacing()
    {
        QFETCH(bool, platformDialog);
        QFETCH(int, answer);
        fillResistance();
        const QString path = dir->filePath("old.pdf");
        QVERIFY(put(path, "an earlier file"));

        ModalWatcher watcher;
        const ReportDetails details = motorDetails();
        answerReportDialog(watcher, &details);
        watcher.setPlatformFileDialogs(platformDialog);
        watcher.setMessageAnswer(QMessageBox::StandardButton(answer));
        // Typed without the suffix, so the name the user gave does not exist but the completed one
        // does: a platform dialog has had no reason to ask about "old", and the question about
        // "old.pdf" falls to the window.
        watcher.setFileAnswer(dir->filePath("old"));
        // reportAndWait() does not fit here: after No the action stays enabled and it would return
        // false. The wait below passes at once in that case.
        reportAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(reportAction()->isEnabled(), 60000);

        // Exactly one question whichever side asks: a toolkit dialog that has asked must not be
        // followed by a second question from the window.
        QCOMPARE(watcher.messages.size(), 1);
        QVERIFY2(watcher.messages.first().text.contains("old.pdf already exists"),
                 qPrintable(watcher.messages.first().text));
        QCOMPARE(entries(), QStringList({ "old.pdf" }));
        if (answer == QMessageBox::Yes) {
            QVERIFY(pdfText(path).contains(details.asset));
        } else {
            QCOMPARE(contents(path), QByteArray("an earlier file"));
            QCOMPARE(status(), QString());
        }
    }

    // Cancel in the dialog: no save dialog, no file, no details kept.
    void cancelWritesNothing()
    {
        fillResistance();
        ModalWatcher watcher;
        QStringList offered;
        answerReportDialog(watcher, nullptr, &offered);
        reportAction()->trigger();
        // Two strings mean that the dialog opened exactly once; without this check the test would
        // also pass if the action did nothing.
        QCOMPARE(offered.size(), 2);
        QVERIFY(watcher.fileDialogs.isEmpty());
        QVERIFY(watcher.messages.isEmpty());
        QVERIFY(reportAction()->isEnabled());
        QVERIFY(entries().isEmpty());
        QVERIFY(!QFile::exists(configFile("report.xml")));
        QCOMPARE(status(), QString());
    }

    // The details are kept when Ok is pressed, beside options.xml, and are
    // offered by the next window; options.xml keeps its own six elements.
    void detailsRemembered()
    {
        fillResistance();
        const ReportDetails details = motorDetails();
        {
            // This watcher ends with the block, before the second window opens and a new watcher
            // with other answers takes over.
            ModalWatcher watcher;
            answerReportDialog(watcher, &details);
            watcher.setFileAnswer(QString()); // the save dialog cancelled
            reportAction()->trigger();
            QCOMPARE(watcher.fileDialogs.size(), 1);
        }
        QVERIFY(entries().isEmpty());
        QVERIFY(QFile::exists(configFile("report.xml")));
        window.w->close(); // saves options.xml
        window.close();

        QStringList elements;
        QXmlStreamReader options(contents(configFile("options.xml")));
        // The root element is entered by the continue, and its children are skipped whole once
        // their name is noted, so nested elements do not get into the list. The loop also ends on
        // malformed XML, which is why hasError() is checked after it.
        while (options.readNextStartElement()) {
            if (options.name() == QLatin1String("options"))
                continue;
            elements << options.name().toString();
            options.skipCurrentElement();
        }
        QVERIFY2(!options.hasError(), qPrintable(options.errorString()));
        QCOMPARE(elements,
                 QStringList({ "Geometry", "State", "SamplePoints", "Infinite", "SampleRate", "SkipRepeat" }));

        window.open();
        // The new window starts with empty tables, and without live readings the action would not
        // open the dialog.
        fillResistance();
        ModalWatcher watcher;
        QStringList offered;
        answerReportDialog(watcher, nullptr, &offered);
        // Read before the action runs, so that the comparison after Cancel shows a change to the
        // file, not just its absence.
        const QByteArray kept = contents(configFile("report.xml"));
        reportAction()->trigger();
        QCOMPARE(offered, QStringList({ "Test report", describe(details) }));
        // Cancel keeps the file as it was and asks for no file.
        QCOMPARE(contents(configFile("report.xml")), kept);
        QVERIFY(watcher.fileDialogs.isEmpty());
        QVERIFY(reportAction()->isEnabled());
        QVERIFY(entries().isEmpty());
        QCOMPARE(status(), QString());
    }

    // A target that cannot be written, root or not: the warning names the
    // file and the cause, and no file is left.
    void unwritableTarget()
    {
        // A folder of the system in which no file can be made.
        if (!QFileInfo(QStringLiteral("/proc/self")).exists())
            QSKIP("no process file system here");
        const QString target = QStringLiteral("/proc/k5206-report.pdf");
        fillResistance();
        ModalWatcher watcher;
        const ReportDetails details = motorDetails();
        answerReportDialog(watcher, &details);
        watcher.setFileAnswer(target);
        // True means that the work was started and ended, so the failure below comes out of the
        // writing and not from a check made before it.
        QVERIFY(reportAndWait());

        QCOMPARE(watcher.messages.size(), 1);
        const ModalWatcher::Message warning = watcher.messages.first();
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QCOMPARE(warning.parent, window.w.get());
        const QString expected = QStringLiteral("The test report could not be written to %1:\n").arg(target);
        // The length is compared as well, so a message that stops after the file's name, with no
        // cause behind it, fails. The wording of the cause is left open.
        QVERIFY2(warning.text.startsWith(expected) && warning.text.size() > expected.size(), qPrintable(warning.text));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!status().contains("written to"));
    }

    // The dialog: the rated voltage only for the winding it counts for, the
    // measured values empty unless given, Ok only for values in range.
    void dialog_data()
    {
        // The rows probe both sides of a limit where they can: notes of 2000 characters pass and
        // 2001 do not, a humidity of 100 passes and 100.5 does not. A lone minus sign may begin a
        // number but is none, so it must block Ok.
        QTest::addColumn<int>("field"); // a Field; -1 for none
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        const int winding = int(Field::WindingTemperature), ambient = int(Field::AmbientTemperature);
        const int humidity = int(Field::Humidity), notes = int(Field::Notes);
        QTest::newRow("all empty") << -1 << "" << true;
        QTest::newRow("winding temperature") << winding << "155" << true;
        QTest::newRow("winding temperature too high") << winding << "251" << false;
        QTest::newRow("ambient below zero") << ambient << "-12.5" << true;
        QTest::newRow("ambient only a sign") << ambient << "-" << false;
        QTest::newRow("humidity 100") << humidity << "100" << true;
        QTest::newRow("humidity over 100") << humidity << "100.5" << false;
        QTest::newRow("notes at the limit") << notes << QString(2000, 'n') << true;
        QTest::newRow("notes too long") << notes << QString(2001, 'n') << false;
    }

    void dialog()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        ReportDialog d;
        auto *winding = WindowProbe::Details::field<QComboBox>(&d, Field::Winding);
        QCOMPARE(winding->count(), 4);
        QCOMPARE(winding->itemText(1), QStringLiteral("before 1970: kV + 1 MΩ"));
        QCOMPARE(winding->itemText(2), QStringLiteral("form-wound from 1970, DC armature: 100 MΩ"));
        QCOMPARE(winding->itemText(3), QStringLiteral("random-wound, form-wound below 1 kV: 5 MΩ"));
        auto *rated = WindowProbe::Details::field<QDoubleSpinBox>(&d, Field::RatedKv);
        // Goes through the four windings and expects the rated voltage to be enabled at index 1,
        // the one whose limit is computed from the kilovolts.
        for (int i = 0; i < 4; ++i) {
            winding->setCurrentIndex(i);
            QCOMPARE(rated->isEnabled(), i == 1);
        }
        // For -1 this is null, and qobject_cast turns null into null, so neither branch below runs
        // and the dialog keeps its initial values.
        QWidget *edited = field < 0 ? nullptr : WindowProbe::Details::field(&d, Field(field));
        // Key by key, so the line's own input checks take part as they do for a user; setText()
        // would pass a validator by.
        if (auto *line = qobject_cast<QLineEdit *>(edited))
            QTest::keyClicks(line, text);
        else if (auto *notes = qobject_cast<QPlainTextEdit *>(edited))
            notes->setPlainText(text);
        QCOMPARE(okButton(&d)->isEnabled(), ok);
        // The dialog is not shown in this test, so isVisible() would be false in any case.
        // isVisibleTo() tells whether the label would appear if the dialog did.
        QCOMPARE(WindowProbe::Details::problem(&d)->isVisibleTo(&d), !ok);
        const ReportDetails details = d.details();
        // The values not edited must stay missing; an empty line read as 0 would put a measurement
        // into the report that nobody made.
        QVERIFY(!details.ambientTemperature || field == int(Field::AmbientTemperature));
        QVERIFY(!details.relativeHumidity || field == int(Field::Humidity));
        QVERIFY(!details.windingTemperature || field == int(Field::WindingTemperature));
        if (ok && field == int(Field::AmbientTemperature))
            QCOMPARE(*details.ambientTemperature, -12.5);
    }

    // The writer's thread: the progress shows once the work has run for a
    // moment and cancels it; a destroyed job waits for its work.
    void jobOutcome_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("error");
        QTest::addColumn<ReportJob::Outcome>("outcome");
        QTest::newRow("written") << true << "" << ReportJob::Outcome::Written;
        QTest::newRow("failed") << false << "No space left on device" << ReportJob::Outcome::Failed;
    }

    void jobOutcome()
    {
        QFETCH(bool, written);
        QFETCH(QString, error);
        QFETCH(ReportJob::Outcome, outcome);
        // Set on the worker's thread and read here after finished() has arrived, so the two
        // accesses do not overlap.
        QThread *workThread = nullptr;
        ReportJob job(
            [&](const TestReport::Progress &progress, QString *why) {
                workThread = QThread::currentThread();
                progress(1, 1);
                *why = error;
                return written;
            },
            "Writing", window.w.get());
        QSignalSpy finished(&job, &ReportJob::finished);
        job.start();
        QVERIFY(job.isRunning());
        // The work may return almost at once, yet wait() counts signals sent while it waits. The
        // test thus relies on finished() being delivered through the event loop and not during
        // start().
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().at(0).value<ReportJob::Outcome>(), outcome);
        QCOMPARE(finished.first().at(1).toString(), error);
        QVERIFY(workThread && workThread != QThread::currentThread());
        QVERIFY(!job.isRunning());
        QVERIFY(!job.progressDialog());
    }

    void jobProgressCancels()
    {
        std::atomic<qint64> calls { 0 };
        ReportJob job(
            [&calls](const TestReport::Progress &progress, QString *) {
                // The loop has no end of its own: the job can end here solely because progress()
                // returns false after the cancel. The remainder keeps the value at 999 or less,
                // since a progress dialog that reaches its maximum resets itself.
                for (qint64 i = 0;; ++i) {
                    ++calls;
                    if (!progress(i % 1000, 1000))
                        return false;
                    QThread::msleep(2);
                }
            },
            "Writing the test report...", window.w.get());
        QSignalSpy finished(&job, &ReportJob::finished);
        job.start();
        QVERIFY(!job.progressDialog()); // not before the event loop has run for a moment
        QTRY_VERIFY_WITH_TIMEOUT(job.progressDialog() && job.progressDialog()->isVisible(), 30000);
        QProgressDialog *progress = job.progressDialog();
        QCOMPARE(progress->windowModality(), Qt::WindowModal);
        QCOMPARE(progress->parentWidget(), window.w.get());
        QCOMPARE(progress->labelText(), QStringLiteral("Writing the test report..."));
        // Shows that the counts reported on the worker's thread reach the dialog on this one.
        QTRY_VERIFY(progress->value() > 0);
        QVERIFY(finished.isEmpty());
        // The button of a QProgressDialog is its cancel button, found by type because the dialog
        // has no accessor for it.
        progress->findChild<QPushButton *>()->click();
        QVERIFY(finished.wait(30000));
        // The work returns false here just as it does in the failed row of jobOutcome(); the job
        // must tell a cancel from a failure.
        QCOMPARE(finished.first().at(0).value<ReportJob::Outcome>(), ReportJob::Outcome::Cancelled);
        QVERIFY(!job.progressDialog());
    }

    void jobDestroyedWhileWorking()
    {
        // Atomic because the worker sets it and this thread reads it; declared outside the block
        // so that it outlives the job.
        std::atomic<bool> returned { false };
        bool finished = false;
        {
            ReportJob job(
                [&returned](const TestReport::Progress &progress, QString *) {
                    // Runs until progress() says stop, so the job's destructor has to ask for that
                    // before it waits, or the test would hang.
                    while (progress(0, 0))
                        QThread::msleep(1);
                    returned = true;
                    return false;
                },
                "Writing", window.w.get());
            connect(&job, &ReportJob::finished, [&finished] { finished = true; });
            job.start();
            // Gives the thread time to enter the loop, so the job is destroyed in the middle of
            // its work.
            QTest::qWait(20);
        }
        QVERIFY(returned);
        // A finished() still queued would be delivered now; a destroyed job must not report an end
        // to anyone.
        QCoreApplication::processEvents();
        QVERIFY(!finished);
    }
};

// The class is declared in a source file, so the meta-object code made for it is included below;
// Qt Test finds the private slots through it.
QTEST_MAIN(TestReportFlow)
#include "tst_report.moc"

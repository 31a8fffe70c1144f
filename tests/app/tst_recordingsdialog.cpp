/*
 * Drives the Recordings dialog through its widgets and compares the outcome with the journal file,
 * read through a separate JournalReader. Most tests write one or two recordings, open the dialog,
 * wait until it has listed them, then rename, remove, export or open one. The dialog reports the
 * end of its work by signals, so a spy has to exist before the step that starts the work. Message
 * boxes and file dialogs are answered by a ModalWatcher, which likewise has to be in place first.
 * The last test goes through the real window instead of a dialog made by the test.
 */
#include "datamodel.h"
#include "datamodelvolt.h"
#include "datetimetext.h"
#include "exportfixtures.h"
#include "journalfixtures.h"
#include "journallocation.h"
#include "journalreader.h"
#include "journalwriter.h"
#include "readings.h"
#include "recordinglistmodel.h"
#include "recordingsdialog.h"
#include "tableexport.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

// Counts the queued calls delivered to an object.
class MetaCallCounter : public QObject
{
public:
    int count = 0;
    // Returns false so that the watched object still receives the event; returning true would
    // swallow the very call being waited for. The type is all that is looked at, so a queued call
    // of any method counts.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

// The Recordings dialog over a real journal file: its list, naming, removal,
// export and the request to open one; and its place in the window.
class TestRecordingsDialog : public QObject
{
    Q_OBJECT

private:
    using Dialog = WindowProbe::Recordings;

    // A new folder for each test and each data row, set up in init(). The path below points into
    // it, except in windowAction(), which switches to the window's own journal.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;

    // A finished recording named "Motor 3": two live resistance readings,
    // one from the meter's memory, one voltage reading.
    static QVector<DmmData *> motorReadings()
    {
        // The caller owns these objects: writeMotor() deletes them after appending, and
        // exportOne() hands them to a table or deletes them. The order matters, as the list shows
        // the first and the last value.
        QVector<DmmData *> r { Readings::liveResistance("12.5"), Readings::storedResistance("0.98"),
                               Readings::voltage("230.1"), Readings::liveResistance("13.0", "G", 3) };
        for (int i = 0; i < r.size(); ++i)
            r[i]->setTimeStamp(Readings::at(10, 0, i));
        return r;
    }

    // Returns the session's id, or an empty string when the journal could not be flushed. The name
    // is given while the session is open, and the writer is gone on return, so the dialog meets a
    // file nobody is writing.
    QString writeMotor()
    {
        JournalWriter w(path);
        const QString session = w.startSession();
        w.nameSession(QStringLiteral("Motor 3"));
        const QVector<DmmData *> readings = motorReadings();
        for (DmmData *d : readings) {
            w.append(*d);
            delete d;
        }
        // This is what makes the list say "Yes" under Closed; writeCrashed() leaves it out and
        // gets "No (not closed properly)".
        w.endSession();
        if (!JournalFixtures::flushed(w))
            return QString();
        return session;
    }

    // A recording not closed properly: three live readings, the first two
    // cleared by Delete.
    QString writeCrashed()
    {
        JournalWriter w(path);
        const QString session = w.startSession();
        for (const char *text : { "1.00", "2.00", "3.00" }) {
            std::unique_ptr<DmmData> d(Readings::liveResistance(QLatin1String(text)));
            w.append(*d);
            // Clears what has been recorded so far, 1.00 and 2.00. The reading 3.00 comes
            // afterwards and is the only one kept.
            if (QLatin1String(text) == QLatin1String("2.00"))
                w.markCleared();
        }
        if (!JournalFixtures::flushed(w))
            return QString();
        return session;
    }

    static bool waitFor(QObject *dialog, const char *signal)
    {
        QSignalSpy spy(dialog, signal);
        return spy.wait(30000);
    }

    // Returns the dialog only once its list has been read, or null after 30 seconds, which is why
    // callers check the pointer first. The spy is connected before show(), so the signal cannot be
    // missed. Without an argument the dialog gets an empty function for the question whether the
    // tables hold rows.
    std::unique_ptr<RecordingsDialog> openDialog(std::function<bool()> tablesHoldRows = {})
    {
        auto d = std::make_unique<RecordingsDialog>(path, std::move(tablesHoldRows));
        QSignalSpy listed(d.get(), &RecordingsDialog::listed);
        d->show();
        if (!listed.wait(30000))
            return nullptr;
        return d;
    }

    static void select(RecordingsDialog *d, const QString &session)
    {
        // The row is looked up by session id, because the list puts the newest recording first and
        // a fixed number would depend on the order of writing.
        const int row = d->model()->rowOf(session);
        QVERIFY(row >= 0);
        Dialog::list(d)->selectRow(row);
    }

    static QString text(const RecordingListModel *m, int row, int column)
    {
        return m->index(row, column).data().toString();
    }

    // The flags for a session closed in order and for a live one keep their defaults; the rows
    // that need them set them afterwards.
    static SessionSummary summary(const QString &name, const QDateTime &start, const QDateTime &end)
    {
        SessionSummary s;
        s.session = QStringLiteral("0c1d");
        s.name = name;
        s.start = start;
        s.end = end;
        return s;
    }

    // A cell of the read-back file or of the table as text: numbers as
    // QString::number writes them.
    static QString cellText(const QJsonValue &cell)
    {
        // A cell arrives either as a plain value or as an object with the value under "v"; both
        // end as the same text. A number 13.0 becomes "13", in the file as in the table.
        const QJsonValue v = cell.isObject() ? cell.toObject().value("v") : cell;
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    }
    static QString cellText(const QVariant &v)
    {
        // Whole numbers take the same way through double as fractions do, since JSON has one
        // number type and would otherwise differ from an int in the table.
        return v.userType() == QMetaType::Double || v.userType() == QMetaType::Int ? QString::number(v.toDouble())
                                                                                     : v.toString();
    }

private slots:
    // Registers the compiled-in resources once, before the first test; windowAction() later
    // expects the action to have an icon.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    // Runs before each test and each data row. Only the folder is made, not the journal, so a test
    // that writes nothing meets a missing file.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        path = dir->filePath(QStringLiteral("recordings.sqlite"));
    }

    // Deletes the folder with the journal in it. The test's local dialog, readers and writers are
    // already destroyed at this point.
    void cleanup() { dir.reset(); }

    void formatting_data()
    {
        QTest::addColumn<SessionSummary>("session");
        QTest::addColumn<QStringList>("texts"); // name, start, end, duration, ended

        // A start with a fixed offset of one hour keeps the expected texts the same on machines in
        // other time zones.
        const QDateTime start(QDate(2024, 3, 1), QTime(9, 58, 7), Qt::OffsetFromUTC, 3600);
        // 3723 seconds are 1 hour, 2 minutes and 3 seconds, hence "1:02:03" and an end at
        // 11:00:10.
        SessionSummary closed = summary("Pump A", start, start.addSecs(3723));
        closed.endedInOrder = true;
        QTest::newRow("named, closed") << closed
                                       << QStringList { "Pump A", "2024-03-01 09:58:07", "2024-03-01 11:00:10",
                                                        "1:02:03", "Yes" };
        SessionSummary crashed = summary(QString(), start, start.addSecs(5));
        QTest::newRow("not closed") << crashed
                                    << QStringList { "", "2024-03-01 09:58:07", "2024-03-01 09:58:12", "0:00:05",
                                                     "No (not closed properly)" };
        // Past a full day the days are split off: 2 days and 11045 seconds give "2 d 3:04:05". The
        // live flag replaces the words about closing.
        SessionSummary live = summary(QString(), start, start.addSecs(2 * 86400 + 3 * 3600 + 4 * 60 + 5));
        live.live = true;
        QTest::newRow("recording now, days") << live
                                             << QStringList { "", "2024-03-01 09:58:07", "2024-03-03 13:02:12",
                                                              "2 d 3:04:05", "Recording now" };
        // An end before the start gives no duration text rather than a negative one; both times
        // are still shown as they are.
        QTest::newRow("clock set back") << summary("x", start, start.addSecs(-60))
                                        << QStringList { "x", "2024-03-01 09:58:07", "2024-03-01 09:57:07", "",
                                                         "No (not closed properly)" };
    }

    void formatting()
    {
        QFETCH(SessionSummary, session);
        QFETCH(QStringList, texts);
        RecordingListModel m;
        m.setSessions({ session });
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.columnCount(), int(RecordingListModel::ColumnCount));
        using C = RecordingListModel;
        QCOMPARE(QStringList({ text(&m, 0, C::NameColumn), text(&m, 0, C::StartColumn), text(&m, 0, C::EndColumn),
                               text(&m, 0, C::DurationColumn), text(&m, 0, C::EndedColumn) }),
                 texts);
        // A summary without readings has no first value, and the cell stays empty.
        QCOMPARE(text(&m, 0, C::FirstColumn), QString());
        QVERIFY(m.flags(m.index(0, C::NameColumn)) & Qt::ItemIsEditable);
        QVERIFY(!(m.flags(m.index(0, C::StartColumn)) & Qt::ItemIsEditable));
    }

    void listsTheJournal()
    {
        // The two recordings are written between these moments, with one second to spare on either
        // side, as the list shows whole seconds only.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const QString motor = writeMotor();
        const QString crashed = writeCrashed();
        QVERIFY(!motor.isEmpty() && !crashed.isEmpty());
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        auto d = openDialog();
        QVERIFY(d);
        const RecordingListModel *m = d->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->rowOf(crashed), 0); // the newest first
        QCOMPARE(m->rowOf(motor), 1);

        using C = RecordingListModel;
        QStringList headers;
        for (int c = 0; c < C::ColumnCount; ++c)
            headers << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({ "Name", "Start", "End", "Duration", "Resistance", "Stored", "Voltage",
                                        "Cleared", "First value", "Last value", "Closed" }));

        // Start, end and duration are left out here, because they change with each run; they are
        // checked separately below.
        const auto row = [&](int r) {
            QStringList t;
            for (int c : { C::NameColumn, C::ResistanceColumn, C::StoredColumn, C::VoltageColumn, C::ClearedColumn,
                           C::FirstColumn, C::LastColumn, C::EndedColumn })
                t << text(m, r, c);
            return t;
        };
        // The counts follow motorReadings(): two live resistances, one stored, one voltage, none
        // cleared. The last value keeps its own unit, GΩ, beside MΩ for the first.
        QCOMPARE(row(1), QStringList({ "Motor 3", "2", "1", "1", "0", "12.5 MΩ", "13.0 GΩ", "Yes" }));
        // Cleared readings still count: all three are in the resistance column, and the first
        // value is 1.00, which was cleared.
        QCOMPARE(row(0), QStringList({ "", "3", "0", "0", "2", "1.00 MΩ", "3.00 MΩ", "No (not closed properly)" }));

        for (int r : { 0, 1 }) {
            const QDateTime start = QDateTime::fromString(text(m, r, C::StartColumn), "yyyy-MM-dd hh:mm:ss");
            const QDateTime end = QDateTime::fromString(text(m, r, C::EndColumn), "yyyy-MM-dd hh:mm:ss");
            // The cell text has lost its milliseconds, so the lower bound is cut to the full
            // second as well before the two are compared.
            QVERIFY2(start >= before.addMSecs(-before.time().msec()) && start <= end && end <= after,
                     qPrintable(text(m, r, C::StartColumn) + " " + text(m, r, C::EndColumn)));
            QVERIFY(!text(m, r, C::DurationColumn).isEmpty());
        }
        QCOMPARE(Dialog::status(d.get())->text(), QString());
    }

    void emptyOrMissingJournal()
    {
        auto d = openDialog();
        QVERIFY(d);
        QCOMPARE(d->model()->rowCount(), 0);
        QCOMPARE(Dialog::status(d.get())->text(), QStringLiteral("No recordings are kept yet."));
        // With no recording in the list there is nothing to act on, so both buttons have to be
        // off.
        QVERIFY(!Dialog::openButton(d.get())->isEnabled());
        QVERIFY(!Dialog::removeButton(d.get())->isEnabled());
        QVERIFY(!QFile::exists(path)); // a reader creates nothing
    }

    // A file at the journal's place that is no journal: the dialog says so,
    // and leaves the file as it was.
    void unreadableJournal()
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A run of the letter x is not how an SQLite file begins, so reading it must fail. The
        // size compared at the end shows that the attempt did not rewrite or replace the file.
        f.write(QByteArray(8192, 'x'));
        f.close();
        auto d = openDialog();
        QVERIFY(d);
        QCOMPARE(d->model()->rowCount(), 0);
        const QString status = Dialog::status(d.get())->text();
        QVERIFY2(status.startsWith("The recordings cannot be read: "), qPrintable(status));
        QCOMPARE(QFileInfo(path).size(), 8192);
    }

    void rename()
    {
        const QString motor = writeMotor();
        const QString crashed = writeCrashed();
        auto d = openDialog();
        QVERIFY(d);
        RecordingListModel *m = d->model();
        QSignalSpy done(d.get(), &RecordingsDialog::workDone);
        // What the view's editor does once the user has typed the name.
        QVERIFY(m->setData(m->index(m->rowOf(crashed), RecordingListModel::NameColumn), "  Cable 7, phase L2 "));
        QVERIFY(done.wait(30000));
        QCOMPARE(text(m, m->rowOf(crashed), RecordingListModel::NameColumn), QStringLiteral("Cable 7, phase L2"));

        // A reader of its own shows that the name reached the file and not just the list, and that
        // the other recording kept its name.
        JournalReader reader(path);
        QCOMPARE(reader.summary(crashed).name, QStringLiteral("Cable 7, phase L2"));
        QCOMPARE(reader.summary(motor).name, QStringLiteral("Motor 3"));
    }

    // A recording removed meanwhile (by another copy, say) cannot be named:
    // the dialog says why.
    void renameGone()
    {
        const QString motor = writeMotor();
        auto d = openDialog();
        QVERIFY(d);
        // Done after the dialog has read its list, so the row is still shown and can be edited
        // although the file no longer has the recording.
        QVERIFY(JournalReader(path).removeSession(motor));
        ModalWatcher watcher;
        QSignalSpy done(d.get(), &RecordingsDialog::workDone);
        RecordingListModel *m = d->model();
        QVERIFY(m->setData(m->index(m->rowOf(motor), RecordingListModel::NameColumn), "Pump"));
        QVERIFY(done.wait(30000));
        QCOMPARE(watcher.messages.size(), 1);
        QCOMPARE(watcher.messages.first().text,
                 QStringLiteral("The recording could not be named.\nThe recording is no longer there."));
        QCOMPARE(watcher.messages.first().icon, QMessageBox::Warning);
        // After the failure the row is still there with its old name: the list does not keep a
        // name that was not stored.
        QCOMPARE(text(m, m->rowOf(motor), RecordingListModel::NameColumn), QStringLiteral("Motor 3"));
    }

    void remove_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("yes") << int(QMessageBox::Yes);
    }

    void remove()
    {
        QFETCH(int, answer);
        const QString motor = writeMotor();
        const QString crashed = writeCrashed();
        auto d = openDialog();
        QVERIFY(d);
        select(d.get(), motor);

        ModalWatcher watcher;
        watcher.setMessageAnswer(QMessageBox::StandardButton(answer));
        QSignalSpy done(d.get(), &RecordingsDialog::workDone);
        // The question is asked and answered within the click, so the message can be checked at
        // once; the removal itself goes on and is waited for below.
        Dialog::removeButton(d.get())->click();
        QCOMPARE(watcher.messages.size(), 1);
        // The number covers readings of every kind: two live resistances, one stored and one
        // voltage make 4.
        QCOMPARE(watcher.messages.first().text,
                 QStringLiteral("Remove the recording \"Motor 3\" and its 4 readings from the disk?\n"
                                "It cannot be brought back."));
        QCOMPARE(watcher.messages.first().buttons, QMessageBox::Yes | QMessageBox::No);

        // After No no work is started and no signal would come, so only Yes waits. The checks that
        // follow are the same for both answers, with the expected result turned round.
        const bool removed = answer == QMessageBox::Yes;
        if (removed)
            QVERIFY(done.wait(30000));
        QCOMPARE(d->model()->rowOf(motor) < 0, removed);
        QCOMPARE(d->model()->rowOf(crashed) >= 0, true);
        JournalReader reader(path);
        QCOMPARE(reader.summary(motor).isNull(), removed);
        QVERIFY(!reader.summary(crashed).isNull());
        QCOMPARE(reader.readings(motor, true).size(), removed ? 0 : 4);
        // Still just the question: the removal brought no further message.
        QCOMPARE(watcher.messages.size(), 1);
    }

    // The recording being made cannot be removed (nor opened): the dialog
    // says so and asks nothing.
    void recordingNowIsKept()
    {
        // This writer stays alive to the end of the test and the session is not ended, which is
        // why the list says "Recording now". In writeCrashed() the writer is gone, and the same
        // lack of an end reads as not closed properly.
        JournalWriter live(path);
        const QString session = live.startSession();
        std::unique_ptr<DmmData> d0(Readings::liveResistance("5.00"));
        live.append(*d0);
        QVERIFY(JournalFixtures::flushed(live));

        auto d = openDialog();
        QVERIFY(d);
        QCOMPARE(text(d->model(), 0, RecordingListModel::EndedColumn), QStringLiteral("Recording now"));
        select(d.get(), session);
        QSignalSpy opened(d.get(), &RecordingsDialog::openRequested);
        ModalWatcher watcher;
        // Yes is the answer that would let a removal or an opening go ahead. Should the dialog ask
        // after all, the checks of the messages and of the file below would fail.
        watcher.setMessageAnswer(QMessageBox::Yes);
        Dialog::removeButton(d.get())->click();
        Dialog::openButton(d.get())->click();
        QCOMPARE(watcher.messages.size(), 2);
        // The recording has no name, so the message identifies it by its start, read here from the
        // file.
        QCOMPARE(watcher.messages.at(0).text,
                 QStringLiteral("The recording started %1 is being made now and cannot be removed.")
                     .arg(DateTimeText::dateTime(JournalReader(path).summary(session).start)));
        QVERIFY(watcher.messages.at(1).text.endsWith(" is being made now and cannot be opened."));
        QCOMPARE(opened.count(), 0);
        QCOMPARE(JournalReader(path).readings(session, true).size(), 1);
    }

    void exportOne_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("voltage");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<bool>("includeCleared");
        QTest::addColumn<int>("rows");

        for (const char *format : { "csv", "xlsx" }) {
            const QString filter = QLatin1String(format) == QLatin1String("csv") ? "CSV File(*.csv)"
                                                                                 : "Excel File(*.xlsx)";
            // The row counts follow from the two recordings: "Motor 3" has three resistances, the
            // stored one included, and one voltage. The other has one kept reading, 3.00, and
            // three with the cleared ones.
            QTest::addRow("%s resistance", format) << format << filter << false << false << false << 3;
            QTest::addRow("%s voltage", format) << format << filter << true << false << false << 1;
            QTest::addRow("%s kept readings", format) << format << filter << false << true << false << 1;
            QTest::addRow("%s with cleared", format) << format << filter << false << true << true << 3;
        }
    }

    // The file read back by Python's csv and openpyxl holds what the tables
    // showed of the same readings.
    void exportOne()
    {
        QFETCH(QString, format);
        QFETCH(QString, filter);
        QFETCH(bool, voltage);
        QFETCH(bool, crashed);
        QFETCH(bool, includeCleared);
        QFETCH(int, rows);

        const QString motor = writeMotor();
        const QString other = writeCrashed();
        auto d = openDialog();
        QVERIFY(d);
        select(d.get(), crashed ? other : motor);
        Dialog::includeCleared(d.get())->setChecked(includeCleared);

        // The oracle: a table of the readings as recorded.
        std::unique_ptr<RecordTableModel> table;
        if (voltage)
            table = std::make_unique<DataModelVolt>();
        else
            table = std::make_unique<DataModel>();
        if (crashed) {
            for (const char *t : { "1.00", "2.00", "3.00" }) {
                // No time stamp is set here, just as in writeCrashed(), so the rows can be
                // compared in all their columns.
                if (includeCleared || QLatin1String(t) == QLatin1String("3.00"))
                    table->appendRecord(Readings::liveResistance(QLatin1String(t)));
            }
        } else {
            for (DmmData *r : motorReadings()) {
                // A table takes over the reading appended to it; those of the other kind have no
                // owner and are deleted here. The stamps come from motorReadings() again and so
                // equal the recorded ones.
                if ((r->readingKind() == DmmData::Voltage) == voltage)
                    table->appendRecord(r);
                else
                    delete r;
            }
        }
        // Checks the expected table itself first, so that a mistake in building it is not taken
        // for a mistake in the export.
        QCOMPARE(table->rowCount(), rows);

        const QString file = dir->filePath("export." + format);
        ModalWatcher watcher;
        // The chosen name has no suffix, yet the file is read back as export.csv or export.xlsx:
        // the suffix has to come from the selected filter.
        watcher.setFileAnswer(dir->filePath("export"), filter);
        QSignalSpy done(d.get(), &RecordingsDialog::workDone);
        Dialog::exportAction(d.get(), voltage ? 1 : 0)->trigger();
        // The signal may already have come during trigger(), and wait() would then sit waiting for
        // a second one until the time ran out. Hence the count is looked at first.
        QVERIFY(done.count() > 0 || done.wait(30000));
        QCOMPARE(watcher.fileDialogs.size(), 1);
        QCOMPARE(watcher.messages.size(), 1);
        QCOMPARE(watcher.messages.first().text, QStringLiteral("The datas is exported successfully."));

        QString error;
        const QJsonObject back = readBack(format, file, &error);
        QVERIFY2(!back.isEmpty(), qPrintable(error));
        const QJsonArray fileRows = back.value("rows").toArray();
        // One more than the readings, for the header row. File row r therefore belongs to table
        // row r - 1 in the loop below.
        QCOMPARE(fileRows.size(), rows + 1);
        const QStringList headers = voltage ? voltageExportHeaders() : resistanceExportHeaders();
        for (int r = 0; r <= rows; ++r) {
            const QJsonArray cells = fileRows.at(r).toArray();
            QStringList got, want;
            for (int c = 0; c < headers.size(); ++c) {
                got << cellText(cells.at(c));
                want << (r == 0 ? headers.at(c) : cellText(table->index(r - 1, c).data()));
            }
            QCOMPARE(got, want);
        }
    }

    void open_data()
    {
        QTest::addColumn<bool>("tablesHoldRows");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("includeCleared");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("opened");

        // The answer No would stop the opening if a question came, so success here also shows that
        // empty tables bring none.
        QTest::newRow("empty tables") << false << int(QMessageBox::No) << false << 0 << true;
        QTest::newRow("empty tables, with cleared") << false << int(QMessageBox::No) << true << 0 << true;
        QTest::newRow("tables hold rows, no") << true << int(QMessageBox::No) << false << 1 << false;
        QTest::newRow("tables hold rows, yes") << true << int(QMessageBox::Yes) << true << 1 << true;
    }

    void open()
    {
        QFETCH(bool, tablesHoldRows);
        QFETCH(int, answer);
        QFETCH(bool, includeCleared);
        QFETCH(int, questions);
        QFETCH(bool, opened);

        const QString motor = writeMotor();
        auto d = openDialog([tablesHoldRows] { return tablesHoldRows; });
        QVERIFY(d);
        select(d.get(), motor);
        Dialog::includeCleared(d.get())->setChecked(includeCleared);
        QSignalSpy spy(d.get(), &RecordingsDialog::openRequested);
        ModalWatcher watcher;
        watcher.setMessageAnswer(QMessageBox::StandardButton(answer));
        Dialog::openButton(d.get())->click();
        QCOMPARE(watcher.messages.size(), questions);
        if (questions > 0)
            QCOMPARE(watcher.messages.first().text,
                     QStringLiteral("The tables hold readings. Open the recording \"Motor 3\" in their place?\n"
                                    "The current recording is closed and kept in Recordings."));
        // The request is sent within the click, so no waiting is needed; after No there must be
        // none at all.
        QCOMPARE(spy.count(), opened ? 1 : 0);
        if (opened) {
            // The signal carries the session id and the state of the check box, which the receiver
            // needs to know whether cleared readings are wanted.
            QCOMPARE(spy.first().at(0).toString(), motor);
            QCOMPARE(spy.first().at(1).toBool(), includeCleared);
            // The dialog closes itself once the request is out; after No it stays open, so that
            // another recording can be chosen.
            QVERIFY(!d->isVisible());
        } else {
            QVERIFY(d->isVisible());
        }
    }

    // The window's Recordings action: after Delete and Export on the Record
    // dock's tool bar, it lists the window's journal and hands the recording
    // chosen to the window's openRecording().
    void windowAction()
    {
        WindowFixture window;
        QVERIFY2(window.load(), WindowFixture::noDriver);
        window.plugIn();
        // The window looks for its journal at this place and not in the test's folder, so
        // writeMotor() is pointed there.
        path = JournalLocation::databasePath();
        for (const QString &f : { path, path + "-wal", path + "-shm" })
            QFile::remove(f);
        const QString motor = writeMotor();

        Widget &w = *window.open();
        const WindowProbe probe = window.probe();
        QToolBar *bar = probe.bar(WindowProbe::Bar::Record);
        QAction *action = probe.action(WindowProbe::Action::Recordings);
        QVERIFY(action);
        QCOMPARE(bar->actions().indexOf(action), 2);
        QCOMPARE(action->text(), QStringLiteral("Recordings"));
        QVERIFY(!action->icon().isNull());

        action->trigger();
        // The action creates the dialog as a child of the window and returns while it is open,
        // which is how the test can go on and find it.
        auto *d = w.findChild<RecordingsDialog *>();
        QVERIFY(d);
        QVERIFY(d->isModal());
        // The dialog is already running when the test gets hold of it, so its listed signal may be
        // over; the row count is polled instead.
        QTRY_COMPARE_WITH_TIMEOUT(d->model()->rowCount(), 1, 30000);
        select(d, motor);
        QSignalSpy spy(d, &RecordingsDialog::openRequested);
        ModalWatcher watcher;
        // The request reaches the window as a queued call (of openRecording(),
        // once the dialog has closed).
        MetaCallCounter calls;
        // Installed just before the click, so that queued calls from opening the window or filling
        // the list are not counted.
        w.installEventFilter(&calls);
        Dialog::openButton(d)->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toString(), motor);
        QCOMPARE(spy.first().at(1).toBool(), false);
        QVERIFY(watcher.messages.isEmpty()); // the tables were empty
        // From here on d points to a deleted object and must not be used; the spy's records were
        // read before.
        QTRY_VERIFY(!w.findChild<RecordingsDialog *>()); // closed and gone
        QTRY_VERIFY(calls.count > 0);
    }
};

// Builds a main function with a QApplication, which the widgets in these tests cannot do without.
QTEST_MAIN(TestRecordingsDialog)
#include "tst_recordingsdialog.moc"

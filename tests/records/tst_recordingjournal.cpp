#include "chartline.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "journallocation.h"
#include "journalreader.h"
#include "journalstatus.h"
#include "journalwriter.h"
#include "readings.h"
#include "restorequestion.h"
#include "sessionsummary.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QtTest>

#include <sys/resource.h>

#include <memory>

// What the window keeps in the journal: every recorded row, the sessions
// Delete and Close make, a recording not closed properly offered back, and
// one reopened.
class TestRecordingJournal : public QObject
{
    Q_OBJECT

private:
    WindowFixture window;
    ITestControl *driver = nullptr;

    static QString path() { return JournalLocation::databasePath(); }

    QStringList values(int page) const { return window.probe().values(page); }

    static QStringList texts(const QVector<ReadingRow> &rows)
    {
        QStringList out;
        for (const ReadingRow &r : rows)
            out << r.valueText + (r.cleared ? "*" : "");
        return out;
    }

    void makeWindow() { window.open({ false, 500, 1000, true }); }

    // Writes a session that was not closed properly, as a killed copy leaves it.
    static QString crashedSession(const QStringList &values)
    {
        JournalWriter writer(path());
        const QString session = writer.startSession();
        for (const QString &v : values) {
            std::unique_ptr<DmmData> d(Readings::liveResistance(v));
            writer.append(*d);
        }
        return session;
    }

    void deleteShown(int page) { window.probe().deletePage(page, QMessageBox::Yes); }

    // The status bar's permanent notice that the recording is not being
    // saved; null when none is shown.
    QLabel *notSavedNotice() const
    {
        for (QLabel *label : window.w->statusBar()->findChildren<QLabel *>())
            if (label->isVisible() && label->text().startsWith("The recording is not being saved"))
                return label;
        return nullptr;
    }

    // The value texts of the only session in the file, in recording order,
    // read without the journal's own classes.
    static QStringList valuesInFile()
    {
        QStringList out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "oracle");
            db.setDatabaseName(path());
            if (db.open()) {
                QSqlQuery q("SELECT r.value_text FROM readings r JOIN sessions s ON s.id = r.session"
                            " ORDER BY s.id, r.seq", db);
                while (q.next())
                    out << q.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase("oracle");
        return out;
    }

private slots:
    // The start-up question names the recording when it has a name.
    void restoreQuestionText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no name") << QString() << "The last recording (started 2026-03-04 05:06:07, 3 readings) "
                                                 "was not closed properly. Restore it?";
        QTest::newRow("blank name") << "  " << "The last recording (started 2026-03-04 05:06:07, 3 readings) "
                                               "was not closed properly. Restore it?";
        QTest::newRow("named") << " Motor 3 " << "The last recording \"Motor 3\" (started 2026-03-04 05:06:07, "
                                                 "3 readings) was not closed properly. Restore it?";
    }
    void restoreQuestionText()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        SessionSummary summary;
        summary.session = QStringLiteral("a");
        summary.name = name;
        summary.start = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        summary.resistanceRows = 4;
        summary.clearedRows = 1;
        QCOMPARE(restoreQuestion(summary), expected);
    }

    void initTestCase()
    {
        QVERIFY2(window.load(), WindowFixture::noDriver);
        Readings::applyTestLocale();
        driver = window.driver;
    }

    void init()
    {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path() + QLatin1String(suffix));
        QDir(path() + ".locks").removeRecursively();
        window.plugIn();
    }

    void cleanup() { window.close(); }

    // The journal's file meets the file size limit while readings come:
    // the status bar says for good that the recording is not being saved
    // and why, recording goes on, and once the file can grow again every
    // reading is in it, in order, and the notice is gone.
    void diskFailureNotice()
    {
        makeWindow();
        auto *journal = window.w->findChild<JournalWriter *>();
        QVERIFY(journal);
        QStringList recorded;
        const auto record = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                recorded << QString::number(1 + i / 100.0, 'f', 2);
                driver->emitDisplay(Readings::liveResistance(recorded.last()));
            }
        };
        record(0, 20);
        QSignalSpy flushed(journal, &JournalWriter::flushed);
        journal->flush();
        QVERIFY(flushed.wait(60000));
        QVERIFY(flushed.takeFirst().first().toBool());
        QVERIFY(!notSavedNotice());

        rlimit saved {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit none = saved;
        none.rlim_cur = 0;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &none), 0);
        record(20, 600);
        const bool shown = QTest::qWaitFor([&] { return notSavedNotice() != nullptr; }, 60000);
        const QString notice = shown ? notSavedNotice()->text() : QString();
        record(600, 650); // kept in memory meanwhile
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QVERIFY(shown);
        QCOMPARE(notice, journal->status().text());
        QVERIFY2(notice.contains(JournalStatus::problemText(journal->status().problem)) && notice.endsWith(": " +
                     JournalStatus::problemText(journal->status().problem) + "."), qPrintable(notice));
        QCOMPARE(window.probe().values(0).size(), 650);

        record(650, 700);
        QTRY_VERIFY_WITH_TIMEOUT(!notSavedNotice(), 60000);
        journal->flush();
        QVERIFY(flushed.wait(60000));
        QVERIFY(flushed.takeLast().first().toBool());
        QCOMPARE(valuesInFile(), recorded);
    }

    // Live, stored and voltage rows in recording order; Delete marks a
    // table's rows cleared, and empties both starts a new session; Close
    // ends it in order.
    void rowsAndSessions()
    {
        makeWindow();
        driver->emitDisplay(Readings::liveResistance("1.00"));
        driver->emitDisplay(Readings::storedResistance("2.00"));
        driver->emitDisplay(Readings::voltage("230"));
        deleteShown(0);
        driver->emitDisplay(Readings::liveResistance("3.00"));
        deleteShown(0);
        deleteShown(1);
        driver->emitDisplay(Readings::voltage("240"));
        window.w->close();
        window.close();

        JournalReader reader(path());
        const QVector<SessionSummary> sessions = reader.sessions();
        QCOMPARE(sessions.size(), 2);
        QVERIFY(sessions.at(0).endedInOrder && sessions.at(1).endedInOrder);
        QCOMPARE(texts(reader.readings(sessions.at(1).session, true)),
                 (QStringList{"1.00*", "2.00*", "230*", "3.00*"}));
        QCOMPARE(texts(reader.readings(sessions.at(0).session, true)), QStringList{"240"});
    }

    void crashedOffered_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes);
        QTest::newRow("no") << int(QMessageBox::No);
    }

    // Yes brings the rows back and the session goes on, comparing the next
    // reading with the last restored one; No leaves it in the journal.
    void crashedOffered()
    {
        QFETCH(int, answer);
        const QString session = crashedSession({"4.00", "5.00"});
        ModalWatcher watcher;
        watcher.setMessageAnswer(QMessageBox::StandardButton(answer));
        makeWindow();
        driver->presetOptions(true, 500, 1000, true);
        // Connect at once: the link opens only after the answer, so no
        // reading is taken before it.
        driver->clearCalls();
        window.probe().trigger(WindowProbe::Action::Connect);
        QCOMPARE(watcher.messages.size(), 1);
        QCOMPARE(driver->calls().filter("open"), QStringList{"open"});
        const QString question = watcher.messages.at(0).text;
        QVERIFY2(question.startsWith("The last recording (started ")
                     && question.endsWith(", 2 readings) was not closed properly. Restore it?"),
                 qPrintable(question));
        const bool yes = answer == QMessageBox::Yes;
        if (yes)
            QTRY_COMPARE(values(0), (QStringList{"4.00", "5.00"}));
        else
            QTest::qWait(200);
        driver->emitDisplay(Readings::liveResistance("5.00"));
        driver->emitDisplay(Readings::liveResistance("6.00"));
        QCOMPARE(values(0), yes ? (QStringList{"4.00", "5.00", "6.00"}) : (QStringList{"5.00", "6.00"}));
        window.close();

        JournalReader reader(path());
        QCOMPARE(texts(reader.readings(session, true)),
                 yes ? (QStringList{"4.00", "5.00", "6.00"}) : (QStringList{"4.00", "5.00"}));
        QCOMPARE(reader.summary(session).endedInOrder, yes);
        QCOMPARE(reader.sessions().size(), yes ? 1 : 2);
    }

    void openRecording_data()
    {
        QTest::addColumn<bool>("includeCleared");
        QTest::newRow("without cleared rows") << false;
        QTest::newRow("with cleared rows") << true;
    }

    // A recording reopened ends the current one in order and goes on; with
    // the rows Delete cleared, those are in the tables and the journal as
    // any other row.
    void openRecording()
    {
        QFETCH(bool, includeCleared);
        makeWindow();
        driver->emitDisplay(Readings::liveResistance("1.00"));
        driver->emitDisplay(Readings::voltage("230"));
        deleteShown(1);
        window.w->close();
        window.close();
        JournalReader reader(path());
        const QString old = reader.sessions().value(0).session;

        makeWindow();
        driver->emitDisplay(Readings::liveResistance("7.00"));
        window.w->openRecording(old, includeCleared);
        // Taken while the recording is read back: not one of its rows.
        driver->emitDisplay(Readings::liveResistance("7.50"));
        QTRY_COMPARE(values(0), QStringList{"1.00"});
        QCOMPARE(values(1), includeCleared ? QStringList{"230"} : QStringList{});
        driver->emitDisplay(Readings::liveResistance("8.00"));
        window.close();

        // Shown again, the cleared row is no longer marked cleared.
        QCOMPARE(texts(reader.readings(old, true)),
                 (QStringList{"1.00", includeCleared ? "230" : "230*", "8.00"}));
        QStringList others;
        for (const SessionSummary &s : reader.sessions()) {
            QVERIFY(s.endedInOrder);
            if (s.session != old)
                others << texts(reader.readings(s.session, true)).join(',');
        }
        others.sort();
        QCOMPARE(others, (QStringList{"7.00", "7.50"}));
    }

    // A long recording comes back in parts; its rows and points are all
    // there, in recording order.
    void longRecordingReopened()
    {
        QStringList resistance, voltage;
        QString session;
        {
            JournalWriter writer(path());
            session = writer.startSession();
            for (int i = 0; i < 5001; ++i) {
                const QString text = QString::number(i);
                std::unique_ptr<DmmData> d(i % 7 == 3 ? Readings::voltage(text) : Readings::liveResistance(text));
                (i % 7 == 3 ? voltage : resistance) << text;
                writer.append(*d);
            }
            writer.endSession();
        }
        makeWindow();
        window.w->openRecording(session, false);
        QTRY_COMPARE_WITH_TIMEOUT(window.probe().rows(0), resistance.size(), 60000);
        QCOMPARE(values(0), resistance);
        QCOMPARE(values(1), voltage);
        QCOMPARE(window.probe().points(0), resistance.size());
        QCOMPARE(window.probe().points(1), voltage.size());
    }
};

QTEST_MAIN(TestRecordingJournal)
#include "tst_recordingjournal.moc"

#include "chartline.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "journallocation.h"
#include "journalreader.h"
#include "journalwriter.h"
#include "readings.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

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

private slots:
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

    // A recording reopened ends the current one in order and goes on.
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

        QCOMPARE(texts(reader.readings(old, true)), (QStringList{"1.00", "230*", "8.00"}));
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

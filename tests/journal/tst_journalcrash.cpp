// Another copy of the program (the journalprobe helper) records into the
// journal and is killed with SIGKILL after the journal reported readings
// committed: every committed reading is found again, in order, field for
// field, and its session is offered, but only once the copy is gone. Two
// copies writing the same file at once each keep their own session whole.

#include "journalfixtures.h"
#include "journalreader.h"
#include "journalwriter.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace JournalFixtures;

namespace {

// The helper, and what it said so far.
class Probe
{
public:
    explicit Probe(const QStringList &args)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(K5206_JOURNAL_PROBE), args);
    }

    ~Probe()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(60000);
        }
    }

    // Reads lines until `until` holds for one; false when the helper ended
    // or fell silent first.
    bool waitFor(const std::function<bool(const QString &)> &until)
    {
        for (;;) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                lines << line;
                if (line.startsWith(QLatin1String("committed ")))
                    committedRows = line.section(' ', 1, 1).toLongLong();
                if (line.startsWith(QLatin1String("session ")))
                    session = line.section(' ', 1, 1);
                if (until(line))
                    return true;
            }
            if (process.state() == QProcess::NotRunning || !process.waitForReadyRead(60000))
                return false;
        }
    }

    void kill()
    {
        process.kill(); // SIGKILL
        process.waitForFinished(60000);
    }

    QProcess process;
    QStringList lines;
    QString session;
    qint64 committedRows = 0;
};

} // namespace

class TestJournalCrash : public QObject
{
    Q_OBJECT

private slots:
    // Killed several times at moments drawn from a fixed seed, each time
    // after a commit was reported; each next copy goes on with the session.
    void killedCopyLosesNothingCommitted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        QRandomGenerator random(20240301);
        const int kills = 4;
        qint64 kept = 0; // readings the journal holds after the last kill
        QString session;
        for (int k = 0; k < kills; ++k) {
            Probe probe({ path, k == 0 ? "start" : "continue", QString::number(kept), "100000", "wait" });
            const qint64 target = kept + 1 + random.bounded(400);
            QVERIFY2(probe.waitFor([&](const QString &) { return probe.committedRows >= target; }),
                     qPrintable(probe.lines.join('\n')));
            if (k == 0)
                session = probe.session;
            QCOMPARE(probe.session, session);

            // While the copy runs, its session is live: not offered.
            JournalReader reader(path);
            QVERIFY(reader.findCrashedSession().isNull());
            QVERIFY(SessionLock::isLive(path, session));
            QVERIFY(!reader.removeSession(session));
            QCOMPARE(reader.problem(), JournalProblem::InUse);

            probe.kill();
            QVERIFY(!SessionLock::isLive(path, session));
            const CrashedSession crashed = reader.findCrashedSession();
            QCOMPARE(crashed.summary.session, session);
            QVERIFY(crashed.summary.rows() >= probe.committedRows);
            const QVector<ReadingRow> rows = reader.readings(session, true);
            QCOMPARE(qint64(rows.size()), crashed.summary.rows());
            QCOMPARE(crashed.summary.lastSequence, qint64(rows.size()));
            for (int i = 0; i < rows.size(); ++i) {
                QCOMPARE(rows.at(i).sequence, qint64(i + 1));
                const QStringList diff = differences(rows.at(i), reading(i));
                QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("row %1: %2").arg(i).arg(diff.join("; "))));
            }
            kept = rows.size();
        }
    }

    // Two copies at once on one file: neither waits for the other for long,
    // neither's session takes the other's readings.
    void twoCopiesAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        Probe other({ path, "start", "50000", "3000", "end" });
        JournalWriter writer(path, nullptr, { 20, 100 });
        const QString mine = writer.startSession();
        for (int i = 0; i < 3000; ++i) {
            writer.append(reading(i));
            if (i % 100 == 0)
                QTest::qWait(2);
        }
        writer.endSession();
        QVERIFY(flushed(writer));
        QVERIFY(other.waitFor([](const QString &line) { return line == QLatin1String("appended"); }));
        QVERIFY(other.process.waitForFinished(60000));
        QCOMPARE(other.process.exitCode(), 0);
        QVERIFY(other.lines.filter("not being saved").isEmpty());

        JournalReader reader(path);
        const QVector<SessionSummary> all = reader.sessions();
        QCOMPARE(all.size(), 2);
        for (const SessionSummary &s : all) {
            QVERIFY(s.endedInOrder);
            QCOMPARE(s.rows(), qint64(3000));
            const int first = s.session == mine ? 0 : 50000;
            const QVector<ReadingRow> rows = reader.readings(s.session, true);
            QCOMPARE(rows.size(), 3000);
            for (int i = 0; i < rows.size(); ++i)
                QCOMPARE(differences(rows.at(i), reading(first + i)), QStringList());
        }
        QVERIFY(reader.findCrashedSession().isNull());
    }
};

QTEST_GUILESS_MAIN(TestJournalCrash)
#include "tst_journalcrash.moc"

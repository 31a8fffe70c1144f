// The program is killed (SIGKILL) while it records readings from the real
// driver and the simulator: each time after the journal has reported rows
// committed, at a moment drawn from a fixed seed. After each restart the
// restore question is answered Yes, and every committed row must be back in
// its table and chart, in order, field for field, with the recording going
// on in the same session.
//
// K5206_KILL_ROUNDS sets the number of kills (20 by default).

#include "journalreader.h"
#include "journallocation.h"
#include "readingrow.h"
#include "rowline.h"
#include "simulatorprocess.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// What the probe found in its window after the restore.
struct Dump
{
    QString question;
    QStringList rows[2];
    int points[2] = {0, 0};
};

bool readDump(const QString &path, Dump *dump)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("question ")))
        return false;
    dump->question = lines.first().mid(9);
    int page = -1;
    for (const QString &line : lines.mid(1)) {
        if (line.startsWith(QLatin1String("table "))) {
            const QStringList parts = line.split(QLatin1Char(' '));
            page = parts.value(1).toInt();
            dump->points[page] = parts.value(3).toInt();
        } else if (page >= 0) {
            dump->rows[page] << line;
        }
    }
    return page == 1;
}

} // namespace

class TestJournalKill : public QObject
{
    Q_OBJECT

private slots:
    void killedAndRestored()
    {
        const int rounds = qEnvironmentVariableIsSet("K5206_KILL_ROUNDS") ? qEnvironmentVariableIntValue("K5206_KILL_ROUNDS") : 20;
        QRandomGenerator moments(1406);
        SimulatorProcess sim(QStringLiteral(K5206_SIM_PATH));
        QString error;
        QVERIFY2(sim.start({"--seed", "14", "--step-ms", "1000"}, &error), qPrintable(error));

        QTemporaryDir journalFolder;
        QVERIFY(journalFolder.isValid());
        const QString dumpPath = journalFolder.filePath("dump.txt");
        const QString database = journalFolder.filePath(JournalLocation::kFileName);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("K5206_SERIAL_PORT", sim.port());
        env.insert("K5206_JOURNAL_DIR", journalFolder.path());
        env.insert("K5206_JOURNAL_TRACE", "1");
        env.insert("K5206_KILL_DUMP", dumpPath);

        const QRegularExpression committedLine(QStringLiteral("^journal: committed (\\S+) (\\d+) (\\d+)$"));
        QString session;
        QVector<ReadingRow> kept; // every row of the session as the journal held it after the last kill

        for (int round = 0; round <= rounds; ++round) {
            QFile::remove(dumpPath);
            QProcess probe;
            probe.setProcessEnvironment(env);
            probe.setProcessChannelMode(QProcess::SeparateChannels);
            probe.setReadChannel(QProcess::StandardError);
            probe.start(QStringLiteral(K5206_KILL_PROBE), QStringList());
            QVERIFY(probe.waitForStarted(10000));

            // Until the probe has written its window down, then until the
            // commit drawn for this round.
            const int killAfter = 1 + int(moments.bounded(6));
            int commits = 0;
            qint64 committedRows = 0;
            bool dumped = false;
            QByteArray pending;
            QStringList recorded; // rows the window recorded in this round, in order
            const auto takeLines = [&] {
                int end;
                while ((end = pending.indexOf('\n')) >= 0) {
                    const QString line = QString::fromLocal8Bit(pending.left(end)).trimmed();
                    pending.remove(0, end + 1);
                    if (line == QLatin1String("dumped")) {
                        dumped = true;
                    } else if (line.startsWith(QLatin1String("row "))) {
                        recorded << line.mid(4);
                    } else {
                        const QRegularExpressionMatch m = committedLine.match(line);
                        if (m.hasMatch() && dumped) {
                            if (session.isEmpty())
                                session = m.captured(1);
                            // The restored session goes on: the same one throughout.
                            if (m.captured(1) != session)
                                qWarning("committed to another session: %s", qPrintable(line));
                            else
                                committedRows = m.captured(2).toLongLong();
                            ++commits;
                        }
                    }
                }
            };
            QElapsedTimer idle;
            idle.start();
            while (round < rounds ? commits < killAfter : !dumped) {
                QVERIFY2(probe.state() == QProcess::Running, probe.readAllStandardError().constData());
                QVERIFY2(idle.elapsed() < 120000, "the probe went quiet");
                if (!probe.waitForReadyRead(200))
                    continue;
                idle.restart();
                pending += probe.readAllStandardError();
                takeLines();
            }

            // What the window held after the restore: every row kept so far.
            Dump dump;
            QVERIFY(readDump(dumpPath, &dump));
            QStringList expected[2];
            for (const ReadingRow &row : kept)
                expected[row.readingKind == DmmData::Voltage ? 1 : 0] << rowLine(row);
            if (round == 0) {
                QCOMPARE(dump.question, QStringLiteral("-"));
            } else {
                QVERIFY2(dump.question.startsWith("The last recording (started ")
                             && dump.question.endsWith(QStringLiteral(", %1 readings) was not closed properly. Restore it?")
                                                           .arg(kept.size())),
                         qPrintable(dump.question));
            }
            for (int page : {0, 1}) {
                QCOMPARE(dump.rows[page], expected[page]);
                QCOMPARE(dump.points[page], expected[page].size());
            }
            if (round == rounds) {
                probe.kill();
                probe.waitForFinished(10000);
                break;
            }

            ::kill(pid_t(probe.processId()), SIGKILL);
            QVERIFY(probe.waitForFinished(10000));
            pending += probe.readAllStandardError();
            takeLines();

            // Every row reported committed is in the journal, after the ones
            // kept before, unchanged.
            JournalReader reader(database);
            const QVector<ReadingRow> now = reader.readings(session, false);
            QCOMPARE(reader.problem(), JournalProblem::None);
            QVERIFY2(now.size() >= committedRows, qPrintable(QString("%1 rows, %2 committed").arg(now.size()).arg(committedRows)));
            QVERIFY(now.size() > kept.size());
            for (int i = 0; i < kept.size(); ++i)
                QCOMPARE(rowLine(now.at(i)), rowLine(kept.at(i)));
            // The new ones are the readings the window recorded, as it had them.
            QVERIFY(now.size() - kept.size() <= recorded.size());
            for (int i = kept.size(); i < now.size(); ++i)
                QCOMPARE(rowLine(now.at(i)), recorded.at(i - kept.size()));
            kept = now;
        }
    }
};

QTEST_GUILESS_MAIN(TestJournalKill)
#include "tst_journalkill.moc"

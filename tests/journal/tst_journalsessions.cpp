// Sessions from start to end: their summary rows, Delete's cleared mark,
// going on with a session after a restore, names, removal with the space
// given back, two writers on one file, and the asynchronous reader.

#include "asyncjournalreader.h"
#include "journalfixtures.h"
#include "journalreader.h"
#include "journalwriter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace JournalFixtures;

namespace {

// Adds the write-ahead log to the main file, since fresh rows may still sit in the log. QFileInfo
// gives size 0 for a file that isn't there, so a missing log adds nothing.
qint64 fileBytes(const QString &path)
{
    return QFileInfo(path).size() + QFileInfo(path + "-wal").size();
}

// Keeps the order of the rows, so comparing the result with range() catches missing, doubled and
// misplaced rows at once.
QVector<qint64> sequences(const QVector<ReadingRow> &rows)
{
    QVector<qint64> out;
    for (const ReadingRow &r : rows)
        out << r.sequence;
    return out;
}

// Both ends are included, unlike appendRange(): range(31, 40) is ten numbers. A from above to
// gives an empty list.
QVector<qint64> range(qint64 from, qint64 to)
{
    QVector<qint64> out;
    for (qint64 i = from; i <= to; ++i)
        out << i;
    return out;
}

} // namespace

// Qt Test runs the private slots as tests. Several of them open a writer in an inner scope:
// leaving it destroys the writer and lets go of its session, and without an endSession() before
// that, the session afterwards looks like one left by a crash.
class TestJournalSessions : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and deleted with this object; init() keeps their files apart by
    // subfolder.
    QTemporaryDir dir;
    QString path;

    // Rows i in [from, to) appended in order.
    static void appendRange(JournalWriter &w, int from, int to)
    {
        for (int i = from; i < to; ++i)
            w.append(reading(i));
    }

private slots:
    // Runs before each test and before each data row. The name is that of the function, not of the
    // row, so the rows of one data-driven test share a file and find the sessions of the rows
    // before them.
    void init()
    {
        path = dir.filePath(QStringLiteral("%1/recordings.sqlite").arg(QTest::currentTestFunction()));
    }

    void lifecycle()
    {
        QString session;
        QStringList committedThreads;
        qint64 lastCommittedRows = 0;
        {
            JournalWriter w(path);
            // The lambda reads session when the signal arrives, not when it is connected, so
            // connecting before startSession() is fine. Passing this as context has a signal from
            // another thread delivered in this object's thread. A QCOMPARE that fails in here
            // leaves only the lambda, though the test still counts as failed.
            connect(&w, &JournalWriter::committed, this, [&](const QString &s, qint64 rows, qint64 last) {
                QCOMPARE(s, session);
                QCOMPARE(rows, last); // nothing cleared from the sequence: one row per number
                lastCommittedRows = rows;
                committedThreads << (QThread::currentThread() == thread() ? "gui" : "other");
            });
            session = w.startSession();
            QCOMPARE(w.currentSession(), session);
            appendRange(w, 0, 30);
            w.nameSession(QStringLiteral("Transformer T1"));
            QVERIFY(flushed(w));
            QCOMPARE(lastCommittedRows, qint64(30));
            // The mark covers what was appended before it, readings 0 to 29 with sequences 1 to
            // 30. The ten appended next stay uncleared.
            w.markCleared();
            appendRange(w, 30, 40);
            w.endSession();
            // The current session is empty as soon as endSession() returns, before anything is
            // flushed.
            QVERIFY(w.currentSession().isEmpty());
            QVERIFY(flushed(w));
            // Cleared rows still count: 30 marked and 10 new ones make 40.
            QCOMPARE(lastCommittedRows, qint64(40));
        }
        // Without this check an empty list would pass the next comparison as 0 == 0.
        QVERIFY(!committedThreads.isEmpty());
        QCOMPARE(committedThreads.count("gui"), committedThreads.size());

        JournalReader reader(path);
        const QVector<SessionSummary> all = reader.sessions();
        QCOMPARE(reader.problem(), JournalProblem::None);
        QCOMPARE(all.size(), 1);
        const SessionSummary &s = all.first();
        QCOMPARE(s.session, session);
        QCOMPARE(s.name, QStringLiteral("Transformer T1"));
        QVERIFY(s.endedInOrder);
        QVERIFY(!s.live);
        QVERIFY(s.start.isValid() && s.end.isValid() && s.start <= s.end);
        // The expected counts come from the same fixture readings. A stored reading counts as
        // stored only if it is a resistance; a voltage counts as voltage whatever its origin. What
        // remains of the 40 is the plain resistance count.
        int voltage = 0, stored = 0;
        for (int i = 0; i < 40; ++i) {
            const ReadingRow r = reading(i);
            voltage += r.readingKind == DmmData::Voltage;
            stored += r.readingKind == DmmData::Resistance && r.origin == DmmData::Stored;
        }
        QCOMPARE(s.voltageRows, qint64(voltage));
        QCOMPARE(s.storedRows, qint64(stored));
        QCOMPARE(s.resistanceRows, qint64(40 - voltage - stored));
        QCOMPARE(s.clearedRows, qint64(30));
        QCOMPARE(s.keptRows(), qint64(10));
        QCOMPARE(s.lastSequence, qint64(40));
        QVERIFY(s.hasReadings);
        // Clearing doesn't move the ends of the summary: the first reading is still reading(0),
        // although its row is marked cleared. An empty list of differences means the two are
        // equal.
        QCOMPARE(differences(s.first, reading(0)), QStringList());
        QCOMPARE(differences(s.last, reading(39)), QStringList());

        const QVector<ReadingRow> kept = reader.readings(session, false);
        QCOMPARE(sequences(kept), range(31, 40));
        // Sequences start at 1 and readings at 0, so sequence n holds reading(n - 1). The first
        // kept row, sequence 31, is therefore reading(30).
        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(differences(kept.at(i), reading(30 + i)), QStringList());
        const QVector<ReadingRow> every = reader.readings(session, true);
        QCOMPARE(sequences(every), range(1, 40));
        for (const ReadingRow &r : every)
            QCOMPARE(r.cleared, r.sequence <= 30);
        QVERIFY(reader.findCrashedSession().isNull());
    }

    // Delete clears one table: only that kind of reading is marked.
    void clearOneKind()
    {
        QString session;
        {
            JournalWriter w(path);
            session = w.startSession();
            appendRange(w, 0, 20);
            // Clears the voltages among the first 20 only. The second mark comes after 30 readings
            // and takes the resistances from both halves, so voltages with sequences 21 to 30 are
            // the only rows left uncleared.
            w.markCleared(DmmData::Voltage);
            appendRange(w, 20, 30);
            w.markCleared(DmmData::Resistance);
            w.endSession();
            QVERIFY(flushed(w));
        }
        JournalReader reader(path);
        int cleared = 0;
        for (const ReadingRow &r : reader.readings(session, true)) {
            const bool expected = r.readingKind == DmmData::Voltage ? r.sequence <= 20 : true;
            QCOMPARE(r.cleared, expected);
            cleared += r.cleared;
        }
        QCOMPARE(reader.summary(session).clearedRows, qint64(cleared));
        // Guards against a fixture that would prove nothing. The first 20 rows are all cleared, so
        // more than 20 means a resistance among the last ten was marked too, and fewer than 30
        // means a voltage there was spared.
        QVERIFY(cleared > 20 && cleared < 30);
    }

    // A new start ends the running session in order; a session that got no
    // reading leaves nothing behind.
    void startEndsTheRunningSession()
    {
        QString first, second;
        {
            JournalWriter w(path);
            first = w.startSession();
            appendRange(w, 0, 3);
            w.startSession(); // no readings
            // Ends the empty session in turn, which is why sessions() below lists two and not
            // three.
            second = w.startSession();
            QVERIFY(second != first);
            appendRange(w, 3, 5);
            QVERIFY(flushed(w));

            // Opened while the writer still runs, so that the live state can be seen from outside.
            JournalReader reader(path);
            const QVector<SessionSummary> all = reader.sessions();
            QCOMPARE(all.size(), 2);
            QCOMPARE(all.at(0).session, second); // the newest first
            QVERIFY(!all.at(0).endedInOrder);
            QVERIFY(all.at(0).live); // held by this very writer
            QCOMPARE(all.at(1).session, first);
            QVERIFY(all.at(1).endedInOrder);
            QVERIFY(!all.at(1).live);
            // A live session is neither offered nor removed.
            QVERIFY(reader.findCrashedSession().isNull());
            QVERIFY(!reader.removeSession(second));
            QCOMPARE(reader.problem(), JournalProblem::InUse);
            QVERIFY(!reader.claimSession(second));
            QCOMPARE(reader.problem(), JournalProblem::InUse);
        }
        // The writer went without ending its session: it is offered now.
        JournalReader reader(path);
        const CrashedSession crashed = reader.findCrashedSession();
        QVERIFY(!crashed.isNull());
        QCOMPARE(crashed.summary.session, second);
        // Readings 3 and 4, the two appended after the last start.
        QCOMPARE(crashed.summary.keptRows(), qint64(2));
    }

    // After a restore the session goes on: new readings follow its last one
    // and it ends in order like any other. Continued with the readings Delete
    // cleared (shown again in the tables), those are no longer cleared, so a
    // later reopen without cleared readings still has them.
    void continueAfterRestore_data()
    {
        QTest::addColumn<bool>("withCleared");
        QTest::newRow("as they were") << false;
        QTest::newRow("with the cleared readings") << true;
    }
    void continueAfterRestore()
    {
        QFETCH(bool, withCleared);
        QString session;
        {
            // Goes out of scope without endSession(), which leaves the session open to be found as
            // crashed.
            JournalWriter w(path);
            session = w.startSession();
            appendRange(w, 0, 6);
            w.markCleared();
            appendRange(w, 6, 8);
            QVERIFY(flushed(w));
        }
        JournalReader reader(path);
        // Finding the session also claims it, and the claim lives in the returned object. It isn't
        // const because the claim is let go further down.
        CrashedSession crashed = reader.findCrashedSession();
        QVERIFY(!crashed.isNull());
        QCOMPARE(crashed.summary.session, session);
        QCOMPARE(crashed.summary.keptRows(), qint64(2));
        QCOMPARE(crashed.summary.clearedRows, qint64(6));
        // Claimed: nobody else offers, continues or removes it meanwhile.
        QVERIFY(reader.findCrashedSession().isNull());
        QVERIFY(!reader.claimSession(session));
        QVERIFY(!reader.removeSession(session));

        {
            JournalWriter w(path);
            // Without a claim there is nothing to continue. The refusal leaves the writer usable,
            // as the next call shows.
            QVERIFY(!w.continueSession(nullptr));
            QVERIFY(w.continueSession(crashed.claim, withCleared));
            // Drops this test's own hold. The session is still live below, so from here on it is
            // the writer that keeps it.
            crashed.claim.reset();
            QCOMPARE(w.currentSession(), session);
            appendRange(w, 8, 10);
            QVERIFY(flushed(w));
            // In the second data row the file also holds the ended session of the first row. This
            // one started later, and the newest is listed first.
            QVERIFY(reader.sessions().first().live);
            w.endSession();
            QVERIFY(flushed(w));
        }
        const SessionSummary s = reader.summary(session);
        QVERIFY(s.endedInOrder);
        QCOMPARE(s.rows(), qint64(10));
        // Six readings were marked before the restore. Continuing with them takes the marks off,
        // otherwise they stay.
        QCOMPARE(s.clearedRows, qint64(withCleared ? 0 : 6));
        QCOMPARE(s.lastSequence, qint64(10));
        const QVector<ReadingRow> rows = reader.readings(session, true);
        QCOMPARE(sequences(rows), range(1, 10));
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(differences(rows.at(i), reading(i)), QStringList());
            // Index i is sequence i + 1, so i < 6 picks sequences 1 to 6, the ones marked before
            // the restore.
            QCOMPARE(rows.at(i).cleared, !withCleared && i < 6);
        }
        QCOMPARE(sequences(reader.readings(session, false)), withCleared ? range(1, 10) : range(7, 10));
        QVERIFY(reader.findCrashedSession().isNull());
    }

    // The newest session to offer is taken; ended ones, emptied ones and
    // ones a running writer holds are passed over.
    void crashedSessionChoice()
    {
        QString older, emptied;
        {
            // The one session that qualifies: not ended, not held, with two readings kept. It is
            // also the oldest, so the search has to pass over the three newer ones to reach it.
            JournalWriter w(path);
            older = w.startSession();
            appendRange(w, 0, 2);
            QVERIFY(flushed(w));
        }
        {
            JournalWriter w(path);
            emptied = w.startSession();
            appendRange(w, 0, 2);
            // Leaves the session unended but with no kept reading, so there is nothing to restore.
            w.markCleared();
            QVERIFY(flushed(w));
        }
        {
            JournalWriter w(path);
            w.startSession();
            appendRange(w, 0, 2);
            w.endSession();
            QVERIFY(flushed(w));
        }
        // Stays in scope until the test ends, so its session is still held while the reader
        // searches.
        JournalWriter running(path);
        running.startSession();
        appendRange(running, 0, 2);
        QVERIFY(flushed(running));

        JournalReader reader(path);
        // The list leaves nothing out: emptied, ended and running sessions are in it, even though
        // they aren't offered.
        QCOMPARE(reader.sessions().size(), 4);
        const CrashedSession crashed = reader.findCrashedSession();
        QCOMPARE(crashed.summary.session, older);
        QVERIFY(reader.summary(emptied).keptRows() == 0);
    }

    void rename()
    {
        QString session;
        {
            JournalWriter w(path);
            session = w.startSession();
            appendRange(w, 0, 1);
            w.endSession();
            QVERIFY(flushed(w));
        }
        JournalReader reader(path);
        // The quote and the SQL in the name must come back as plain text, with the table still
        // there to read it from.
        QVERIFY(reader.renameSession(session, QStringLiteral("Cable 7'; DROP TABLE sessions; --")));
        QCOMPARE(reader.summary(session).name, QStringLiteral("Cable 7'; DROP TABLE sessions; --"));
        // Shaped like a session id but matching no row: a rename that changes nothing has to
        // report failure, not success.
        QVERIFY(!reader.renameSession(QStringLiteral("d6f4c5a2-0000-4000-8000-000000000000"), QStringLiteral("x")));
        QCOMPARE(reader.problem(), JournalProblem::NoSuchSession);
        QVERIFY(reader.summary(QStringLiteral("no such")).isNull());
        QCOMPARE(reader.problem(), JournalProblem::NoSuchSession);
    }

    // A removed session's readings are gone, the others stay, and the file
    // gives the space back to the disk.
    void removeGivesSpaceBack()
    {
        QString big, small;
        {
            JournalWriter w(path);
            small = w.startSession();
            appendRange(w, 0, 5);
            // Starting the big session ends the small one in order, so neither is held when the
            // reader removes.
            big = w.startSession();
            appendRange(w, 0, 20000);
            w.endSession();
            QVERIFY(flushed(w));
        }
        JournalReader reader(path);
        // The checkpoint a removal ends with, before measuring.
        QVERIFY(reader.renameSession(small, QStringLiteral("kept")));
        const qint64 before = fileBytes(path);
        QVERIFY(reader.removeSession(big));
        const qint64 after = fileBytes(path);
        // The file must shrink to less than a quarter. Multiplying after avoids the rounding of an
        // integer division.
        QVERIFY2(after * 4 < before, qPrintable(QStringLiteral("%1 -> %2 bytes").arg(before).arg(after)));
        QCOMPARE(reader.sessions().size(), 1);
        QVERIFY(reader.readings(big, true).isEmpty());
        QCOMPARE(reader.problem(), JournalProblem::NoSuchSession);
        QCOMPARE(reader.readings(small, true).size(), 5);
        QVERIFY(!reader.removeSession(big));
        QCOMPARE(reader.problem(), JournalProblem::NoSuchSession);
        // The lock file of the removed session goes with it.
        QVERIFY(!QFileInfo::exists(SessionLock::lockPath(path, big)));
    }

    // Two writers on one file at once, each its own session, readings
    // interleaved: each session holds exactly its own, in order. Both make
    // the file at the same moment: neither takes the other's new file or
    // its log for a stray one.
    void twoWritersOneFile()
    {
        JournalWriter a(path, nullptr, { 1, 50 });
        JournalWriter b(path, nullptr, { 1, 50 });
        const QString sa = a.startSession();
        const QString sb = b.startSession();
        for (int i = 0; i < 3000; ++i) {
            a.append(reading(i));
            // The offset of 100000 keeps the two sets of readings apart, so a row that landed in
            // the wrong session shows up as a difference.
            b.append(reading(100000 + i));
            // Lets the event loop run at 0, 500 and so on up to 2500, so signals are handled while
            // both writers are still being fed.
            if (i % 500 == 0)
                QTest::qWait(5);
        }
        a.endSession();
        b.endSession();
        QVERIFY(flushed(a));
        QVERIFY(flushed(b));
        // Still saving after the flush: sharing the file made neither writer give up.
        QVERIFY(a.status().saving());
        QVERIFY(b.status().saving());
        JournalReader reader(path);
        const QVector<ReadingRow> ra = reader.readings(sa, true);
        const QVector<ReadingRow> rb = reader.readings(sb, true);
        QCOMPARE(sequences(ra), range(1, 3000));
        QCOMPARE(sequences(rb), range(1, 3000));
        // The sequences above cover each row; the contents are sampled at every seventh to keep
        // the test short.
        for (int i = 0; i < 3000; i += 7) {
            QCOMPARE(differences(ra.at(i), reading(i)), QStringList());
            QCOMPARE(differences(rb.at(i), reading(100000 + i)), QStringList());
        }
    }

    void blocks_data()
    {
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<QVector<int>>("sizes");
        // Parentheses make ten elements of value 1; braces would make a list of the two numbers 10
        // and 1.
        QTest::newRow("one by one") << 1 << QVector<int>(10, 1);
        QTest::newRow("last one short") << 3 << QVector<int> { 3, 3, 3, 1 };
        QTest::newRow("exactly all") << 10 << QVector<int> { 10 };
        QTest::newRow("larger than all") << 64 << QVector<int> { 10 };
    }

    // Blocks hold the readings in order, as readings() gives them.
    void blocks()
    {
        QFETCH(int, blockSize);
        QFETCH(QVector<int>, sizes);
        QString session;
        {
            JournalWriter w(path);
            session = w.startSession();
            appendRange(w, 0, 10);
            QVERIFY(flushed(w));
        }
        JournalReader reader(path);
        QVector<int> seen;
        QVector<ReadingRow> rows;
        // The result is true when the walk reaches the end. The session was never ended, which
        // doesn't keep it from being read.
        QVERIFY(reader.forEachBlock(session, false, blockSize, [&](const QVector<ReadingRow> &block) {
            seen << block.size();
            rows << block;
            return true;
        }));
        QCOMPARE(seen, sizes);
        QCOMPARE(sequences(rows), range(1, 10));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(differences(rows.at(i), reading(i)), QStringList());

        seen.clear();
        // Returning false stops the walk after the first block of 3. That still counts as success;
        // false is the answer for an unknown session, as below.
        QVERIFY(reader.forEachBlock(session, false, 3, [&](const QVector<ReadingRow> &block) {
            seen << block.size();
            return false;
        }));
        QCOMPARE(seen, QVector<int> { 3 });
        QVERIFY(!reader.forEachBlock(QStringLiteral("no such session"), false, 3,
                                     [](const QVector<ReadingRow> &) { return true; }));
        QCOMPARE(reader.problem(), JournalProblem::NoSuchSession);
    }

    void asyncReader()
    {
        QString session;
        {
            JournalWriter w(path);
            session = w.startSession();
            appendRange(w, 0, 4);
            QVERIFY(flushed(w));
        }
        AsyncJournalReader reader(path);
        QVector<SessionSummary> listed;
        bool listedInGui = false;
        reader.sessions([&](const QVector<SessionSummary> &all, JournalProblem problem, const QString &) {
            QCOMPARE(problem, JournalProblem::None);
            listed = all;
            listedInGui = QThread::currentThread() == thread();
        });
        // Takes a copy of the result, claim included, and holds it until the test ends. The
        // refused removal at the end depends on that.
        CrashedSession crashed;
        reader.findCrashedSession([&](const CrashedSession &c, JournalProblem, const QString &) { crashed = c; });
        QVector<ReadingRow> rows;
        reader.readings(session, false, [&](const QVector<ReadingRow> &r, JournalProblem, const QString &) { rows = r; });
        // Waits only for the last of the three requests. The checks below read the other two
        // results without waiting, which works because requests are answered in the order they
        // were made.
        QTRY_COMPARE_WITH_TIMEOUT(rows.size(), 4, 60000);
        QVERIFY(listedInGui);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(crashed.summary.session, session);
        // The readings are created for the caller, who has to delete them.
        QList<DmmData *> readings = ReadingRow::toReadings(rows);
        QCOMPARE(readings.size(), 4);
        QCOMPARE(differences(ReadingRow::fromReading(*readings.at(3)), reading(3)), QStringList());
        qDeleteAll(readings);

        // Parts reach this thread in order, every one before the result.
        using Block = QVector<ReadingRow>;
        QVector<qint64> parts;
        bool partsInGui = true;
        // -1 means that the result hasn't arrived, which 0 couldn't tell from a result that came
        // before any part.
        int partsBeforeDone = -1;
        reader.runInParts<Block, int>(
            [session](JournalReader &r, const std::function<void(const Block &)> &send) {
                int blocks = 0;
                r.forEachBlock(session, false, 3, [&](const Block &block) {
                    send(block);
                    ++blocks;
                    return true;
                });
                return blocks;
            },
            [&](const Block &block) {
                // Once false it stays false, so a single part delivered in the wrong thread is
                // remembered.
                partsInGui = partsInGui && QThread::currentThread() == thread();
                parts << sequences(block);
            },
            [&](const int &blocks, JournalProblem problem, const QString &) {
                QCOMPARE(problem, JournalProblem::None);
                QCOMPARE(blocks, 2);
                // Records how many readings had come by the time the result did; 4 means that no
                // part was still on its way.
                partsBeforeDone = parts.size();
            });
        QTRY_COMPARE_WITH_TIMEOUT(partsBeforeDone, 4, 60000);
        QCOMPARE(parts, range(1, 4));
        QVERIFY(partsInGui);

        // Both start as the opposite of what is expected, so the checks pass only if the callback
        // has set them. It sets removed before why, so waiting for why covers both.
        bool removed = true;
        JournalProblem why = JournalProblem::None;
        reader.removeSession(session, [&](const bool &ok, JournalProblem problem, const QString &) {
            removed = ok;
            why = problem;
        });
        QTRY_COMPARE_WITH_TIMEOUT(why, JournalProblem::InUse, 60000); // our own claim holds it
        QVERIFY(!removed);
    }
};

// Gives the tests an event loop without needing a display. The moc include after it is required
// because a class with Q_OBJECT is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestJournalSessions)
#include "tst_journalsessions.moc"

// The journal's file cannot be made or written, or what is at its place is
// no journal: recording goes on in memory, the writer says why, and once it
// can write again every reading kept meanwhile is written, once, in order.
// An unusable file is moved aside under a dated name, with its bytes, and a
// new journal started; that is reported once.

#include "journalfixtures.h"
#include "journalreader.h"
#include "journalwriter.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace JournalFixtures;

namespace {

const JournalWriter::Timing kQuick { 10, 50 };

using TestFiles::contents;
using TestFiles::put;

// The readings of the only session in the journal at `path`.
QVector<ReadingRow> onlySession(const QString &path)
{
    JournalReader reader(path);
    const QVector<SessionSummary> all = reader.sessions();
    if (all.size() != 1)
        return {};
    return reader.readings(all.first().session, true);
}

bool sameReadings(const QVector<ReadingRow> &rows, int count)
{
    if (rows.size() != count)
        return false;
    for (int i = 0; i < count; ++i)
        if (rows.at(i).sequence != i + 1 || !differences(rows.at(i), reading(i)).isEmpty())
            return false;
    return true;
}

// Makes a journal holding `count` readings in one ended session.
bool makeJournal(const QString &path, int count)
{
    JournalWriter w(path);
    w.startSession();
    for (int i = 0; i < count; ++i)
        w.append(reading(i));
    w.endSession();
    return flushed(w);
}

} // namespace

class TestJournalFaults : public QObject
{
    Q_OBJECT

private slots:
    void blockedPlace_data()
    {
        QTest::addColumn<QString>("file");    // the journal's path below the test folder
        QTest::addColumn<QString>("blocker"); // what is made there first
        QTest::addColumn<int>("problem");
        QTest::newRow("folder at the file's place") << "recordings.sqlite" << "folder"
                                                    << int(JournalProblem::NotAFile);
        QTest::newRow("pipe at the file's place") << "recordings.sqlite" << "fifo" << int(JournalProblem::NotAFile);
        QTest::newRow("dangling link at the file's place")
            << "recordings.sqlite" << "link" << int(JournalProblem::NotAFile);
        QTest::newRow("file at the folder's place") << "data/recordings.sqlite" << "file"
                                                    << int(JournalProblem::CannotCreate);
    }

    // Nothing can be written until the blocker goes; then everything is.
    void blockedPlace()
    {
        QFETCH(QString, file);
        QFETCH(QString, blocker);
        QFETCH(int, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        const QString blocked = blocker == "file" ? dir.filePath("data") : path;
        if (blocker == "folder")
            QVERIFY(QDir().mkpath(blocked + "/inside"));
        else if (blocker == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(blocked).constData(), 0600), 0);
        else if (blocker == "link")
            QVERIFY(QFile::link(dir.filePath("nowhere"), blocked));
        else
            QVERIFY(put(blocked, "x"));

        {
            JournalReader reader(path);
            QVERIFY(reader.sessions().isEmpty());
            if (blocker != "file") // a missing folder is an empty journal to a reader
                QCOMPARE(int(reader.problem()), problem);
        }

        JournalWriter w(path, nullptr, kQuick);
        QSignalSpy status(&w, &JournalWriter::statusChanged);
        // Said before the first reading.
        QTRY_VERIFY_WITH_TIMEOUT(!w.status().saving(), 60000);
        QCOMPARE(int(w.status().problem), problem);
        QCOMPARE(w.status().heldRows, qint64(0));
        w.startSession();
        for (int i = 0; i < 20; ++i)
            w.append(reading(i));
        QVERIFY(!w.status().text().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(w.status().heldRows, qint64(20), 60000);
        for (int i = 20; i < 30; ++i)
            w.append(reading(i));
        QTRY_COMPARE_WITH_TIMEOUT(w.status().heldRows, qint64(30), 60000);
        if (blocker == "folder")
            QCOMPARE(QDir(blocked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList { "inside" });

        if (blocker == "folder")
            QVERIFY(QDir(blocked).removeRecursively());
        else
            QVERIFY(QFile::remove(blocked));
        QTRY_VERIFY_WITH_TIMEOUT(w.status().saving(), 60000);
        QVERIFY(flushed(w));
        QVERIFY(sameReadings(onlySession(path), 30));
        QVERIFY(status.size() >= 2);
        QVERIFY(!status.first().first().value<JournalStatus>().saving());
        QVERIFY(status.last().first().value<JournalStatus>().saving());
    }

    // The file size limit (as a full disk) stops the writes; lifting it
    // brings them back, with everything held meanwhile.
    void fileSizeLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        JournalWriter w(path, nullptr, kQuick);
        w.startSession();
        for (int i = 0; i < 10; ++i)
            w.append(reading(i));
        QVERIFY(flushed(w));

        rlimit saved {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit none = saved;
        none.rlim_cur = 0;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &none), 0);
        for (int i = 10; i < 500; ++i)
            w.append(reading(i));
        const bool stopped = QTest::qWaitFor([&] { return !w.status().saving(); }, 60000);
        const JournalStatus during = w.status();
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QVERIFY(stopped);
        // Which write meets the limit first decides the words: the
        // database's own, or the lock file taken when it is opened again.
        QVERIFY2(during.problem == JournalProblem::CannotWrite || during.problem == JournalProblem::DiskFull
                     || during.problem == JournalProblem::CannotCreate,
                 qPrintable(during.text()));

        for (int i = 500; i < 600; ++i)
            w.append(reading(i));
        QTRY_VERIFY_WITH_TIMEOUT(w.status().saving(), 60000);
        w.endSession();
        QVERIFY(flushed(w));
        QVERIFY(sameReadings(onlySession(path), 600));
    }

    // A folder the journal cannot write in. Root writes anywhere, so then
    // the writing copy runs as the user nobody.
    void readOnlyFolder()
    {
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath("journal");
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        const QString path = folder + "/recordings.sqlite";

        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList args { path, "start", "0", "40", "wait" };
        if (::geteuid() == 0) {
            // nobody may not enter the build folder (a clone under /root is
            // private): the helper runs from a copy in the test's folder.
            const QString helper = dir.filePath("journalprobe");
            QVERIFY(QFile::copy(QStringLiteral(K5206_JOURNAL_PROBE), helper));
            QCOMPARE(::chmod(QFile::encodeName(helper).constData(), 0755), 0);
            probe.setWorkingDirectory(dir.path());
            probe.start("setpriv", QStringList { "--reuid=nobody", "--regid=nogroup", "--clear-groups", helper }
                                       + args);
        }
        else
            probe.start(QStringLiteral(K5206_JOURNAL_PROBE), args);
        QStringList lines;
        // Whether the helper said a line starting with `start`, so far or
        // before it falls silent.
        const auto waitFor = [&](const QString &start) {
            for (;;) {
                while (probe.canReadLine())
                    lines << QString::fromUtf8(probe.readLine()).trimmed();
                for (const QString &line : lines)
                    if (line.startsWith(start))
                        return true;
                if (!probe.waitForReadyRead(60000))
                    return false;
            }
        };
        QVERIFY2(waitFor("status The recording is not being saved"), qPrintable(lines.join('\n')));
        QVERIFY2(waitFor("appended"), qPrintable(lines.join('\n')));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        QVERIFY2(waitFor("committed 40 "), qPrintable(lines.join('\n')));
        probe.kill();
        probe.waitForFinished(60000);
        QVERIFY(sameReadings(onlySession(path), 40));
    }

    void unusableFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("movedBecause"); // JournalProblem::None: kept and used
        QTest::newRow("random bytes") << "random" << int(JournalProblem::Foreign);
        QTest::newRow("text file") << "text" << int(JournalProblem::Foreign);
        QTest::newRow("another program's database") << "foreign" << int(JournalProblem::Foreign);
        QTest::newRow("damaged pages") << "damaged" << int(JournalProblem::Damaged);
        QTest::newRow("cut short") << "truncated" << int(JournalProblem::Damaged);
        QTest::newRow("empty file") << "empty" << int(JournalProblem::None);
    }

    void unusableFile()
    {
        QFETCH(QString, kind);
        QFETCH(int, movedBecause);
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        if (kind == "random") {
            QRandomGenerator random(7);
            QByteArray bytes(8192, 0);
            for (char &c : bytes)
                c = char(random.bounded(256));
            QVERIFY(put(path, bytes));
        } else if (kind == "text") {
            QVERIFY(put(path, "These are not the recordings.\n"));
        } else if (kind == "foreign") {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec("CREATE TABLE sessions (x)"));
                QVERIFY(q.exec("INSERT INTO sessions VALUES (42)"));
            }
            QSqlDatabase::removeDatabase("foreign");
        } else if (kind == "damaged" || kind == "truncated") {
            QVERIFY(makeJournal(path, 20000));
            QByteArray bytes = contents(path);
            QVERIFY(bytes.size() > 40 * 4096);
            if (kind == "damaged") {
                for (int i = 20 * 4096; i < 30 * 4096; ++i)
                    bytes[i] = char(0xA5);
            } else {
                bytes.truncate(bytes.size() / 2);
            }
            QVERIFY(put(path, bytes));
        } else {
            QVERIFY(put(path, ""));
        }
        const QByteArray before = contents(path);

        {
            JournalReader reader(path);
            reader.sessions();
            if (movedBecause != int(JournalProblem::Damaged)) // damage shows where it is read
                QCOMPARE(int(reader.problem()), movedBecause);
            QCOMPARE(contents(path), before); // a reader moves nothing
        }

        JournalWriter w(path, nullptr, kQuick);
        QSignalSpy replaced(&w, &JournalWriter::databaseReplaced);
        if (movedBecause != int(JournalProblem::None)) // said before the first reading
            QTRY_COMPARE_WITH_TIMEOUT(replaced.size(), 1, 60000);
        w.startSession();
        for (int i = 0; i < 30; ++i)
            w.append(reading(i));
        QVERIFY(flushed(w));
        for (int i = 30; i < 40; ++i)
            w.append(reading(i));
        QVERIFY(flushed(w));
        QVERIFY(w.status().saving());
        QVERIFY(sameReadings(onlySession(path), 40));
        if (movedBecause == int(JournalProblem::None)) {
            QCOMPARE(replaced.size(), 0);
            return;
        }
        QCOMPARE(replaced.size(), 1);
        const QString movedTo = replaced.first().at(0).toString();
        QCOMPARE(replaced.first().at(1).value<JournalProblem>(), JournalProblem(movedBecause));
        QCOMPARE(QFileInfo(movedTo).absolutePath(), QFileInfo(path).absolutePath());
        QVERIFY2(QFileInfo(movedTo).fileName().contains(QDate::currentDate().toString("yyyyMMdd")),
                 qPrintable(movedTo));
        QCOMPARE(contents(movedTo), before);
    }

    // A file written by a newer version of the program is left alone.
    void newerVersionLeftAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        QVERIFY(makeJournal(path, 3));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("PRAGMA user_version = 99"));
        }
        QSqlDatabase::removeDatabase("newer");
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);

        JournalWriter w(path, nullptr, kQuick);
        QSignalSpy replaced(&w, &JournalWriter::databaseReplaced);
        w.append(reading(0));
        QTRY_COMPARE_WITH_TIMEOUT(w.status().problem, JournalProblem::NewerVersion, 60000);
        QCOMPARE(replaced.size(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        JournalReader reader(path);
        QVERIFY(reader.sessions().isEmpty());
        QCOMPARE(reader.problem(), JournalProblem::NewerVersion);
    }

    // A write-ahead log left without its database is not played into the
    // new one.
    void orphanedLog()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("recordings.sqlite");
        QVERIFY(put(path + "-wal", QByteArray(4096, 'w')));
        QVERIFY(makeJournal(path, 5));
        QVERIFY(sameReadings(onlySession(path), 5));
        QVERIFY(!QDir(dir.path()).entryList({ "recordings-orphaned-*-wal" }).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJournalFaults)
#include "tst_journalfaults.moc"

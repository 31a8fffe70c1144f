// The journal's costs, on real files in a temporary folder:
//  1. GUI-thread time of JournalWriter::append() per reading (readings as the
//     reference driver makes them, 5,000 a second, far more than a meter
//     sends), median, 99th percentile and maximum, as thread CPU time and as
//     wall time (which also counts any wait);
//  2. the writer thread's CPU per reading, the CPU of a transaction of one
//     reading, and bytes on disk per reading;
//  3. reading a session of that many readings back, and making DmmData of
//     them;
//  4. listing the sessions of a file of many sessions and readings, finding
//     the one to offer after a crash, and the writer's first open of that
//     file (with its quick check).
//
// bench_journal          short: 20,000 readings; 200 sessions, 200,000 readings
// bench_journal full     100,000 readings; 1,000 sessions, 5,000,000 readings
//                        (a few minutes, 650 MB in the temporary folder)
//
// Goal: maximum GUI-thread time per reading under 1 ms.

#include "benchreadings.h"
#include "dmmdata.h"
#include "journalreader.h"
#include "journalwriter.h"
#include "readingfactory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using BenchReadings::cpuNs;
using BenchReadings::liveReading;

bool flush(JournalWriter &writer)
{
    QSignalSpy spy(&writer, &JournalWriter::flushed);
    writer.flush();
    return spy.wait(600000) && spy.first().first().toBool();
}

qint64 fileBytes(const QString &path)
{
    return QFileInfo(path).size() + QFileInfo(path + "-wal").size();
}

double percentile(std::vector<qint64> v, double p)
{
    std::sort(v.begin(), v.end());
    return double(v[size_t(p * double(v.size() - 1))]);
}

// The same loop with the journal replaced by a plain copy of the reading
// into a vector: the noise floor of these timings on this machine.
void controlCost(int count, int perSecond)
{
    std::vector<std::unique_ptr<DmmData>> readings;
    readings.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        readings.emplace_back(liveReading(i));
    std::vector<ReadingRow> copies;
    copies.reserve(size_t(count));
    std::vector<qint64> cpu;
    cpu.reserve(size_t(count));
    QElapsedTimer clock;
    clock.start();
    const qint64 step = 1000000000LL / perSecond;
    for (int i = 0; i < count; ++i) {
        const qint64 early = i * step - clock.nsecsElapsed();
        if (early > 0) {
            const timespec pause { time_t(early / 1000000000), long(early % 1000000000) };
            nanosleep(&pause, nullptr);
        }
        const qint64 c0 = cpuNs(CLOCK_THREAD_CPUTIME_ID);
        copies.push_back(ReadingRow::fromReading(*readings[size_t(i)]));
        cpu.push_back(cpuNs(CLOCK_THREAD_CPUTIME_ID) - c0);
        if (i % 16 == 0)
            QCoreApplication::processEvents();
    }
    std::printf("control (a copy of the reading, no journal), GUI thread CPU: median %.2f us, p99 %.2f us, "
                "max %.2f us\n",
                percentile(cpu, 0.5) / 1e3, percentile(cpu, 0.99) / 1e3,
                double(*std::max_element(cpu.begin(), cpu.end())) / 1e3);
}

void appendCost(const QString &path, int count, int perSecond, QString *session)
{
    std::vector<std::unique_ptr<DmmData>> readings;
    readings.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        readings.emplace_back(liveReading(i));

    std::vector<qint64> cpu, wall;
    cpu.reserve(size_t(count));
    wall.reserve(size_t(count));
    const qint64 processBefore = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
    const qint64 guiBefore = cpuNs(CLOCK_THREAD_CPUTIME_ID);
    {
        JournalWriter writer(path);
        *session = writer.startSession();
        QElapsedTimer clock;
        clock.start();
        const qint64 step = 1000000000LL / perSecond;
        for (int i = 0; i < count; ++i) {
            // Readings come at `perSecond`; the thread sleeps in between.
            const qint64 due = i * step;
            const qint64 early = due - clock.nsecsElapsed();
            if (early > 0) {
                const timespec pause { time_t(early / 1000000000), long(early % 1000000000) };
                nanosleep(&pause, nullptr);
            }
            const qint64 w0 = clock.nsecsElapsed();
            const qint64 c0 = cpuNs(CLOCK_THREAD_CPUTIME_ID);
            writer.append(*readings[size_t(i)]);
            const qint64 c1 = cpuNs(CLOCK_THREAD_CPUTIME_ID);
            const qint64 w1 = clock.nsecsElapsed();
            cpu.push_back(c1 - c0);
            wall.push_back(w1 - w0);
            // The GUI thread's event loop runs between readings.
            if (i % 16 == 0)
                QCoreApplication::processEvents();
        }
        writer.endSession();
        if (!flush(writer))
            std::printf("writing failed: %s\n", qPrintable(writer.status().text()));
    }
    const qint64 gui = cpuNs(CLOCK_THREAD_CPUTIME_ID) - guiBefore;
    const qint64 otherThreads = cpuNs(CLOCK_PROCESS_CPUTIME_ID) - processBefore - gui;

    std::printf("%d readings at %d per second\n", count, perSecond);
    if (qEnvironmentVariableIsSet("K5206_BENCH_TOP")) {
        std::vector<std::pair<qint64, int>> top;
        for (int i = 0; i < count; ++i)
            top.emplace_back(cpu[size_t(i)], i);
        std::sort(top.rbegin(), top.rend());
        for (int i = 0; i < 8; ++i)
            std::printf("  slowest append #%d: %.1f us\n", top[size_t(i)].second, double(top[size_t(i)].first) / 1e3);
    }
    std::printf("append, GUI thread CPU per reading: median %.2f us, p99 %.2f us, max %.2f us\n",
                percentile(cpu, 0.5) / 1e3, percentile(cpu, 0.99) / 1e3,
                double(*std::max_element(cpu.begin(), cpu.end())) / 1e3);
    std::printf("append, GUI thread wall time per reading: median %.2f us, p99 %.2f us, max %.2f us\n",
                percentile(wall, 0.5) / 1e3, percentile(wall, 0.99) / 1e3,
                double(*std::max_element(wall.begin(), wall.end())) / 1e3);
    std::printf("writer thread CPU per reading: %.2f us\n", double(otherThreads) / count / 1e3);
    std::printf("bytes on disk per reading: %.1f (%lld bytes for %d readings)\n",
                double(fileBytes(path)) / count, fileBytes(path), count);
}

// The fixed cost of a transaction: at a few readings per second each batch
// holds few readings, and this cost is shared by them.
void commitCost(const QString &path, int commits)
{
    std::unique_ptr<DmmData> reading(liveReading(1));
    JournalWriter writer(path, nullptr, { 1, 2000 });
    QEventLoop wait;
    QObject::connect(&writer, &JournalWriter::committed, &wait, &QEventLoop::quit);
    writer.startSession();
    writer.append(*reading);
    wait.exec();
    const qint64 before = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < commits; ++i) {
        writer.append(*reading);
        wait.exec();
    }
    std::printf("a transaction of one reading: %.1f us CPU (all threads, from append to the committed signal), "
                "%.2f ms wall\n",
                double(cpuNs(CLOCK_PROCESS_CPUTIME_ID) - before) / commits / 1e3, double(clock.elapsed()) / commits);
}

void loadCost(const QString &path, const QString &session, int count)
{
    QElapsedTimer clock;
    clock.start();
    JournalReader reader(path);
    const QVector<ReadingRow> rows = reader.readings(session, false);
    const qint64 readMs = clock.elapsed();
    clock.restart();
    QList<DmmData *> readings = ReadingRow::toReadings(rows);
    const qint64 makeMs = clock.elapsed();
    std::printf("load a %d-reading session: %lld ms reading, %lld ms making DmmData (%d read)\n", count, readMs,
                makeMs, int(readings.size()));
    qDeleteAll(readings);
}

void listCost(const QString &path, int sessions, int perSession)
{
    std::unique_ptr<DmmData> reading(liveReading(1));
    const ReadingRow row = ReadingRow::fromReading(*reading);
    QElapsedTimer clock;
    clock.start();
    {
        JournalWriter writer(path, nullptr, { 250, 2000 });
        for (int s = 0; s < sessions; ++s) {
            writer.startSession();
            for (int i = 0; i < perSession; ++i)
                writer.append(row);
            if (s % 10 == 9 && !flush(writer)) {
                std::printf("writing failed: %s\n", qPrintable(writer.status().text()));
                return;
            }
        }
        // The last one stays not ended in order, to be offered.
        flush(writer);
    }
    std::printf("made %d sessions of %d readings (%lld bytes) in %.1f s\n", sessions, perSession, fileBytes(path),
                double(clock.elapsed()) / 1e3);

    clock.restart();
    JournalReader reader(path);
    const QVector<SessionSummary> all = reader.sessions();
    std::printf("list %d sessions: %lld ms\n", int(all.size()), clock.elapsed());
    clock.restart();
    const CrashedSession crashed = reader.findCrashedSession();
    std::printf("find the session to offer: %lld ms (%lld readings)\n", clock.elapsed(),
                crashed.summary.keptRows());

    clock.restart();
    JournalWriter writer(path);
    writer.append(*reading);
    flush(writer);
    std::printf("writer's first commit on that file (open, quick check, write): %lld ms\n", clock.elapsed());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool full = app.arguments().contains(QStringLiteral("full"));
    const int perSecond = 5000;
    const int readings = full ? 100000 : 20000;
    const int sessions = full ? 1000 : 200;
    const int perSession = full ? 5000 : 1000;

    QTemporaryDir dir;
    QString session;
    const QString path = dir.filePath(QStringLiteral("recordings.sqlite"));
    appendCost(path, readings, perSecond, &session);
    controlCost(readings, perSecond);
    loadCost(path, session, readings);
    commitCost(dir.filePath(QStringLiteral("commits.sqlite")), 200);
    listCost(dir.filePath(QStringLiteral("many.sqlite")), sessions, perSession);
    return 0;
}

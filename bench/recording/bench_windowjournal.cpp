// What the journal costs the window, measured through the window itself with
// the scriptable test driver, and how fast a recording comes back:
//
// - total CPU per recorded reading (every thread of the process: the GUI
//   thread and the journal's writer) with the journal and without it (the
//   recorder's journal signal cut), 100,000 live readings into infinite
//   tables, five such pairs in turn; goal: the median pair's ratio at most
//   1.15;
// - GUI-thread time per reading with and without the journal, median and
//   maximum, as CPU time and as wall clock around the reading slot; goal:
//   the journal adds less than 1 ms at most;
// - bytes on disk per reading;
// - reopening the 100,000-reading recording into the tables and the chart
//   (Recordings' Open, as after a crash's Yes), until the last row is in the
//   table; goal: within 2 s.
//
// With a count as argument it uses that many readings instead of 100,000.
// With "reopen" after it, only the journaled run is recorded, and reopened
// three times (the reopen figures alone, quicker).

#include "benchreadings.h"
#include "dmmdata.h"
#include "journallocation.h"
#include "journalwriter.h"
#include "localzone.h"
#include "readingfactory.h"
#include "recorder.h"
#include "testdriver.h"
#include "widget.h"
#include "windowprobe.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using BenchReadings::cpuNs;

struct Run
{
    double cpuPerReadingNs = 0;
    double writerCpuPerReadingNs = 0; // the journal's writer thread alone
    std::vector<qint64> slotNs; // wall clock of each reading's slot
    std::vector<qint64> slotCpuNs; // GUI-thread CPU of each reading's slot
    QString session;
};

// CPU time of the journal's writer thread so far (the scheduler's count in
// /proc), 0 without one.
qint64 writerCpuNs()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "journal writer")
            continue;
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            return stat.readAll().split(' ').value(0).toLongLong();
    }
    return 0;
}

std::unique_ptr<Widget> makeWindow(ITestControl *driver)
{
    auto window = std::make_unique<Widget>();
    window->show();
    // The check for a recording to restore, and the settings of the show.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    driver->presetOptions(false, 0, 0, true);
    driver->clearCalls();
    return window;
}

// Waits in an event loop of its own: processEvents() with a time limit
// would spin, and take a core from the journal's threads.
void waitUntilWritten(JournalWriter *journal)
{
    QEventLoop wait;
    const QMetaObject::Connection done = QObject::connect(journal, &JournalWriter::flushed, &wait, &QEventLoop::quit);
    journal->flush();
    wait.exec();
    QObject::disconnect(done);
}

Run record(ITestControl *driver, int count, bool withJournal)
{
    const QDateTime start = QDateTime::currentDateTime();
    std::vector<DmmData *> readings;
    readings.reserve(count);
    for (int i = 0; i < count; ++i)
        readings.push_back(BenchReadings::liveReading(i, start.addMSecs(qint64(i) * 100)));

    auto window = makeWindow(driver);
    auto *journal = window->findChild<JournalWriter *>();
    if (!withJournal)
        QObject::disconnect(window->findChild<Recorder *>(), &Recorder::journal, nullptr, nullptr);

    Run run;
    run.slotNs.reserve(count);
    run.slotCpuNs.reserve(count);
    QElapsedTimer clock;
    const qint64 cpuStart = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
    const qint64 writerStart = writerCpuNs();
    for (int i = 0; i < count; ++i) {
        const qint64 cpu = cpuNs(CLOCK_THREAD_CPUTIME_ID);
        clock.start();
        driver->emitDisplay(readings[size_t(i)]);
        run.slotNs.push_back(clock.nsecsElapsed());
        run.slotCpuNs.push_back(cpuNs(CLOCK_THREAD_CPUTIME_ID) - cpu);
        if (i % 1000 == 999)
            driver->clearCalls();
    }
    // What the readings left for the event loop (the chart's repaint, the
    // table's layout) counts in both runs; then the writer's last batch.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    if (withJournal)
        waitUntilWritten(journal);
    run.cpuPerReadingNs = double(cpuNs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / count;
    run.writerCpuPerReadingNs = double(writerCpuNs() - writerStart) / count;
    run.session = journal->currentSession();
    driver->clearCalls();
    return run;
}

qint64 median(std::vector<qint64> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

qint64 journalBytes()
{
    const QString path = JournalLocation::databasePath();
    qint64 bytes = 0;
    for (const char *suffix : { "", "-wal" })
        bytes += QFileInfo(path + QLatin1String(suffix)).size();
    return bytes;
}

// Opens `session` in a new window as Recordings' Open does, and prints how
// long it took until the last row was in its table.
void reopen(ITestControl *driver, const QString &session, int count)
{
    auto window = makeWindow(driver);
    QAbstractItemModel *table = WindowProbe(window.get()).table(0);
    QElapsedTimer clock;
    clock.start();
    const qint64 guiStart = cpuNs(CLOCK_THREAD_CPUTIME_ID);
    const qint64 processStart = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
    qint64 firstRowNs = -1;
    QEventLoop wait;
    QObject::connect(table, &QAbstractItemModel::rowsInserted, &wait, [&] {
        if (firstRowNs < 0)
            firstRowNs = clock.nsecsElapsed();
        if (table->rowCount() >= count)
            wait.quit();
    });
    window->openRecording(session, false);
    wait.exec();
    // The paint of the rows and the chart.
    QApplication::processEvents();
    const qint64 reopenNs = clock.nsecsElapsed();
    std::printf("reopened %d readings into the tables and chart in %.2f s (goal <= 2 s); CPU meanwhile %.2f s in the "
                "GUI thread, %.2f s in all threads; first row in the table after %.2f s\n",
                table->rowCount(), reopenNs / 1e9, (cpuNs(CLOCK_THREAD_CPUTIME_ID) - guiStart) / 1e9,
                (cpuNs(CLOCK_PROCESS_CPUTIME_ID) - processStart) / 1e9, firstRowNs / 1e9);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does.
    pinLocalTimeZone();
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);

    ITestControl *driver = loadedTestDriver();
    if (!driver) {
        std::fprintf(stderr, "the test driver is not in %s/Lib\n", qPrintable(QCoreApplication::applicationDirPath()));
        return 1;
    }
    const int count = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 100000;

    const bool reopenOnly = argc > 2 && QByteArray(argv[2]) == "reopen";

    Run journaled;
    if (reopenOnly) {
        journaled = record(driver, count, true);
    } else {
        // Warm up both paths, then the measured runs, without and with the
        // journal in turn: the machine's speed drifts from minute to minute
        // (other work, the clock rate), and only runs taken side by side
        // compare. The ratio is the median of the pairs'.
        record(driver, qMin(count, 5000), false);
        record(driver, qMin(count, 5000), true);
        const int pairs = 5;
        Run bare;
        std::vector<double> ratios;
        qint64 bytesBefore = 0;
        qint64 bytesAfter = 0;
        std::printf("%d live resistance readings through the window, infinite recording, offscreen\n", count);
        for (int pair = 0; pair < pairs; ++pair) {
            bare = record(driver, count, false);
            bytesBefore = journalBytes();
            journaled = record(driver, count, true);
            bytesAfter = journalBytes();
            ratios.push_back(journaled.cpuPerReadingNs / bare.cpuPerReadingNs);
            std::printf("pair %d: CPU per reading, all threads: %.1f us without the journal, %.1f us with it "
                        "(ratio %.2f), of which the journal's writer thread %.1f us\n",
                        pair + 1, bare.cpuPerReadingNs / 1000, journaled.cpuPerReadingNs / 1000, ratios.back(),
                        journaled.writerCpuPerReadingNs / 1000);
            std::fflush(stdout);
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("CPU ratio with the journal to without, median of %d pairs: %.2f (goal <= 1.15); lowest %.2f, "
                    "highest %.2f\n",
                    pairs, ratios[ratios.size() / 2], ratios.front(), ratios.back());
        std::printf("GUI-thread figures below: the last pair\n");
        const auto slotFigures = [](const char *what, const std::vector<qint64> &bare,
                                    const std::vector<qint64> &with) {
            std::printf("GUI thread per reading, %s: median %.1f us without the journal, %.1f us with it; maximum "
                        "%.2f ms without, %.2f ms with\n",
                        what, median(bare) / 1000.0, median(with) / 1000.0,
                        *std::max_element(bare.begin(), bare.end()) / 1e6,
                        *std::max_element(with.begin(), with.end()) / 1e6);
        };
        slotFigures("CPU", bare.slotCpuNs, journaled.slotCpuNs);
        slotFigures("wall clock (counts waits for the CPU)", bare.slotNs, journaled.slotNs);
        std::printf("on disk: %.0f bytes per reading\n", double(bytesAfter - bytesBefore) / count);
    }

    // The recording was ended in order with its window; open it again.
    for (int i = 0; i < (reopenOnly ? 3 : 1); ++i)
        reopen(driver, journaled.session, count);
    return 0;
}

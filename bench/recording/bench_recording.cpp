// Pushes live readings through the window's reading slot with infinite
// recording, first 1,000 and then 100,000 of them, each run into empty tables,
// and prints the cost per reading at both sizes (CPU time of the GUI thread
// inside the slot, so that other work on the machine does not count), their
// ratio and the heap that one recorded reading (table row and chart point)
// takes. With a count as argument it makes one run of that many readings.
//
// Goals: the cost per reading at 100,000 rows is at most 1.5 times the cost at
// 1,000 rows, and a recorded reading takes at most 1 KiB of heap.

#include "benchreadings.h"
#include "dmmdata.h"
#include "readingfactory.h"
#include "testdriver.h"
#include "widget.h"

#include <QApplication>
#include <QVariantList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

using BenchReadings::cpuNs;
using BenchReadings::liveReading;

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Run
{
    double nsPerReading = 0;
    double heapPerReading = 0;
};

Run pushReadings(ITestControl *driver, int count)
{
    auto window = std::make_unique<Widget>();
    window->show();
    QApplication::processEvents();
    // After the show, which may hand the driver options from a settings file.
    driver->presetOptions(false, 0, 0, true);
    driver->clearCalls();

    const size_t heapBefore = heapInUse();
    qint64 elapsed = 0;
    for (int i = 0; i < count; ++i) {
        DmmData *reading = liveReading(i);
        const qint64 start = cpuNs(CLOCK_THREAD_CPUTIME_ID);
        driver->emitDisplay(reading);
        elapsed += cpuNs(CLOCK_THREAD_CPUTIME_ID) - start;
        // The driver logs every option call; keep that log from piling up.
        if (i % 1000 == 999)
            driver->clearCalls();
    }
    driver->clearCalls();
    QApplication::processEvents();
    const size_t heapAfter = heapInUse();

    Run run;
    run.nsPerReading = double(elapsed) / count;
    run.heapPerReading = heapAfter > heapBefore ? double(heapAfter - heapBefore) / count : 0.0;
    return run;
}

// Heap of a reading as the driver hands it over, before the window keeps it.
double heapPerReadingObject(int count)
{
    std::vector<DmmData *> readings;
    readings.reserve(count);
    const size_t before = heapInUse();
    for (int i = 0; i < count; ++i)
        readings.push_back(liveReading(i));
    const size_t after = heapInUse();
    for (DmmData *d : readings)
        delete d;
    return after > before ? double(after - before) / count : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);

    ITestControl *driver = loadedTestDriver();
    if (!driver) {
        std::fprintf(stderr, "the test driver is not in %s/Lib\n", qPrintable(QCoreApplication::applicationDirPath()));
        return 1;
    }

    // With a count, one run of that many readings (for a profiler).
    if (argc > 1) {
        const int count = qMax(1, QByteArray(argv[1]).toInt());
        const Run run = pushReadings(driver, count);
        std::printf("%8d readings: %10.0f ns per reading, %.0f heap bytes per reading\n", count, run.nsPerReading,
                    run.heapPerReading);
        return 0;
    }

    const int small = 1000;
    const int large = 100000;

    // Warm up, then take the median of a few small runs: one small run is
    // short enough for noise to matter.
    pushReadings(driver, small);
    std::vector<double> smallRuns;
    for (int i = 0; i < 5; ++i)
        smallRuns.push_back(pushReadings(driver, small).nsPerReading);
    std::sort(smallRuns.begin(), smallRuns.end());
    const double smallCost = smallRuns[smallRuns.size() / 2];

    const Run largeRun = pushReadings(driver, large);

    const double readingHeap = heapPerReadingObject(large);

    std::printf("live resistance readings recorded, infinite recording, window offscreen; CPU time of the slot\n");
    std::printf("%8d readings: %10.0f ns per reading (median of %zu runs)\n", small, smallCost, smallRuns.size());
    std::printf("%8d readings: %10.0f ns per reading\n", large, largeRun.nsPerReading);
    std::printf("cost ratio %d / %d: %.2f (goal <= 1.50)\n", large, small, largeRun.nsPerReading / smallCost);
    std::printf("of the heap below: the reading as the driver fills it %.0f bytes, what recording adds %.0f bytes\n",
                readingHeap, largeRun.heapPerReading - readingHeap);
    std::printf("heap per recorded reading (table row + chart point): %.0f bytes (goal <= 1024)\n",
                largeRun.heapPerReading);
    return 0;
}

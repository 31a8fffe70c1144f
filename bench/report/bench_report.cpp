// Writes the test report of a long recording and prints how long it took.
//
// bench_report [rows] [runs] [file]
//
// rows (100,000 unless given) live readings one a second, the meter's timer
// running for the first ten minutes; the PDF goes to a temporary folder, or
// to `file` when given (kept, for a look at it).

#include "testreport.h"
#include "testrows.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

ReportInput longRecording(int count)
{
    ReportInput input;
    input.readingKind = DmmData::Resistance;
    input.programName = QStringLiteral("k5206");
    input.programVersion = QStringLiteral("bench");
    input.details.asset = QStringLiteral("Motor M-17, 6.6 kV");
    input.details.location = QStringLiteral("Pump house 2");
    input.details.operatorName = QStringLiteral("A. Tester");
    input.details.winding = ReportDetails::Winding::FormWound1970;
    input.details.windingTemperature = 31.0;
    input.rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        ReadingRow r = TestRows::ohmsAt(TestRows::healthyOhms(i) * (1.0 + 0.01 * ((i * 7919) % 13 - 6) / 6.0),
                                        std::min(i, 600));
        if (i > 600) {
            r.timingInfo.first = false;
            r.timeStamp = TestRows::start().addSecs(i);
        }
        if (i % 9973 == 5000)
            r.valueText = QStringLiteral(">10.0"), r.unitPrefix = QStringLiteral("T"), r.unitExponent = 4,
            r.numericValue = 10.0;
        input.rows.append(r);
    }
    return input;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir dir;
    const QString file = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("report.pdf"));

    QElapsedTimer build;
    build.start();
    const ReportInput input = longRecording(count);
    std::printf("rows: %d (made in %lld ms)\n", count, static_cast<long long>(build.elapsed()));

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        int calls = 0;
        QString error;
        const bool ok = TestReport::write(input, file, &error, [&](qint64, qint64) {
            ++calls;
            return true;
        });
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(error));
            return 1;
        }
        times.push_back(ms);
        std::printf("run %d: %.0f ms, %d progress calls\n", run + 1, ms, calls);
    }
    std::sort(times.begin(), times.end());
    std::printf("median: %.0f ms (goal 3000 ms)\n", times[times.size() / 2]);
    return 0;
}

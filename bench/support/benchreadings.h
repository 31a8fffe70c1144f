#ifndef K5206_BENCHREADINGS_H
#define K5206_BENCHREADINGS_H

#include "dmmdata.h"
#include "readingfactory.h"

#include <QDateTime>

#include <ctime>

// What the benchmarks share: a CPU clock, and the live resistance reading the
// reference driver makes from a decoded meter message (reading i of a run,
// its values and timer going round).
namespace BenchReadings {

inline qint64 cpuNs(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline DmmData *liveReading(int i, const QDateTime &timeStamp = QDateTime::currentDateTime())
{
    k5206proto::InsulationReading m;
    m.valueText = QString::number(100 + i % 900 / 10.0, 'f', 1).toStdString();
    m.unitExponent = 2;
    m.unitPrefix = 'M';
    m.setVoltage = 500;
    m.outputVoltage = std::uint16_t(498 + i % 5);
    m.meterTime = { 2026, 12, 13, std::uint8_t(i / 3600 % 24), std::uint8_t(i / 60 % 60), std::uint8_t(i % 60) };
    m.timerRunning = true;
    m.timerMinutes = std::uint8_t(i / 60 % 60);
    m.timerSeconds = std::uint8_t(i % 60);
    m.limitDigits = { 1, 0, 0 };
    m.testCurrent = 4980;
    m.currentPrefix = 'u';
    return ReadingFactory::fromInsulation(m, timeStamp);
}

} // namespace BenchReadings

#endif

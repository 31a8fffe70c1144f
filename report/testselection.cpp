/*
 * Picks the rows that form one test and gives each a time. select() first splits the rows of the
 * wanted kind into live and stored, then cuts the live ones at the last timer restart, and finally
 * fills elapsed by the meter's timer or by time stamps. test and elapsed run in parallel, so both
 * must grow together.
 */
#include "testselection.h"

#include "readingtext.h"

#include <cmath>
#include <limits>

int TestSelection::timerSeconds(const ReadingRow &row)
{
    if (!row.timingInfo.first)
        return -1;
    // Wide: a driver may hand over any numbers.
    const qint64 seconds = 60 * qint64(ReadingText::infoValue(row.timingInfo, 0))
        + qint64(ReadingText::infoValue(row.timingInfo, 1));
    // A time that is negative or too large for an int counts as a timer that does not run.
    if (seconds < 0 || seconds > std::numeric_limits<int>::max())
        return -1;
    return int(seconds);
}

namespace {

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return std::nan("");
    return from.msecsTo(to) / 1000.0;
}

} // namespace

TestSelection TestSelection::select(const QVector<ReadingRow> &rows, int readingKind)
{
    TestSelection s;
    QVector<int> live;
    for (int i = 0; i < rows.size(); ++i) {
        const ReadingRow &r = rows.at(i);
        if (r.readingKind != readingKind)
            continue;
        // Voltage rows are taken whatever their origin. Resistance rows that are neither live nor
        // stored end up in no list.
        if (readingKind == DmmData::Voltage || r.origin == DmmData::Live)
            live.append(i);
        else if (r.origin == DmmData::Stored)
            s.stored.append(i);
    }

    // The last restart of the timer.
    int start = 0;
    if (readingKind == DmmData::Resistance) {
        int lastRunning = -1; // timer seconds of the last live row whose timer ran
        for (int k = 0; k < live.size(); ++k) {
            const int t = timerSeconds(rows.at(live.at(k)));
            if (t < 0)
                continue;
            // Timers of 58, 59, 1 and 2 s put the start at the third row. An equal time is no
            // restart, and rows without a running timer are passed over, so a gap in between does
            // not split the test.
            if (lastRunning < 0 || t < lastRunning)
                start = k;
            lastRunning = t;
        }
    }
    s.liveBefore = start;
    s.test = live.mid(start);
    s.elapsed.reserve(s.test.size());
    if (s.test.isEmpty())
        return s;

    const ReadingRow &first = rows.at(s.test.first());
    s.meterTimer = readingKind == DmmData::Resistance && timerSeconds(first) >= 0;
    if (!s.meterTimer) {
        // The first valid time stamp stands in for a first row without one.
        for (int index : qAsConst(s.test)) {
            if (rows.at(index).timeStamp.isValid()) {
                s.zeroStamp = rows.at(index).timeStamp;
                break;
            }
        }
        for (int index : qAsConst(s.test))
            s.elapsed.append(secondsBetween(s.zeroStamp, rows.at(index).timeStamp));
        return s;
    }

    // The first row of the test has a running timer, so the anchor is set before it is used. After
    // a timer row of 30 s, a row without timer stamped 2.5 s later gets 32.5 s.
    int anchorSeconds = 0;
    QDateTime anchorStamp;
    for (int index : qAsConst(s.test)) {
        const ReadingRow &r = rows.at(index);
        const int t = timerSeconds(r);
        if (t >= 0) {
            anchorSeconds = t;
            anchorStamp = r.timeStamp;
            s.elapsed.append(t);
        } else {
            s.elapsed.append(anchorSeconds + secondsBetween(anchorStamp, r.timeStamp));
        }
    }
    return s;
}

#ifndef K5206_TESTSELECTION_H
#define K5206_TESTSELECTION_H

#include "readingrow.h"

#include <QDateTime>
#include <QVector>

// The rows of a table that make one test, and the time of each from the
// test's start.
//
// A resistance test is the live rows from the last restart of the meter's
// timer, or from the first live row when the timer never restarted. The
// timer restarts at a live row whose timer runs when no earlier live row's
// timer ran, or when it shows less time than the last live row whose timer
// ran. Stored records (origin 0) are never part of the test; they are kept
// apart. A voltage test is every voltage row.
//
// Time zero is the meter's timer when the test's first row carries it
// running: such a row's time is the timer's minutes and seconds, and any
// other row's is the last running timer before it plus the time stamps'
// difference since. Otherwise it is the first row's time stamp and every
// row's time is its time stamp's difference from it. A row whose time cannot
// be told (no valid time stamp) gets NaN.
struct TestSelection
{
    QVector<int> test;       // indices into the rows, in table order
    QVector<double> elapsed; // seconds since time zero, one per test row
    QVector<int> stored;     // stored records, in table order
    int liveBefore = 0;      // live rows before the timer's last restart, left out
    bool meterTimer = false; // time zero is the meter's timer
    QDateTime zeroStamp;     // the first row's time stamp when it is time zero

    static TestSelection select(const QVector<ReadingRow> &rows, int readingKind);

    // The timer's minutes and seconds in seconds; -1 when it does not run.
    static int timerSeconds(const ReadingRow &row);
};

#endif

#ifndef K5206_CHARTPOINT_H
#define K5206_CHARTPOINT_H

#include <QDateTime>
#include <QVariant>

// One plotted reading: its value, its time stamp and the text the cursor
// read-out shows for it. Never changed after construction.
class ChartPoint
{
public:
    ChartPoint(double value, const QDateTime &time, const QVariant &label)
        : time_(time), value(value), label_(label)
    {
    }

    QDateTime time() const { return time_; }
    QVariant label() const { return label_; }

private:
    QDateTime time_;

public:
    const double value;

private:
    QVariant label_;
};

#endif

#ifndef K5206_TIMELABEL_H
#define K5206_TIMELABEL_H

#include <QDateTime>
#include <QString>

// Text of a time on the chart (x labels and the cursor read-out): "hh:mm:ss"
// in plain digits whatever the user's locale, as the record tables write it.
// A locale with digits of its own (Arabic, Persian) would otherwise give
// them through QDateTime's own formatting.
class TimeLabel
{
public:
    static QString text(const QDateTime &time);
};

#endif

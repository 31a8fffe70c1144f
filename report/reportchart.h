#ifndef K5206_REPORTCHART_H
#define K5206_REPORTCHART_H

#include "readingvalue.h"

#include <QRectF>
#include <QVector>

class QPainter;
struct ReportStyle;

// The chart of a test on the page: its readings against elapsed time, on a
// logarithmic resistance axis of whole decades or a linear voltage axis, as
// vectors. The curve is reduced to the columns the page can show without
// losing a spike. A reading of zero or below range is marked at the bottom
// edge, one over range at the top edge, one that is no number with a cross
// at the bottom; a reading without a time is not drawn.
class ReportChart
{
public:
    QVector<double> elapsed;      // seconds, one per reading
    QVector<ReadingValue> values; // one per reading
    bool resistance = true;

    void paint(QPainter &painter, const QRectF &rect, const ReportStyle &style) const;

    // The curve's columns on a plot `width` device units wide.
    static int columns(double width, const ReportStyle &style);
};

#endif

#ifndef K5206_REPORTSTYLE_H
#define K5206_REPORTSTYLE_H

#include <QColor>
#include <QFont>
#include <QRectF>

class QPaintDevice;

// The A4 page, its margins and the fonts of the report on one paint device:
// a PDF writer or an image of the first page. Lengths are in the device's
// units, reckoned from millimetres by its resolution, so the same layout
// code serves both.
struct ReportStyle
{
    explicit ReportStyle(QPaintDevice *device);

    double mm(double millimetres) const { return millimetres * dpi / 25.4; }

    QPaintDevice *device;
    double dpi;
    QRectF page;    // the whole sheet
    QRectF content; // within the margins, above the footer
    QRectF footer;

    QFont body, bold, small, smallBold, heading, title, verdict;
    QColor ink = Qt::black;
    QColor faint = QColor(110, 110, 110);
    QColor grid = QColor(215, 215, 215);
    QColor curve = QColor(20, 70, 160);
    QColor pass = QColor(0, 120, 40);
    QColor fail = QColor(190, 0, 0);

    static constexpr double kPageWidthMm = 210.0;
    static constexpr double kPageHeightMm = 297.0;
};

#endif

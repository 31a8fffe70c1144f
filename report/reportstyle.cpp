#include "reportstyle.h"

#include <QPaintDevice>

namespace {

QFont font(double points, bool bold)
{
    // DejaVu Sans covers Latin, Greek, Cyrillic, Hebrew and Arabic; where
    // it is missing the font matcher picks the nearest sans-serif.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Unhinted outlines: a line is as wide on the page as in the image.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Letter spacing of any amount turns ligatures off, so that "fi" is
    // found and copied as two letters. The least amount kept (1/64 of a
    // device unit) is too small to see.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return f;
}

} // namespace

ReportStyle::ReportStyle(QPaintDevice *d)
    : device(d)
    // From the device's width, which is the sheet's: an image of the first
    // page has whatever width it was asked for.
    , dpi(d->width() * 25.4 / kPageWidthMm)
    , body(font(9, false))
    , bold(font(9, true))
    , small(font(7.5, false))
    , smallBold(font(7.5, true))
    , heading(font(11, true))
    , title(font(15, true))
    , verdict(font(30, true))
{
    page = QRectF(0, 0, mm(kPageWidthMm), mm(kPageHeightMm));
    const double left = mm(18), right = mm(18), top = mm(15), bottom = mm(18);
    content = QRectF(left, top, page.width() - left - right, page.height() - top - bottom);
    footer = QRectF(left, page.height() - bottom + mm(6), content.width(), mm(6));
}

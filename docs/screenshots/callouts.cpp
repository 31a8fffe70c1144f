/*
 * Paints a screenshot onto a larger white canvas and adds numbered discs in the added margin, with
 * a line from each disc to its target. Target rectangles arrive in screenshot pixels and are
 * shifted by the picture's offset before drawing. One path puts the discs in a row above the
 * picture; the other sorts targets by height and stacks discs down both sides. The two rectangle
 * helpers produce such targets from live widgets, relative to the ancestor that is grabbed.
 */
#include "callouts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// A side disc centred at 24 spans 13 to 35, which leaves 13 pixels of the 48 for its line.
const int kMargin = 48;
const int kRadius = 11;
const int kSpacing = 2 * kRadius + 4;
const QColor kMarker(0xdb, 0x37, 0x35);

} // namespace

namespace {

void drawMarker(QPainter &p, const QPoint &centre, const QPoint &start, const QPoint &end, int number)
{
    // The wide, nearly opaque white stroke goes down first so that the thin red line stays visible
    // over dark parts of the picture.
    p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(start, end);
    p.setPen(QPen(kMarker, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(start, end);
    p.setBrush(kMarker);
    p.drawEllipse(QPointF(end), 2.5, 2.5);

    p.setPen(QPen(Qt::white, 1.5));
    p.drawEllipse(QPointF(centre), kRadius, kRadius);
    p.setPen(Qt::white);
    p.drawText(QRect(centre.x() - kRadius, centre.y() - kRadius, 2 * kRadius, 2 * kRadius), Qt::AlignCenter,
               QString::number(number));
}

} // namespace

QImage drawCallouts(const QPixmap &shot, const QList<Callout> &callouts, CalloutPlacement placement)
{
    const int w = shot.width();
    const int h = shot.height();
    const bool above = placement == CalloutPlacement::Above;
    const QPoint offset = above ? QPoint(kRadius + 4, kMargin) : QPoint(kMargin, 0);
    QImage canvas(above ? w + 2 * offset.x() : w + 2 * kMargin, above ? h + kMargin : h,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);

    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(offset, shot);

    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(13);
    p.setFont(font);

    if (above) {
        for (const Callout &c : callouts) {
            // Discs here are not pushed apart, so targets need centres about a disc's width from
            // each other.
            const QRect target = c.target.translated(offset);
            const QPoint centre(target.center().x(), kMargin / 2 - 2);
            drawMarker(p, centre, QPoint(centre.x(), centre.y() + kRadius), QPoint(centre.x(), target.top()), c.number);
        }
        p.end();
        return canvas;
    }

    for (const Callout &c : callouts) {
        if (!c.framed)
            continue;
        p.setPen(QPen(kMarker, 2.0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // Pulling the frame in by 2 keeps the whole pen width inside the target, so frames of
        // adjoining areas don't overlap.
        p.drawRoundedRect(QRectF(c.target.translated(offset)).adjusted(2, 2, -2, -2), 4, 4);
    }

    // Markers on each side from the top down, pushed apart where targets lie
    // close together.
    QList<Callout> ordered = callouts;
    std::sort(ordered.begin(), ordered.end(),
              [](const Callout &a, const Callout &b) { return a.target.center().y() < b.target.center().y(); });
    // Starting at -26 means the first disc on a side isn't pushed. With targets at 40 and 50, the
    // second disc goes to 40 + 26 = 66.
    int lastY[2] = { -kSpacing, -kSpacing };
    for (const Callout &c : ordered) {
        const QRect target = c.target.translated(offset);
        const int side = c.target.center().x() < w / 2 ? 0 : 1;
        const int x = side == 0 ? kMargin / 2 : w + kMargin + kMargin / 2;
        int y = std::max(target.center().y(), lastY[side] + kSpacing);
        y = std::min(std::max(y, kRadius + 1), h - kRadius - 1);
        lastY[side] = y;
        const QPoint end(side == 0 ? target.left() : target.right(), target.center().y());
        const QPoint start(side == 0 ? x + kRadius : x - kRadius, y);
        drawMarker(p, QPoint(x, y), start, end, c.number);
    }
    p.end();
    return canvas;
}

QRect rectIn(const QWidget *widget, const QWidget *ancestor)
{
    // mapTo() needs `ancestor` to be a parent, direct or not, of `widget`.
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

QRect labelTextRectIn(const QLabel *label, const QWidget *ancestor)
{
    const QRect contents = label->contentsRect();
    const QSize size = label->fontMetrics().size(0, label->text()).boundedTo(contents.size());
    const QRect inLabel = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, contents);
    return QRect(label->mapTo(ancestor, inLabel.topLeft()), inLabel.size());
}

// Draws the tool-bar icons (32 x 32 PNG), the window icon (one 97 x 97 image of 32 bits per
// pixel in an ICO file) and the same picture as PNG application icons for desktop menus
// (k5206-48.png, k5206-128.png, k5206-256.png) into the folder named on the command line.
//
// Every icon is drawn from shapes, never from fonts, so the result does not depend on the
// fonts installed on the machine that runs this. The ICO file is written here as well, so no
// image-format plugin is involved either.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

namespace pal {
// Three-part RGB values leave alpha at 255, so these colours paint opaque. Translucent pixels in
// the icons come from antialiased edges over the clear background that render() lays down.
const QColor ink(0x2b, 0x36, 0x45);
const QColor slate(0x4a, 0x58, 0x69);
const QColor blue(0x2f, 0x7c, 0xd6);
const QColor blueDark(0x1d, 0x57, 0xa3);
const QColor blueLight(0x9c, 0xc6, 0xf2);
const QColor green(0x2c, 0x9c, 0x58);
const QColor greenDark(0x1d, 0x6e, 0x3d);
const QColor red(0xdb, 0x37, 0x35);
const QColor redDark(0x9e, 0x1d, 0x1f);
const QColor amber(0xf2, 0xa2, 0x2c);
const QColor amberDark(0xb8, 0x70, 0x0f);
const QColor steel(0x8f, 0x9b, 0xa8);
const QColor steelLight(0xdc, 0xe2, 0xe8);
const QColor paper(0xff, 0xff, 0xff);
const QColor lcd(0xcd, 0xdd, 0xc2);
} // namespace pal

// The width is in drawing units and scales with the painter. A one-unit line is centred on its
// coordinate, which is why so many shapes sit on halves: a line at x = 2.5 covers 2.0 to 3.0,
// exactly one pixel column, where x = 2 would smear over two.
QPen outline(const QColor &c = pal::ink, qreal width = 1.0)
{
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Lighter at the top, the base colour at the bottom: gives flat shapes a little body.
QBrush shaded(const QColor &base, qreal top, qreal bottom, int lighter = 135)
{
    // The gradient is fixed in drawing coordinates, not to the shape filled with it, so `top` and
    // `bottom` have to match the shape's own extent. Outside that range the end colours simply
    // continue.
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, base.lighter(lighter));
    g.setColorAt(1, base);
    return QBrush(g);
}

// ---------------------------------------------------------------- plug and socket

// Drawn along the x axis around the origin; the caller rotates. `gap` is the distance the two
// halves are pulled apart.
void drawPlugPair(QPainter &p, qreal gap)
{
    // The body faces end up 3 + gap apart. With gap 1.5 they stand at -2.25 and 2.25, with gap 7
    // at -5 and 5.
    const qreal plugRight = -1.5 - gap / 2;  // face of the plug body
    const qreal socketLeft = 1.5 + gap / 2;  // face of the socket body

    // The cables run out to 30 units from the centre, while a corner of a 32-unit icon is only
    // about 22.6 away, so after the callers' 45-degree turn they leave the image instead of ending
    // inside it. Their inner ends stop under the sleeves painted later.
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(pal::ink, 3.0));
    p.drawLine(QPointF(-30, 0), QPointF(plugRight - 11, 0));
    p.drawLine(QPointF(socketLeft + 11, 0), QPointF(30, 0));

    // Prongs first so the bodies cover their roots.
    p.setPen(outline(pal::ink, 0.9));
    p.setBrush(pal::steelLight);
    // The prongs reach 5 units past the plug face. With gap 1.5 their tips lie at 2.75, beyond the
    // socket face at 2.25, and the socket body painted later hides them as if plugged in; with gap
    // 7 they stop at 0, well short of the socket at 5.
    const qreal prongLen = 5;
    p.drawRect(QRectF(plugRight - 1, -4.2, prongLen + 1, 2.2));
    p.drawRect(QRectF(plugRight - 1, 2.0, prongLen + 1, 2.2));

    // Each body tapers into a sleeve that holds the cable.
    auto sleeve = [&p](qreal from, qreal to) {
        // `from` is the wide end and `to` the narrow one, so the same code tapers left for the
        // plug and right for the socket. Pen and brush are whatever the caller set last.
        QPainterPath s;
        s.moveTo(from, -4);
        s.lineTo(to, -2.4);
        s.lineTo(to, 2.4);
        s.lineTo(from, 4);
        s.closeSubpath();
        p.drawPath(s);
    };
    p.setPen(outline());
    p.setBrush(pal::blueDark);
    // The sleeve starts one unit inside the body, which is painted afterwards and covers the
    // joint. Swapping the two would show the sleeve's wide edge on the body.
    sleeve(plugRight - 8, plugRight - 12);
    p.setBrush(shaded(pal::blue, -6, 6));
    p.drawRoundedRect(QRectF(plugRight - 9, -6, 9, 12), 2.2, 2.2);

    p.setBrush(pal::ink);
    sleeve(socketLeft + 8, socketLeft + 12);
    p.setBrush(shaded(pal::slate, -7, 7, 160));
    p.drawRoundedRect(QRectF(socketLeft, -7, 9, 14), 2.2, 2.2);
}

void drawConnect(QPainter &p)
{
    // The origin moves to the icon's centre before the turn, so the pair rotates about its own
    // middle: plug to the lower left, socket to the upper right. The changed transform needs no
    // undoing because render() makes a new painter for each image.
    p.translate(16, 16);
    p.rotate(-45);
    drawPlugPair(p, 1.5);
}

void drawDisconnect(QPainter &p)
{
    // Unlike in drawConnect(), more is drawn after the pair, so the transform is restored and the
    // cross can be given in plain icon coordinates.
    p.save();
    p.translate(16, 16);
    p.rotate(-45);
    drawPlugPair(p, 7);
    p.restore();

    // A small red cross in the gap says the link is broken.
    p.setPen(outline(pal::paper, 4.0));
    p.drawLine(QPointF(21.5, 21.5), QPointF(27.5, 27.5));
    p.drawLine(QPointF(27.5, 21.5), QPointF(21.5, 27.5));
    // The red strokes lie on white ones 4.0 wide, leaving a 0.8-unit white rim on each side that
    // separates the cross from what is behind it.
    p.setPen(outline(pal::red, 2.4));
    p.drawLine(QPointF(21.5, 21.5), QPointF(27.5, 27.5));
    p.drawLine(QPointF(27.5, 21.5), QPointF(21.5, 27.5));
}

// ---------------------------------------------------------------- gear

void drawOptions(QPainter &p)
{
    const QPointF c(16, 16);
    const int teeth = 8;
    const qreal tip = 14.5, root = 10.8;
    QPolygonF poly;
    for (int i = 0; i < teeth; ++i) {
        // Each tooth owns 45 degrees, centred on `a`. The first one's corners lie at -14, -9, 9
        // and 14 degrees and the next starts at 45 - 14 = 31, so the straight edge from 14 to 31
        // degrees forms the valley between them.
        const qreal a = 360.0 / teeth * i;
        auto at = [&](qreal r, qreal deg) {
            // The sine is negated because y grows downwards; angles then run anticlockwise, as
            // they do for QPainterPath arcs.
            const qreal rad = qDegreesToRadians(a + deg);
            return c + QPointF(r * qCos(rad), -r * qSin(rad));
        };
        poly << at(root, -14) << at(tip, -9) << at(tip, 9) << at(root, 14);
    }
    QPainterPath gear;
    gear.addPolygon(poly);
    // The polygon is added as an open outline and has to be closed before the ellipse begins a
    // second one. The odd-even rule then leaves the inner circle unfilled, so the hub is a real
    // transparent hole.
    gear.closeSubpath();
    gear.addEllipse(c, 4.6, 4.6);
    gear.setFillRule(Qt::OddEvenFill);

    p.setPen(outline());
    p.setBrush(shaded(pal::steel, 2, 30, 140));
    p.drawPath(gear);

    p.setBrush(Qt::NoBrush);
    p.setPen(outline(pal::slate, 1.0));
    p.drawEllipse(c, 7.6, 7.6);
}

// ---------------------------------------------------------------- power symbol

void drawExit(QPainter &p)
{
    const QRectF ring(5.5, 6.5, 21, 21);
    QPainterPath arc;
    // Moving to the arc's start first avoids a line from the path's origin. From 125 degrees the
    // arc sweeps 290 anticlockwise and ends at 415, which is 55, leaving a 70-degree opening
    // centred on the top for the stem.
    arc.arcMoveTo(ring, 125);
    arc.arcTo(ring, 125, 290);
    QPainterPath stem;
    stem.moveTo(16, 3.5);
    stem.lineTo(16, 15);

    p.setBrush(Qt::NoBrush);
    p.setPen(outline(pal::redDark, 5.4));
    p.drawPath(arc);
    p.drawPath(stem);
    // The same paths are stroked again 2 units narrower, so one unit of the dark red remains as a
    // border on each side.
    p.setPen(outline(pal::red, 3.4));
    p.drawPath(arc);
    p.drawPath(stem);
}

// ---------------------------------------------------------------- line chart

void drawChart(QPainter &p)
{
    const QRectF frame(2.5, 3.5, 27, 25);
    // Background, grid, then frame: the frame is stroked last and without a fill, so it covers the
    // grid's ends and does not wipe the grid out.
    p.setPen(Qt::NoPen);
    p.setBrush(pal::paper);
    p.drawRect(frame);

    p.setPen(QPen(pal::steelLight, 1.0));
    for (qreal x : {9.5, 16.5, 23.5})
        p.drawLine(QPointF(x, 4), QPointF(x, 28));
    for (qreal y : {10.5, 16.5, 22.5})
        p.drawLine(QPointF(3, y), QPointF(29, y));

    p.setPen(outline());
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);

    const QPolygonF line(QVector<QPointF>{{5.5, 24}, {11, 17.5}, {16, 20.5}, {21.5, 11}, {26.5, 8}});
    p.setPen(outline(pal::blue, 2.2));
    p.drawPolyline(line);
    // The markers follow the line because their white fill has to hide it where it passes through
    // them.
    p.setPen(outline(pal::blueDark, 1.0));
    p.setBrush(pal::paper);
    for (const QPointF &pt : line)
        p.drawEllipse(pt, 1.7, 1.7);
}

// ---------------------------------------------------------------- round signs

void drawDisc(QPainter &p, const QColor &base, const QColor &edge)
{
    // The highlight sits up and left of the disc's centre. The rim's farthest point is about 22.6
    // units from it, just past the gradient's radius of 22, so the plain base colour is reached
    // only at the lower right.
    QRadialGradient g(QPointF(12, 9), 22);
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base);
    p.setPen(outline(edge, 1.0));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 14.5, 14.5);
}

void drawAbout(QPainter &p)
{
    drawDisc(p, pal::blue, pal::blueDark);

    QPainterPath i;
    i.addEllipse(QPointF(16, 8.8), 2.5, 2.5);
    i.addRoundedRect(QRectF(14, 13, 4, 11), 0.8, 0.8);
    i.addRoundedRect(QRectF(11.5, 22, 9, 2.8), 0.8, 0.8);
    i.addRoundedRect(QRectF(12, 13, 6, 2.4), 0.8, 0.8);
    // The bars overlap the stem, and an odd-even fill would punch holes where they cross. The
    // winding rule keeps the overlaps solid, and simplified() merges the pieces into one outline
    // under that rule.
    i.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::paper);
    p.drawPath(i.simplified());
}

void drawHelp(QPainter &p)
{
    drawDisc(p, pal::green, pal::greenDark);

    const QRectF hook(11, 6.5, 10, 10);
    QPainterPath q;
    // The hook starts at 165 degrees and runs 225 clockwise to -60, the point (18.5, 15.8). The
    // curve then brings it back under the middle at (16, 19.5), and the dot below completes the
    // mark.
    q.arcMoveTo(hook, 165);
    q.arcTo(hook, 165, -225);
    q.quadTo(QPointF(16, 17), QPointF(16, 19.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(pal::paper, 3.4));
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::paper);
    p.drawEllipse(QPointF(16, 24.5), 2.2, 2.2);
}

// ---------------------------------------------------------------- document page

void drawDocumentation(QPainter &p)
{
    QPainterPath page;
    page.moveTo(6.5, 2.5);
    page.lineTo(19.5, 2.5);
    page.lineTo(26.5, 9.5);
    page.lineTo(26.5, 29.5);
    page.lineTo(6.5, 29.5);
    page.closeSubpath();
    p.setPen(outline());
    p.setBrush(pal::paper);
    p.drawPath(page);

    // The triangle shares the page's cut-off diagonal and adds the inner corner at (19.5, 9.5), so
    // it reads as the corner folded over. It has to follow the page, whose white fill would cover
    // it.
    QPainterPath fold;
    fold.moveTo(19.5, 2.5);
    fold.lineTo(19.5, 9.5);
    fold.lineTo(26.5, 9.5);
    fold.closeSubpath();
    p.setBrush(pal::steelLight);
    p.drawPath(fold);

    p.setPen(Qt::NoPen);
    p.setBrush(pal::blue);
    p.drawRect(QRectF(10, 7, 7, 2));
    p.setBrush(pal::steel);
    p.drawRect(QRectF(10, 13, 13, 2));
    p.drawRect(QRectF(10, 17, 13, 2));
    p.drawRect(QRectF(10, 21, 13, 2));
    p.drawRect(QRectF(10, 25, 8, 2));
}

// ---------------------------------------------------------------- bin

void drawDelete(QPainter &p)
{
    // The handle goes first so that the lid, painted last from y = 5.5, covers its lower edge.
    p.setPen(outline(pal::ink, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(12.5, 2.5, 7, 4), 1.5, 1.5);

    QPainterPath body;
    body.moveTo(7.5, 10.5);
    body.lineTo(24.5, 10.5);
    body.lineTo(22.8, 29.5);
    body.lineTo(9.2, 29.5);
    body.closeSubpath();
    // Shading across instead of down makes the sloping body look round.
    QLinearGradient g(7, 0, 25, 0);
    g.setColorAt(0, pal::steelLight);
    g.setColorAt(1, pal::steel);
    p.setBrush(g);
    p.drawPath(body);

    p.setPen(outline(pal::slate, 1.5));
    p.drawLine(QPointF(12.5, 14), QPointF(12.9, 26));
    p.drawLine(QPointF(16, 14), QPointF(16, 26));
    p.drawLine(QPointF(19.5, 14), QPointF(19.1, 26));

    p.setPen(outline());
    p.setBrush(shaded(pal::slate, 5, 10, 170));
    p.drawRoundedRect(QRectF(4.5, 5.5, 23, 4), 1.5, 1.5);
}

// ---------------------------------------------------------------- printer

void drawPrint(QPainter &p)
{
    // The printer is built from back to front. The body starts at y = 10.5 and hides the lower 3
    // units of the blank sheet, which then seems to stand in the feed.
    p.setPen(outline());
    p.setBrush(pal::paper);
    p.drawRect(QRectF(8.5, 2.5, 15, 11));

    p.setBrush(shaded(pal::steel, 11, 25, 150));
    p.drawRoundedRect(QRectF(2.5, 10.5, 27, 14), 2.5, 2.5);

    p.setPen(Qt::NoPen);
    p.setBrush(pal::ink);
    p.drawRect(QRectF(7, 19, 18, 2));
    p.setBrush(pal::green);
    p.drawEllipse(QPointF(25, 14.5), 1.5, 1.5);

    // The printed sheet begins inside the dark slot (y 19 to 21) and is painted over it and over
    // the body's lower edge, so it appears to come out of the slot.
    p.setPen(outline());
    p.setBrush(pal::paper);
    p.drawRect(QRectF(8.5, 19.5, 15, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::steel);
    p.drawRect(QRectF(11, 22, 10, 1.5));
    p.drawRect(QRectF(11, 25, 7, 1.5));
}

// ---------------------------------------------------------------- disk

void drawSave(QPainter &p)
{
    QPainterPath body;
    body.moveTo(4.5, 5.5);
    // With the control point on the square corner the curve rounds it by 2 units. The upper right
    // corner is cut straight instead.
    body.quadTo(4.5, 3.5, 6.5, 3.5);
    body.lineTo(24, 3.5);
    body.lineTo(28.5, 8);
    body.lineTo(28.5, 26.5);
    body.quadTo(28.5, 28.5, 26.5, 28.5);
    body.lineTo(6.5, 28.5);
    body.quadTo(4.5, 28.5, 4.5, 26.5);
    body.closeSubpath();
    p.setPen(outline(pal::blueDark));
    p.setBrush(shaded(pal::blue, 3, 29, 125));
    p.drawPath(body);

    p.setPen(outline());
    p.setBrush(pal::steelLight);
    p.drawRect(QRectF(9.5, 3.5, 13, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::slate);
    p.drawRect(QRectF(18, 5, 2.5, 5));

    p.setPen(outline());
    p.setBrush(pal::paper);
    p.drawRect(QRectF(8.5, 16.5, 16, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::steel);
    p.drawRect(QRectF(11, 20, 11, 1.5));
    p.drawRect(QRectF(11, 23.5, 11, 1.5));
}

// ---------------------------------------------------------------- stored recordings

// A drum of stacked discs (the kept recordings) with a clock before it (recorded in time).
void drawRecordings(QPainter &p)
{
    const qreal left = 3.5, right = 22.5, rx = (right - left) / 2, ry = 3.2, cx = (left + right) / 2;
    QLinearGradient side(left, 0, right, 0);
    side.setColorAt(0, pal::blueLight);
    side.setColorAt(1, pal::blue);
    // Each band is 7 high, the same as the step between them, so a band's lower arc coincides with
    // the upper arc of the one below. Changing either number alone opens gaps or makes the bands
    // overlap.
    for (qreal top : {19.0, 12.0, 5.0}) {
        QPainterPath band;
        band.moveTo(left, top);
        band.lineTo(left, top + 7);
        // Sweeping 180 degrees from the left end passes through the lowest point to the right end,
        // giving the front of the bottom rim. The second arc runs back from right to left, also
        // through its lowest point, so the top edge sags in parallel.
        band.arcTo(QRectF(left, top + 7 - ry, 2 * rx, 2 * ry), 180, 180);
        band.lineTo(right, top);
        band.arcTo(QRectF(left, top - ry, 2 * rx, 2 * ry), 0, -180);
        band.closeSubpath();
        p.setPen(outline(pal::blueDark));
        p.setBrush(side);
        p.drawPath(band);
    }
    p.setPen(outline(pal::blueDark));
    p.setBrush(pal::blueLight.lighter(115));
    // Only the uppermost band shows its top face; this full ellipse fills the hollow left by that
    // band's sagging edge.
    p.drawEllipse(QPointF(cx, 5.0), rx, ry);

    const QPointF centre(23, 23);
    p.setPen(outline(pal::ink));
    p.setBrush(pal::paper);
    p.drawEllipse(centre, 7.5, 7.5);
    p.setPen(outline(pal::ink, 1.6));
    // Negative y points up, so this hand stands at twelve. Both hands start at the centre, and the
    // red hub drawn after them covers where they meet.
    p.drawLine(centre, centre + QPointF(0, -5));
    p.drawLine(centre, centre + QPointF(3.5, 1.5));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::red);
    p.drawEllipse(centre, 1.2, 1.2);
}

// ---------------------------------------------------------------- test report

// A page with a heading, a curve rising on its chart and a green seal with a tick: the report
// that hands the verdict over.
void drawReport(QPainter &p)
{
    QPainterPath page;
    page.moveTo(4.5, 2.5);
    page.lineTo(18.5, 2.5);
    page.lineTo(24.5, 8.5);
    page.lineTo(24.5, 29.5);
    page.lineTo(4.5, 29.5);
    page.closeSubpath();
    p.setPen(outline());
    p.setBrush(pal::paper);
    p.drawPath(page);

    QPainterPath fold;
    fold.moveTo(18.5, 2.5);
    fold.lineTo(18.5, 8.5);
    fold.lineTo(24.5, 8.5);
    fold.closeSubpath();
    p.setBrush(pal::steelLight);
    p.drawPath(fold);

    p.setPen(Qt::NoPen);
    p.setBrush(pal::blue);
    p.drawRect(QRectF(7.5, 5.5, 8, 2));
    p.setBrush(pal::steel);
    p.drawRect(QRectF(7.5, 9.5, 9, 1.5));

    // The chart: axes and a curve that climbs and levels off, as an insulation test does.
    p.setPen(outline(pal::slate, 1.0));
    // QPainter also fills open paths, closing them with a straight line. Without clearing the grey
    // brush the area under the curve would be filled too.
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(QVector<QPointF>{{8, 13}, {8, 22.5}, {21.5, 22.5}}));
    QPainterPath curve;
    curve.moveTo(9, 21);
    // The first control point makes the curve start steeply, 5 up for 2 across, and the second
    // lets it arrive at (20.5, 14) almost flat, 1 up for 6.5 across.
    curve.cubicTo(11, 16, 14, 15, 20.5, 14);
    p.setPen(outline(pal::blue, 1.8));
    p.drawPath(curve);

    p.setPen(Qt::NoPen);
    p.setBrush(pal::steel);
    p.drawRect(QRectF(7.5, 25.5, 7, 1.5));

    // The seal.
    const QPointF c(23.5, 23.5);
    p.setPen(outline(pal::greenDark, 1.0));
    // The shading limits are the seal's own top and bottom, 23.5 - 7 and 23.5 + 7, and have to
    // move with its centre.
    p.setBrush(shaded(pal::green, 16.5, 30.5, 140));
    p.drawEllipse(c, 7, 7);
    QPainterPath tick;
    tick.moveTo(c + QPointF(-3.4, 0.2));
    tick.lineTo(c + QPointF(-0.9, 2.8));
    tick.lineTo(c + QPointF(3.6, -2.6));
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(pal::paper, 2.2));
    p.drawPath(tick);
}

// ---------------------------------------------------------------- calculator

void drawCalculate(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(shaded(pal::slate, 2, 30, 140));
    p.drawRoundedRect(QRectF(5.5, 2.5, 21, 27), 2.5, 2.5);

    p.setPen(outline(pal::ink, 1.0));
    p.setBrush(pal::lcd);
    p.drawRect(QRectF(8.5, 5.5, 15, 6));

    p.setPen(Qt::NoPen);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            const bool equals = row == 3 && col == 2;
            p.setBrush(equals ? pal::amber : pal::steelLight);
            // Keys are 4 by 2.75 on a pitch of 5.25 by 3.75, leaving gaps of 1.25 and 1. The last
            // column spans 19 to 23, within the display's width, and the last row ends at y = 28,
            // inside the case.
            p.drawRoundedRect(QRectF(8.5 + col * 5.25, 14 + row * 3.75, 4, 2.75), 0.6, 0.6);
        }
    }
}

// ---------------------------------------------------------------- stop sign

QPolygonF octagon(const QPointF &c, qreal r)
{
    QPolygonF poly;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees puts flat sides, not corners, at the top, bottom, left and
        // right. Those sides lie at r * cos(22.5), so r = 15.5 reaches only about 14.3 from the
        // centre.
        const qreal rad = qDegreesToRadians(22.5 + 45.0 * i);
        poly << c + QPointF(r * qCos(rad), r * qSin(rad));
    }
    return poly;
}

// Stroked capitals in the box (x, y, w, h).
void addLetter(QPainterPath &path, char letter, qreal x, qreal y, qreal w, qreal h)
{
    // Each letter begins with its own starting point, so letters added to one path are not joined.
    // They are centre lines to be stroked without a brush, and half the pen width falls outside
    // the box. A character without a case adds nothing.
    switch (letter) {
    case 'S':
        path.moveTo(x + w, y + h * 0.16);
        // Some control points lie slightly outside the box because a Bezier curve stays short of
        // them; the S still comes within about 3 % of the height from the top and bottom edges.
        path.cubicTo(x + w * 0.75, y - h * 0.04, x, y - h * 0.02, x, y + h * 0.26);
        path.cubicTo(x, y + h * 0.52, x + w, y + h * 0.46, x + w, y + h * 0.74);
        path.cubicTo(x + w, y + h * 1.03, x + w * 0.2, y + h * 1.03, x, y + h * 0.84);
        break;
    case 'T':
        path.moveTo(x, y);
        path.lineTo(x + w, y);
        path.moveTo(x + w / 2, y);
        path.lineTo(x + w / 2, y + h);
        break;
    case 'O':
        path.addRoundedRect(QRectF(x, y, w, h), w / 2, w / 2);
        break;
    case 'P':
        path.moveTo(x, y + h);
        path.lineTo(x, y);
        path.lineTo(x + w * 0.5, y);
        // The bowl's control points are at 1.1 w, which brings the curve itself out to 0.95 w,
        // just inside the box.
        path.cubicTo(x + w * 1.1, y, x + w * 1.1, y + h * 0.55, x + w * 0.5, y + h * 0.55);
        path.lineTo(x, y + h * 0.55);
        break;
    default:
        break;
    }
}

void drawStop(QPainter &p)
{
    const QPointF c(16, 16);
    p.setPen(outline(pal::redDark, 1.0));
    p.setBrush(shaded(pal::red, 1, 31, 125));
    p.drawPolygon(octagon(c, 15.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(pal::paper, 1.1));
    p.drawPolygon(octagon(c, 13.3));

    QPainterPath text;
    const qreal w = 4.2, h = 7.4, gap = 1.6;
    // The word is 4 * 4.2 + 3 * 1.6 = 21.6 wide, so it starts at 5.2. The letters follow in steps
    // of 5.8 and the P ends at 26.8, the same distance from the centre as the S.
    qreal x = 16 - (4 * w + 3 * gap) / 2;
    for (char ch : {'S', 'T', 'O', 'P'}) {
        addLetter(text, ch, x, 16 - h / 2, w, h);
        x += w + gap;
    }
    p.setPen(outline(pal::paper, 1.45));
    p.drawPath(text);
}

// ---------------------------------------------------------------- application icon

void addOmega(QPainterPath &path, const QPointF &c, qreal r)
{
    const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const qreal legY = c.y() + r * 1.27;
    const qreal footLen = r * 0.62;
    QPainterPath arc;
    // The ring runs clockwise from 235 degrees over the top to -55, leaving 70 degrees open at the
    // bottom between the legs.
    arc.arcMoveTo(ring, 235);
    arc.arcTo(ring, 235, -290);
    // The leg positions are read off the arc's ends, so they still meet it if the angles or the
    // radius change. With r = 8 around (48.5, 26) the ends are near (43.9, 32.6) and (53.1, 32.6),
    // and the feet lie at y = 36.2.
    const QPointF left = arc.pointAtPercent(0);
    const QPointF right = arc.pointAtPercent(1);

    path.moveTo(left.x() - footLen, legY);
    path.lineTo(left.x() - r * 0.05, legY);
    path.lineTo(left);
    // connectPath() carries on the current outline where addPath() would begin another. Foot, leg
    // and ring thus form one stroke, with round joins at the corners.
    path.connectPath(arc);
    path.lineTo(right.x() + r * 0.05, legY);
    path.lineTo(right.x() + footLen, legY);
}

void drawApp(QPainter &p)
{
    // Holster and face.
    p.setPen(outline(pal::ink, 2.0));
    // All coordinates here belong to a 97-unit square whose centre is 48.5: the holster spans 17
    // to 80 across and 3 to 94 down. Any other size has to come through render()'s scaling.
    QLinearGradient holster(17, 0, 80, 0);
    holster.setColorAt(0, pal::amber.lighter(120));
    holster.setColorAt(1, pal::amber.darker(110));
    p.setBrush(holster);
    p.drawRoundedRect(QRectF(17, 3, 63, 91), 11, 11);

    p.setPen(outline(pal::amberDark, 1.5));
    p.setBrush(shaded(pal::slate, 9, 88, 130));
    p.drawRoundedRect(QRectF(24.5, 9.5, 48, 78), 6, 6);

    // Display with the ohm sign.
    p.setPen(outline(pal::ink, 1.5));
    QLinearGradient glass(0, 15, 0, 42);
    glass.setColorAt(0, pal::lcd.lighter(108));
    glass.setColorAt(1, pal::lcd.darker(104));
    p.setBrush(glass);
    p.drawRoundedRect(QRectF(29.5, 14.5, 38, 27), 3, 3);

    QPainterPath omega;
    addOmega(omega, QPointF(48.5, 26), 8);
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(pal::ink, 3.4));
    p.drawPath(omega);

    // Push buttons.
    p.setPen(outline(pal::ink, 1.0));
    p.setBrush(shaded(pal::steelLight, 45, 50, 110));
    for (qreal x : {30.5, 44.5, 58.5})
        p.drawRoundedRect(QRectF(x, 45.5, 8, 4), 1.5, 1.5);

    // Range dial with its scale.
    const QPointF dial(48.5, 66);
    p.setPen(outline(pal::amber, 2.0));
    for (int i = 0; i <= 6; ++i) {
        // Seven marks from 210 down to -30 degrees in steps of 40; the fourth, at 90, points
        // straight up.
        const qreal rad = qDegreesToRadians(210.0 - 40.0 * i);
        const QPointF dir(qCos(rad), -qSin(rad));
        p.drawLine(dial + dir * 12.8, dial + dir * 15.5);
    }
    QRadialGradient knob(dial - QPointF(3, 4), 14);
    knob.setColorAt(0, pal::steelLight);
    knob.setColorAt(1, pal::steel);
    p.setPen(outline(pal::ink, 1.5));
    p.setBrush(knob);
    p.drawEllipse(dial, 10, 10);
    {
        // The pointer stands at 130 degrees, in line with the third scale mark (210 - 2 * 40), so
        // the two have to be changed together.
        const qreal rad = qDegreesToRadians(130.0);
        const QPointF dir(qCos(rad), -qSin(rad));
        p.setPen(outline(pal::ink, 3.0));
        p.drawLine(dial, dial + dir * 8);
    }

    // Test-lead sockets.
    p.setPen(outline(pal::ink, 1.5));
    p.setBrush(pal::red);
    p.drawEllipse(QPointF(35, 82), 3.5, 3.5);
    p.setBrush(pal::ink);
    // An ink rim would vanish against the ink fill, so this socket gets a steel one.
    p.setPen(outline(pal::steel, 1.5));
    p.drawEllipse(QPointF(62, 82), 3.5, 3.5);
}

// ---------------------------------------------------------------- output

// `design` is the size the drawing function draws for; other sizes are scaled from it.
QImage render(int size, const std::function<void(QPainter &)> &draw, int design = 0)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, stray pixels would show wherever
    // the drawing leaves the background bare.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale acts on pen widths as well as shapes: drawing the 97-unit picture at 48 turns a
    // 3-unit line into about 1.5 pixels. With `design` at 0, one unit is one pixel.
    if (design > 0 && design != size)
        p.scale(qreal(size) / design, qreal(size) / design);
    draw(p);
    p.end();
    // Painting uses premultiplied colours, but the result is handed on with plain ones, because
    // encodeIco() writes the channels out as they stand.
    return img.convertToFormat(QImage::Format_ARGB32);
}

bool writePng(const QImage &img, const QString &path, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // run leaves an earlier icon intact. `error` is set only on failure and must not be null.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (!img.save(&file, "PNG")) {
        *error = QStringLiteral("PNG encoding failed");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// One image as an uncompressed 32-bit DIB (colour rows plus the 1-bit transparency mask,
// both bottom-up) behind an icon directory with a single entry.
QByteArray encodeIco(const QImage &source)
{
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    // Mask rows are padded to whole 32-bit words: 97 pixels need 4 words, so 16 bytes.
    const int maskStride = (w + 31) / 32 * 4;
    const quint32 colourBytes = quint32(w) * quint32(h) * 4;
    const quint32 maskBytes = quint32(maskStride) * quint32(h);
    // For the 97 x 97 icon this is 40 + 37636 + 1552 = 39228 bytes. The sizes go into the headers
    // before any pixel is written, so they must agree exactly with what the loops below append.
    const quint32 dibBytes = 40 + colourBytes + maskBytes;

    QByteArray out;
    out.reserve(int(6 + 16 + dibBytes));
    // Writing byte by byte, lowest first, gives the little-endian order the format requires on any
    // host: u16(32) appends 0x20, then 0x00.
    auto u8 = [&out](unsigned v) { out.append(char(v & 0xff)); };
    auto u16 = [&u8](unsigned v) { u8(v); u8(v >> 8); };
    auto u32 = [&u16](quint32 v) { u16(v & 0xffff); u16(v >> 16); };

    // Icon directory: reserved, type 1 (icon), one image.
    u16(0);
    u16(1);
    u16(1);
    // Directory entry; a size of 256 is stored as 0.
    u8(w >= 256 ? 0 : unsigned(w));
    u8(h >= 256 ? 0 : unsigned(h));
    u8(0);  // no palette
    u8(0);
    u16(1); // planes
    u16(32); // bits per pixel
    u32(dibBytes);
    // The bitmap starts right behind the 6-byte directory and its single 16-byte entry; a second
    // entry would move this offset.
    u32(6 + 16);

    // Bitmap header; the height counts the colour rows and the mask rows.
    u32(40);
    u32(quint32(w));
    // The 97-pixel icon is therefore entered as 194, although the directory entry above gives 97.
    u32(quint32(2 * h));
    u16(1);
    u16(32);
    u32(0); // uncompressed
    u32(colourBytes + maskBytes);
    u32(0);
    u32(0);
    u32(0);
    u32(0);

    // A positive height in the header means the bottom row comes first. Four-byte pixels need no
    // row padding, and each goes out as blue, green, red, alpha.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            u8(unsigned(qBlue(line[x])));
            u8(unsigned(qGreen(line[x])));
            u8(unsigned(qRed(line[x])));
            u8(unsigned(qAlpha(line[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            // A set bit means transparent, leftmost pixel in the highest bit: pixel 10 is bit 0x20
            // of byte 1. Only pixels with alpha 0 are marked; partly transparent edges keep a
            // clear bit and rely on their alpha value.
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(row.at(x / 8) | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

bool writeIco(const QImage &img, const QString &path, QString *error)
{
    // The directory has one byte for each dimension, with 0 standing for 256, so larger images
    // cannot be described. A null image has width 0 and is turned away here too.
    if (img.width() < 1 || img.height() < 1 || img.width() > 256 || img.height() > 256) {
        *error = QStringLiteral("an icon image must be 1 to 256 pixels wide and high");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = encodeIco(img);
    // A write error returns -1 and a short write a smaller count; the comparison catches both
    // before commit() can replace the old file.
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

struct Icon {
    const char *file;
    void (*draw)(QPainter &);
};

// main() walks this table and draws each entry on a 32-pixel canvas without scaling, so a new tool
// icon needs a function made for that size and a row here.
const Icon toolIcons[] = {
    {"connect.png", drawConnect},
    {"disconnect.png", drawDisconnect},
    {"options.png", drawOptions},
    {"exit.png", drawExit},
    {"chart.png", drawChart},
    {"about.png", drawAbout},
    {"documentation.png", drawDocumentation},
    {"delete.png", drawDelete},
    {"print.png", drawPrint},
    {"save.png", drawSave},
    {"calculate.png", drawCalculate},
    {"stop.png", drawStop},
    {"help.png", drawHelp},
    {"recordings.png", drawRecordings},
    {"report.png", drawReport},
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // The list includes the program's name, so two entries mean exactly one folder. Wrong usage
    // returns 2, while 1 stands for a folder or file that could not be written.
    if (args.size() != 2) {
        err << "usage: iconmaker OUTPUT_FOLDER\n";
        return 2;
    }
    const QString outDir = args.at(1);
    // mkpath() creates missing parents as well and succeeds when the folder already exists, so
    // repeated runs work.
    if (!QDir().mkpath(outDir)) {
        err << "cannot create " << outDir << "\n";
        return 1;
    }
    const QDir dir(outDir);

    int failures = 0;
    // A failure is counted, not acted on, so the remaining icons are still written and every
    // failed file is named; the count decides the exit code.
    auto report = [&](const QString &name, bool ok, const QString &error) {
        if (ok) {
            std::printf("wrote %s\n", qPrintable(dir.filePath(name)));
        } else {
            err << "cannot write " << dir.filePath(name) << ": " << error << "\n";
            ++failures;
        }
    };

    for (const Icon &icon : toolIcons) {
        QString error;
        const bool ok = writePng(render(32, icon.draw), dir.filePath(icon.file), &error);
        report(icon.file, ok, error);
    }
    {
        QString error;
        // 97 is the size drawApp() is laid out for, so no scaling is asked for here, unlike for
        // the PNG sizes below.
        const bool ok = writeIco(render(97, drawApp), dir.filePath("app3.ico"), &error);
        report("app3.ico", ok, error);
    }
    for (int size : {48, 128, 256}) {
        QString error;
        const QString name = QStringLiteral("k5206-%1.png").arg(size);
        const bool ok = writePng(render(size, drawApp, 97), dir.filePath(name), &error);
        report(name, ok, error);
    }
    return failures == 0 ? 0 : 1;
}

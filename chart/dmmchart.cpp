#include "dmmchart.h"

#include "curvepainter.h"
#include "datetimetext.h"
#include "gridstep.h"
#include "imagefilename.h"
#include "valuelabel.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QMutexLocker>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace {

// Pixels between the y labels' right end and the axis (room for the ticks),
// and between the y title and the labels.
const int yLabelGap = 7;
const int yTitleGap = 3;

// A grid line count that is a whole number in exact arithmetic must not lose
// its last line to rounding; and no count runs away.
const double countEpsilon = 1e-9;
const double maxCount = 100000;

// Truncates towards zero into an int, holding absurd values at the ends.
int truncated(double v)
{
    if (!(v > -1e9))
        return v != v ? 0 : -1000000000;
    if (v > 1e9)
        return 1000000000;
    return static_cast<int>(v);
}

QPen dottedPen()
{
    return QPen(Qt::black, 1, Qt::DotLine);
}

} // namespace

DMMChart::DMMChart(QWidget *parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    // The layers cover the whole widget: no background to paint first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    lines_.append(new ChartLine(QColor(250, 150, 0, 255), this));
    readoutTimer_.setSingleShot(true);
    connect(&readoutTimer_, &QTimer::timeout, this, &DMMChart::slotTmrIndicatorTimeout);
}

DMMChart::~DMMChart()
{
    qDeleteAll(lines_);
}

void DMMChart::setLeftMargin(int pixels)
{
    leftMargin_ = pixels;
    axesDirty_ = true;
    update();
}

void DMMChart::setBottomMargin(int pixels)
{
    bottomMargin_ = pixels;
}

void DMMChart::setXAxisTitle(const QString &text)
{
    if (text == xAxisTitle_)
        return;
    xAxisTitle_ = text;
    axesDirty_ = true;
    update();
}

void DMMChart::setYAxisTitle(const QString &text)
{
    if (text == yAxisTitle_)
        return;
    yAxisTitle_ = text;
    axesDirty_ = true;
    update();
}

void DMMChart::setYLabelDecimals(int digits)
{
    yLabelDecimals_ = digits;
}

void DMMChart::appendPoint(ChartPoint *point, int lineIndex)
{
    if (!point)
        return;
    if (lineIndex < 0 || lineIndex >= lines_.size()) {
        delete point;
        return;
    }
    lines_[lineIndex]->append(point);
    if (!dragging_ && !zoomed_) {
        axesDirty_ = true;
        update();
    }
}

void DMMChart::clearPoints()
{
    {
        QMutexLocker lock(&paintMutex_);
        for (ChartLine *line : qAsConst(lines_))
            line->clear();
    }
    // The zoom and the cursor pointed at points that are gone.
    zoomed_ = false;
    cursorIndex_ = -1;
    cursorVisible_ = false;
    axesDirty_ = true;
    update();
}

bool DMMChart::saveImage(const QString &fileName, QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QString suffix = QFileInfo(fileName).suffix();
    if (!ImageFileName::hasImageSuffix(fileName)) {
        if (suffix.isEmpty())
            return fail(tr("The name has no ending that names a picture type; use .jpg, .png or .bmp."));
        return fail(tr("The ending .%1 names no picture type that can be written; use .jpg, .png or .bmp.")
                        .arg(suffix));
    }
    composeLayers();
    if (displayLayer_.isNull())
        return fail(tr("The chart has no picture to save yet."));
    // Written beside the target and put in its place only when complete: a
    // write that fails (disk full, file size limit) leaves an earlier picture
    // of that name as it was. The writer and the file do not count a short
    // write or a failed flush as their own error: check both.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(tr("The file cannot be created there: %1.").arg(file.errorString()));
    QImageWriter writer(&file, suffix.toLower().toLatin1());
    if (!writer.write(displayLayer_.toImage()) || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        file.commit();
        return fail(tr("Writing the picture failed: %1.").arg(why));
    }
    if (!file.commit())
        return fail(tr("Writing the picture failed: %1.").arg(file.errorString()));
    return true;
}

bool DMMChart::hasData() const
{
    for (const ChartLine *line : lines_) {
        if (line->pointCount() > 0)
            return true;
    }
    return false;
}

void DMMChart::refresh()
{
    axesDirty_ = true;
    update();
}

int DMMChart::zeroY() const
{
    return truncated(plotRect_.top() + yScale_ * yMax_);
}

void DMMChart::resizeEvent(QResizeEvent *event)
{
    const QSize size = event->size();
    plotRect_ = QRect(leftMargin_, topMargin_, size.width() - rightMargin_ - leftMargin_,
                      size.height() - bottomMargin_ - topMargin_);
    leastLeft_ = leftMargin_;
    axesLayer_ = QPixmap(size);
    axesDirty_ = true;
    QFrame::resizeEvent(event);
}

void DMMChart::paintEvent(QPaintEvent *event)
{
    composeLayers();
    {
        QPainter painter(this);
        painter.drawPixmap(QRect(0, 0, width(), height()), displayLayer_);
    }
    QFrame::paintEvent(event);
}

void DMMChart::composeLayers()
{
    QMutexLocker lock(&paintMutex_);
    bool changed = false;

    if (axesDirty_) {
        axesDirty_ = false;
        rescale();
        if (!axesLayer_.isNull()) {
            QPainter painter(&axesLayer_);
            painter.fillRect(QRect(0, 0, width(), height()), backgroundColor_);
            drawAxes(painter);
        }
        changed = true;
    }

    // A layer without anything of its own shares the pixels of the one
    // below; one with an overlay is drawn into a buffer of its own that is
    // kept from paint to paint, so a redraw copies pixels but allocates none.
    if (curvesDirty_ || changed) {
        curvesDirty_ = false;
        selectionLayer_ = QPixmap();
        displayLayer_ = QPixmap();
        copyLayer(curvesLayer_, axesLayer_);
        if (hasData() && !curvesLayer_.isNull()) {
            QPainter painter(&curvesLayer_);
            drawSeries(painter);
        }
        changed = true;
    }

    if (selectionDirty_ || changed) {
        selectionDirty_ = false;
        displayLayer_ = QPixmap();
        selectionLayer_ = QPixmap();
        if (dragging_ && !curvesLayer_.isNull()) {
            copyLayer(selectionBuffer_, curvesLayer_);
            QPainter painter(&selectionBuffer_);
            drawSelection(painter);
            painter.end();
            selectionLayer_ = selectionBuffer_;
        } else {
            selectionLayer_ = curvesLayer_;
        }
        changed = true;
    }

    if (cursorDirty_ || changed) {
        // While the read-out timer runs every paint rebuilds this layer, so
        // the read-out goes as soon as the cursor is no longer shown.
        if (!readoutTimer_.isActive())
            cursorDirty_ = false;
        displayLayer_ = QPixmap();
        if (hasData() && cursorVisible_ && !selectionLayer_.isNull()) {
            copyLayer(displayBuffer_, selectionLayer_);
            QPainter painter(&displayBuffer_);
            drawCursor(painter);
            painter.end();
            displayLayer_ = displayBuffer_;
        } else {
            displayLayer_ = selectionLayer_;
        }
    }
}

void DMMChart::copyLayer(QPixmap &target, const QPixmap &source)
{
    if (source.isNull()) {
        target = QPixmap();
        return;
    }
    if (target.size() != source.size() || !target.isDetached()) {
        target = source.copy();
        return;
    }
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, source);
}

void DMMChart::rescale()
{
    const int count = lines_.first()->pointCount();
    if (zoomed_) {
        // A zoom never reaches past the points there are.
        if (lastIndex_ > count - 1)
            lastIndex_ = count - 1;
        if (firstIndex_ < 0)
            firstIndex_ = 0;
        if (firstIndex_ > lastIndex_)
            zoomed_ = false;
    }
    if (!zoomed_) {
        firstIndex_ = 0;
        lastIndex_ = count - 1;
    }

    for (ChartLine *line : qAsConst(lines_))
        line->computeRange();

    yMin_ = -1;
    yMax_ = 1;
    for (const ChartLine *line : qAsConst(lines_)) {
        if (line->maxValue() > yMax_)
            yMax_ = line->maxValue();
        if (line->minValue() < yMin_)
            yMin_ = line->minValue();
    }
    yMax_ = yMax_ + std::fabs(yMax_) / 10;
    yMin_ = yMin_ - std::fabs(yMin_) / 10;
    // Keeps the span finite for values near the end of the double range.
    const double limit = std::numeric_limits<double>::max() / 4;
    if (yMax_ > limit)
        yMax_ = limit;
    if (yMin_ < -limit)
        yMin_ = -limit;

    yScale_ = plotRect_.height() / (yMax_ - yMin_);
    computeYGrid();
    fitLeftMargin();

    const int w = plotRect_.width();
    xScale_ = 0;
    if (lastIndex_ >= firstIndex_)
        xScale_ = w / (static_cast<double>(lastIndex_) - firstIndex_ + 1);

    for (ChartLine *line : qAsConst(lines_)) {
        line->setScales(xScale_, yScale_);
        line->computeScreenPoints();
    }
    computeXGrid();
}

void DMMChart::computeYGrid()
{
    yGridCountUp_ = 0;
    yGridCountDown_ = 0;
    if (!hasData())
        return;

    yLabelStep_ = GridStep::valueStep(yScale_);
    yGridStep_ = yScale_ * yLabelStep_;
    if (yGridStep_ > 0) {
        yGridCountUp_ = static_cast<int>(std::fmin(yMax_ * yScale_ / yGridStep_ + countEpsilon, maxCount));
        yGridCountDown_ = static_cast<int>(std::fmin(std::fabs(yMin_) * yScale_ / yGridStep_ + countEpsilon, maxCount));
    }
}

void DMMChart::computeXGrid()
{
    xGridCount_ = 0;
    if (!hasData())
        return;

    xLabelStep_ = GridStep::pointStep(xScale_);
    xGridStep_ = xLabelStep_ * xScale_;
    if (xGridStep_ > 0)
        xGridCount_ = static_cast<int>(std::fmin(plotRect_.width() / xGridStep_ + countEpsilon, maxCount));
}

QString DMMChart::yLabel(int direction, int j) const
{
    return ValueLabel::text(j * yLabelStep_, yLabelDecimals_, direction > 0);
}

void DMMChart::fitLeftMargin()
{
    // The plot's left edge moves right until the widest y label of the
    // present scale and, left of it, the y title fit into the margin; the
    // margin of the last resize is the least it takes. Only the y scale goes
    // into the labels, so the width that this takes from the plot cannot
    // change them.
    const QFont f = font();
    int widest = 0;
    for (int direction : {-1, 1}) {
        const int count = direction < 0 ? yGridCountUp_ : yGridCountDown_;
        for (int j = 0; j <= count; ++j)
            widest = qMax(widest, labels_.get(f, yLabel(direction, j)).width);
    }
    yLabelWidth_ = widest;
    // The y title is turned: its ink is as wide as its text is high.
    titleInk_ = yAxisTitle_.isEmpty() ? QRect() : QFontMetrics(f).tightBoundingRect(yAxisTitle_);
    const int title = titleInk_.isEmpty() ? 0 : titleInk_.height() + yTitleGap;
    // Nothing goes under the frame, drawn over the picture's edge.
    const int needed = frameWidth() + title + widest + yLabelGap;
    const int right = plotRect_.right();
    plotRect_.setLeft(qMin(qMax(leastLeft_, needed), right + 1));
}

void DMMChart::drawAxes(QPainter &painter)
{
    painter.setFont(font());
    const int h = QFontMetrics(painter.font()).height();
    const int L = plotRect_.left();
    const int T = plotRect_.top();
    const int W = plotRect_.width();
    const int H = plotRect_.height();
    const int R = L + W - 1;
    const int B = T + H - 1;
    const int Z = zeroY();
    const QPen defaultPen;

    // X axis, ticks, grid and time labels.
    painter.setPen(defaultPen);
    painter.drawLine(L - 1, B + 1, R + 1, B + 1);
    QVector<int> xs;
    xs.reserve(xGridCount_);
    for (int i = 0; i < xGridCount_; ++i)
        xs.append(truncated(i * xGridStep_ + L + 0.5));
    for (int x : qAsConst(xs))
        painter.drawLine(x, B, x, B + 5);
    painter.setPen(dottedPen());
    for (int x : qAsConst(xs))
        painter.drawLine(x, T, x, B);
    painter.setPen(defaultPen);
    const ChartLine *first = lines_.first();
    xLabels_.clear();
    for (int i = 0; i < xs.size(); ++i) {
        const long long index = static_cast<long long>(i) * xLabelStep_ + firstIndex_;
        if (index < 0 || index >= first->pointCount())
            break;
        const QString text = DateTimeText::time(first->points().at(static_cast<int>(index))->time());
        xLabels_.append(text);
        labels_.drawCentred(painter, xs.at(i) - labels_.get(painter.font(), text).width / 2, B + 7, h, text);
    }

    // Y axis, then the grid above and below the zero line with its labels.
    painter.drawLine(L - 1, T - 1, L - 1, B + 1);
    for (int direction : {-1, 1}) {
        const int count = direction < 0 ? yGridCountUp_ : yGridCountDown_;
        QVector<int> ys;
        ys.reserve(count + 1);
        for (int j = 0; j <= count; ++j)
            ys.append(truncated(Z + direction * j * yGridStep_));
        painter.setPen(defaultPen);
        for (int y : qAsConst(ys))
            painter.drawLine(L, y, L - 5, y);
        painter.setPen(dottedPen());
        for (int y : qAsConst(ys))
            painter.drawLine(L, y, L + W, y);
        painter.setPen(defaultPen);
        for (int j = 0; j <= count; ++j) {
            const QString text = yLabel(direction, j);
            labels_.drawCentred(painter, L - yLabelGap - labels_.get(painter.font(), text).width, ys.at(j) - h / 2,
                                h, text);
        }
    }

    // Titles: the y title turned to read upwards, centred on the plot's
    // height, and its ink centred in the part of the left margin that the
    // labels leave free. Turned, a text line's ink lies right of the
    // translation by as much as it lies below the line's top unturned.
    const QFontMetrics fm(painter.font());
    const int baseline = (h - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    const int free = L - yLabelGap - yLabelWidth_ - yTitleGap - frameWidth();
    const int inkLeft = frameWidth() + qMax(0, (free - titleInk_.height()) / 2);
    const int wy = labels_.get(painter.font(), yAxisTitle_).width;
    painter.save();
    painter.translate(inkLeft - (baseline + titleInk_.top()), wy / 2 + H / 2 + T);
    painter.rotate(-90);
    painter.drawText(QRect(0, 0, wy, h), Qt::AlignCenter, yAxisTitle_);
    painter.restore();

    const int wx = labels_.get(painter.font(), xAxisTitle_).width;
    labels_.drawCentred(painter, L + W / 2 - wx / 2, B + h + (bottomMargin_ - h) / 2, h, xAxisTitle_);
}

void DMMChart::drawSeries(QPainter &painter)
{
    CurveMapping map;
    map.left = plotRect_.left();
    map.zeroY = zeroY();
    map.xScale = xScale_;
    map.yScale = yScale_;
    map.top = plotRect_.top();
    map.bottom = plotRect_.bottom();

    for (const ChartLine *line : qAsConst(lines_)) {
        if (line->pointCount() == 0)
            continue;
        painter.setPen(QPen(line->color(), 1, Qt::SolidLine));
        int first = 0;
        int last = -1;
        line->visibleRange(first, last);
        CurvePainter::drawReduced(painter, line->values(), first, last, map);
    }
}

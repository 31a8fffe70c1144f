#include "dmmchart.h"

#include "curvepainter.h"
#include "gridstep.h"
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

const char *const timeFormat = "hh:mm:ss";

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

bool DMMChart::saveImage(const QString &fileName)
{
    composeLayers();
    if (displayLayer_.isNull())
        return false;
    // Written beside the target and put in its place only when complete: a
    // write that fails (disk full, file size limit) leaves an earlier picture
    // of that name as it was. The writer and the file do not count a short
    // write or a failed flush as their own error: check both.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, QFileInfo(fileName).suffix().toLatin1());
    if (!writer.write(displayLayer_.toImage()) || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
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
        computeGrid();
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

    const int w = plotRect_.width();
    const int h = plotRect_.height();
    yScale_ = h / (yMax_ - yMin_);
    xScale_ = 0;
    if (lastIndex_ >= firstIndex_)
        xScale_ = w / (static_cast<double>(lastIndex_) - firstIndex_ + 1);

    for (ChartLine *line : qAsConst(lines_)) {
        line->setScales(xScale_, yScale_);
        line->computeScreenPoints();
    }
}

void DMMChart::computeGrid()
{
    xGridCount_ = 0;
    yGridCountUp_ = 0;
    yGridCountDown_ = 0;
    if (!hasData())
        return;

    // A count that is a whole number in exact arithmetic must not lose its
    // last line to rounding.
    const double epsilon = 1e-9;
    const double maxCount = 100000;

    xLabelStep_ = GridStep::pointStep(xScale_);
    xGridStep_ = xLabelStep_ * xScale_;
    if (xGridStep_ > 0)
        xGridCount_ = static_cast<int>(std::fmin(plotRect_.width() / xGridStep_ + epsilon, maxCount));

    yLabelStep_ = GridStep::valueStep(yScale_);
    yGridStep_ = yScale_ * yLabelStep_;
    if (yGridStep_ > 0) {
        yGridCountUp_ = static_cast<int>(std::fmin(yMax_ * yScale_ / yGridStep_ + epsilon, maxCount));
        yGridCountDown_ = static_cast<int>(std::fmin(std::fabs(yMin_) * yScale_ / yGridStep_ + epsilon, maxCount));
    }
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
    for (int i = 0; i < xs.size(); ++i) {
        const long long index = static_cast<long long>(i) * xLabelStep_ + firstIndex_;
        if (index < 0 || index >= first->pointCount())
            break;
        const QString text = first->points().at(static_cast<int>(index))->time().toString(QLatin1String(timeFormat));
        labels_.drawCentred(painter, xs.at(i) - labels_.get(painter.font(), text).width / 2, B + 7, h, text);
    }

    // Y axis, then the grid above and below the zero line with its labels.
    painter.drawLine(leftMargin_ - 1, topMargin_ - 1, leftMargin_ - 1, B + 1);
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
            const QString text = ValueLabel::text(j * yLabelStep_, yLabelDecimals_, direction > 0);
            labels_.drawCentred(painter, L - 7 - labels_.get(painter.font(), text).width, ys.at(j) - h / 2, h, text);
        }
    }

    // Titles: the y title turned to read upwards, centred on the plot's
    // height in the part of the left margin that the labels leave free.
    const int w0 = labels_.get(painter.font(), QStringLiteral("000.0k ")).width;
    const int wy = labels_.get(painter.font(), yAxisTitle_).width;
    painter.save();
    painter.translate((leftMargin_ - w0) / 2 - h / 2, wy / 2 + H / 2 + T);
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

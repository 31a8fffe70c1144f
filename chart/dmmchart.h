#ifndef K5206_DMMCHART_H
#define K5206_DMMCHART_H

#include "chartline.h"
#include "chartpoint.h"
#include "labelcache.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QMutex>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

class QMouseEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;

// Plots readings against their order of arrival, with their time stamps as
// x labels. The picture is composed from four cached layers (axes, curves,
// zoom rectangle, cursor read-out); a paint rebuilds only the layers marked
// dirty and those above them. The y range always holds zero and at least
// -1.1 .. 1.1. A left drag to the right and downwards zooms into the points
// inside it, a drag in any other direction shows the whole series again;
// the pointer's x position snaps a read-out to the nearest point.
class DMMChart : public QFrame
{
    Q_OBJECT

public:
    explicit DMMChart(QWidget *parent = nullptr);
    ~DMMChart() override;

    // The least room left of the plot (from the next resize on): the plot
    // moves further right as far as the widest y label of the present scale
    // and the y title need.
    void setLeftMargin(int pixels);
    // Takes effect at the next resize, like every margin.
    void setBottomMargin(int pixels);
    void setXAxisTitle(const QString &text);
    void setYAxisTitle(const QString &text);
    void setYLabelDecimals(int digits);

    // The series lineIndex takes ownership of the point. A zoomed chart
    // shows the new point once the zoom ends.
    void appendPoint(ChartPoint *point, int lineIndex);
    // Deletes every point and ends a zoom.
    void clearPoints();
    // Writes the picture on show (brought up to date first), the format
    // following the file name's suffix. On failure an earlier file of that
    // name is left as it was, and reason (when given) says what went wrong.
    bool saveImage(const QString &fileName, QString *reason = nullptr);
    bool hasData() const;

    // Rescale and redraw everything at the next paint.
    void refresh();

    int leftMargin() const { return leftMargin_; }
    int rightMargin() const { return rightMargin_; }
    int topMargin() const { return topMargin_; }
    int bottomMargin() const { return bottomMargin_; }
    QString xAxisTitle() const { return xAxisTitle_; }
    QString yAxisTitle() const { return yAxisTitle_; }
    int yLabelDecimals() const { return yLabelDecimals_; }
    QColor backgroundColor() const { return backgroundColor_; }
    QColor cursorColor() const { return cursorColor_; }

    int lineCount() const { return lines_.size(); }
    const ChartLine *line(int index) const { return lines_.value(index); }

    // The view of the last full redraw.
    QRect plotRect() const { return plotRect_; }
    // The time labels it wrote under the x axis, left to right.
    QStringList xLabels() const { return xLabels_; }
    double yMin() const { return yMin_; }
    double yMax() const { return yMax_; }
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    double xGridStep() const { return xGridStep_; }
    double yGridStep() const { return yGridStep_; }
    int xGridCount() const { return xGridCount_; }
    int yGridCountUp() const { return yGridCountUp_; }
    int yGridCountDown() const { return yGridCountDown_; }
    int xLabelStep() const { return xLabelStep_; }
    double yLabelStep() const { return yLabelStep_; }
    // The zero line's y in widget coordinates.
    int zeroY() const;

    int firstIndex() const { return firstIndex_; }
    int lastIndex() const { return lastIndex_; }
    bool isZoomed() const { return zoomed_; }
    bool isDragging() const { return dragging_; }
    QPoint dragStart() const { return dragStart_; }
    QPoint dragEnd() const { return dragEnd_; }
    bool cursorVisible() const { return cursorVisible_; }
    int cursorIndex() const { return cursorIndex_; }
    bool readoutRunning() const { return readoutTimer_.isActive(); }
    int readoutInterval() const { return readoutTimer_.interval(); }
    // The text of the read-out drawn last, one line per series.
    QStringList readoutText() const { return readoutText_; }

    // The last composed picture.
    QPixmap displayLayer() const { return displayLayer_; }

    // The visible index whose screen position is nearest to x (relative to
    // the plot area's left edge); a tie goes to the earlier point, -1 when
    // nothing is visible.
    int nearestIndex(int x) const;

public slots:
    void slotTmrIndicatorTimeout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void composeLayers();
    // Makes target a copy of source, in place when it can.
    static void copyLayer(QPixmap &target, const QPixmap &source);
    // The view's ranges, scales and grids; the plot's left edge moves with
    // the width of the y labels.
    void rescale();
    void computeYGrid();
    void computeXGrid();
    void fitLeftMargin();
    // The label of y grid line j above (direction -1) or below (1) zero.
    QString yLabel(int direction, int j) const;
    void drawAxes(QPainter &painter);
    void drawSeries(QPainter &painter);
    void drawSelection(QPainter &painter);
    void drawCursor(QPainter &painter);
    QPoint toPlot(const QPoint &widgetPos) const;

    int leftMargin_ = 60;
    int rightMargin_ = 20;
    int topMargin_ = 40;
    int bottomMargin_ = 40;
    // The left margin as of the last resize: the plot's least left edge.
    int leastLeft_ = 60;
    QRect plotRect_;
    QList<ChartLine *> lines_;
    QPixmap axesLayer_;
    QPixmap curvesLayer_;
    QPixmap displayLayer_;
    QPixmap selectionLayer_;
    // Pixels of the selection and display layers while they carry an overlay.
    QPixmap selectionBuffer_;
    QPixmap displayBuffer_;
    QTimer readoutTimer_;
    bool axesDirty_ = true;
    bool curvesDirty_ = true;
    bool cursorDirty_ = false;
    bool selectionDirty_ = false;
    QColor backgroundColor_ = Qt::white;
    double yMin_ = 0;
    double yMax_ = 0;
    double xScale_ = 0;
    double yScale_ = 0;
    double xGridStep_ = 0;
    double yGridStep_ = 0;
    int xGridCount_ = 0;
    int yGridCountUp_ = 0;
    int yGridCountDown_ = 0;
    int xLabelStep_ = 0;
    double yLabelStep_ = 0;
    bool cursorVisible_ = false;
    int cursorIndex_ = -1;
    bool dragging_ = false;
    bool zoomed_ = false;
    int firstIndex_ = 0;
    int lastIndex_ = 0;
    QPoint dragStart_;
    QPoint dragEnd_;
    QMutex paintMutex_;
    QColor cursorColor_ = QColor(0, 100, 250, 255);
    QString xAxisTitle_;
    QString yAxisTitle_;
    int yLabelDecimals_ = 2;
    // The ink of yAxisTitle_ unturned, relative to its baseline, and the
    // width of the widest y label, as of the last rescale.
    QRect titleInk_;
    int yLabelWidth_ = 0;
    LabelCache labels_;
    QStringList xLabels_;
    QStringList readoutText_;
};

#endif

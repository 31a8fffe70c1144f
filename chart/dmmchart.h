#ifndef K5206_DMMCHART_H
#define K5206_DMMCHART_H

#include "chartpoint.h"

#include <QFrame>
#include <QList>
#include <QString>

// Placeholder until the chart lands: it already owns its points.
class DMMChart : public QFrame
{
    Q_OBJECT
public:
    explicit DMMChart(QWidget *parent = nullptr) : QFrame(parent) {}
    ~DMMChart() override { qDeleteAll(points_); }

    void setLeftMargin(int) {}
    void setBottomMargin(int) {}
    void setXAxisTitle(const QString &) {}
    void setYAxisTitle(const QString &) {}
    void setYLabelDecimals(int) {}
    void appendPoint(ChartPoint *point, int lineIndex) { Q_UNUSED(lineIndex) points_.append(point); }
    void clearPoints() { qDeleteAll(points_); points_.clear(); }
    bool saveImage(const QString &) { return false; }
    bool hasData() const { return !points_.isEmpty(); }

private:
    QList<ChartPoint *> points_;
};

#endif

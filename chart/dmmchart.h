#ifndef K5206_DMMCHART_H
#define K5206_DMMCHART_H

#include <QFrame>

// Placeholder until the chart lands.
class DMMChart : public QFrame
{
    Q_OBJECT
public:
    explicit DMMChart(QWidget *parent = nullptr) : QFrame(parent) {}
};

#endif

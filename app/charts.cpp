#include "widget.h"
#include "ui_widget.h"

#include "dmmchart.h"

void Widget::setupCharts()
{
    resChart = ui->chart;
    voltChart = ui->chartVolt;
}

void Widget::on_actionSaveImage_triggered()
{
}

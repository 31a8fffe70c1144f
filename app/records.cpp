#include "widget.h"
#include "ui_widget.h"

void Widget::setupRecordViews()
{
}

void Widget::on_actionDelete_triggered()
{
}

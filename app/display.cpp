#include "widget.h"
#include "ui_widget.h"

#include "dmmdata.h"

void Widget::setupParamTable()
{
}

void Widget::slotDmmDisplay(DmmData *data)
{
    delete data;
}

void Widget::updateDisplay(DmmData *data)
{
    Q_UNUSED(data)
}

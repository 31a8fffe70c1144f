#include "widget.h"
#include "ui_widget.h"

void Widget::saveSettings()
{
}

void Widget::restoreSettings()
{
}

#include "widget.h"
#include "ui_widget.h"

void Widget::runOptionsDialog()
{
}

#include "widget.h"
#include "ui_widget.h"

void Widget::on_actionExport_triggered()
{
    if (ui->stackedWgtTable->currentIndex() == 0)
        exportResistanceTable();
    else
        exportVoltageTable();
}

void Widget::exportResistanceTable()
{
}

void Widget::exportVoltageTable()
{
}

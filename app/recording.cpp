#include "widget.h"
#include "ui_widget.h"

#include "dmmdata.h"
#include "idmm.h"

void Widget::recordLiveReading(DmmData *data)
{
    delete data;
}

void Widget::recordStoredReading(DmmData *data)
{
    delete data;
}

void Widget::on_actionStart_triggered()
{
    recording = true;
    ui->actionStart->setEnabled(false);
    ui->actionStop->setEnabled(recording);
}

void Widget::on_actionStop_triggered()
{
    recording = false;
    ui->actionStart->setEnabled(dmm && dmm->isOpen());
    ui->actionStop->setEnabled(recording);
}

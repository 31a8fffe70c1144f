#include "widget.h"
#include "ui_widget.h"

#include "datamodel.h"
#include "datamodelvolt.h"
#include "dmmchart.h"

#include <QHeaderView>
#include <QMessageBox>

namespace {

void setupRecordView(QTableView *view, QAbstractItemModel *model, std::initializer_list<int> columnWidths)
{
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setSectionsClickable(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setModel(model);
    int column = 0;
    for (int width : columnWidths)
        view->setColumnWidth(column++, width);
}

} // namespace

void Widget::setupRecordViews()
{
    setupRecordView(ui->tv, resModel, {60, 135, 60, 40, 60, 43});
    setupRecordView(ui->tvVolt, voltModel, {60, 135, 60, 40});
}

void Widget::on_actionDelete_triggered()
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QString(), tr("Are you sure you want to delete this data?"), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    if (ui->stackedWgtTable->currentIndex() == 0) {
        resModel->clearRecords();
        if (resChart)
            resChart->clearPoints();
    } else {
        voltModel->clearRecords();
        if (voltChart)
            voltChart->clearPoints();
    }
}

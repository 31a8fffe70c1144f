#include "widget.h"
#include "ui_widget.h"

#include "datamodel.h"
#include "datamodelvolt.h"
#include "exportflow.h"
#include "tableexport.h"

namespace {

void exportTable(Widget *window, const QAbstractItemModel *model, const QStringList &headers)
{
    const ExportFileChoice target = chooseExportFile(window);
    if (target.fileName.isEmpty() || !model)
        return;
    exportModel(window, *model, headers, target);
}

} // namespace

void Widget::on_actionExport_triggered()
{
    if (ui->stackedWgtTable->currentIndex() == 0)
        exportResistanceTable();
    else
        exportVoltageTable();
}

void Widget::exportResistanceTable()
{
    exportTable(this, resModel, resistanceExportHeaders());
}

void Widget::exportVoltageTable()
{
    exportTable(this, voltModel, voltageExportHeaders());
}

/*
 * Picks model and headers by the visible table page, 0 for resistance, otherwise voltage, and
 * exports them unless the file choice comes back empty.
 */
#include "widget.h"
#include "ui_widget.h"

#include "datamodel.h"
#include "datamodelvolt.h"
#include "exportflow.h"

// Exports the table on show.
void Widget::on_actionExport_triggered()
{
    const bool voltage = ui->stackedWgtTable->currentIndex() != 0;
    // The cast gives both branches one pointer type.
    const QAbstractItemModel *model = voltage ? static_cast<QAbstractItemModel *>(voltModel) : resModel;
    const ExportFileChoice target = chooseExportFile(this);
    if (!target.fileName.isEmpty() && model)
        exportModel(this, *model, voltage ? voltageExportHeaders() : resistanceExportHeaders(), target);
}

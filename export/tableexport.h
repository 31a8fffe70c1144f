#ifndef K5206_TABLEEXPORT_H
#define K5206_TABLEEXPORT_H

#include "automation.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;

// The header texts of the exported sheets, column A onward. They are the
// file's own and do not follow the table views' headers.
QStringList resistanceExportHeaders();
QStringList voltageExportHeaders();

enum class ExportStage {
    Collecting, // reading the rows of the model
    Saving      // the collected rows are about to be written in one go
};

// Reports how far an export has come: `done` of `total` rows collected, or
// the start of the save.
using ExportProgress = std::function<void(ExportStage stage, int done, int total)>;

enum class ExportResult {
    Saved,
    SaveFailed,
    ServerUnavailable // the spreadsheet application could not be reached
};

// Fills a new workbook of the spreadsheet application with the header texts
// and every row of `model` (display texts, read through the item-model
// interface) and saves it as `fileName`. The application is reached through
// an automation object that `factory` makes.
ExportResult exportTableToWorkbook(const QAbstractItemModel &model, const QStringList &headers,
                                   const QString &fileName, const AutomationFactory &factory,
                                   const ExportProgress &progress = ExportProgress());

#endif

#ifndef K5206_TABLEEXPORT_H
#define K5206_TABLEEXPORT_H

#include "automation.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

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

// The rows below the header that one worksheet of the saved workbook holds:
// 65,536 rows in the .xls workbook that the spreadsheet application saves on
// Windows, 1,048,576 in the .xlsx workbook written everywhere else.
#ifdef Q_OS_WIN
constexpr int kWorkbookRowsPerSheet = 65535;
#else
constexpr int kWorkbookRowsPerSheet = 1048575;
#endif
// The most worksheets that a new workbook can be asked to come with.
constexpr int kMaxWorkbookSheets = 255;

// What an export did beyond writing the rows as they are.
struct WorkbookExportSummary
{
    int sheets = 0;        // worksheets the rows fill (1 for an empty table)
    int cutTexts = 0;      // texts longer than a cell holds, cut (workbookCellText())
    int replacedTexts = 0; // texts with characters that a workbook cannot hold
};

// Fills a new workbook of the spreadsheet application with the header texts
// and every row of `model` (display texts, read through the item-model
// interface) and saves it as `fileName`. The application is reached through
// an automation object that `factory` makes.
//
// A table longer than `rowsPerSheet` continues on further worksheets of the
// same workbook, each beginning with the header row; a table that would need
// more than kMaxWorkbookSheets of them is not saved. The workbook is not saved
// either when the server does not deliver a worksheet or range that rows go
// to. `summary`, when given, tells what was changed to fit the workbook.
ExportResult exportTableToWorkbook(const QAbstractItemModel &model, const QStringList &headers,
                                   const QString &fileName, const AutomationFactory &factory,
                                   const ExportProgress &progress = ExportProgress(),
                                   int rowsPerSheet = kWorkbookRowsPerSheet,
                                   WorkbookExportSummary *summary = nullptr);

#endif

#ifndef K5206_TABLEEXPORT_H
#define K5206_TABLEEXPORT_H

#include "celltext.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>

class QAbstractItemModel;

// The number format of a column's cells below the header.
enum class ColumnFormat {
    DateTime, // "yyyy-MM-dd hh:mm:ss": a text of that form is taken as a date-time
    Text      // "@": texts stay as they are ("007" is not a number)
};

// A file that takes tables. exportTable() calls startFile(); for each sheet
// addSheet() (for the header and `rows` rows below it), writeHeader(),
// setColumnFormat(), writeRows() for the next rows as often as it has them
// (invalid values are empty cells); save() last. Columns count from 0. When
// an operation fails the export stops, and the writer drops what it holds.
class TableWriter
{
public:
    virtual ~TableWriter() = default;
    // The most rows below the header that one sheet holds.
    virtual int sheetRows() const = 0;
    virtual bool startFile(int sheets) = 0;
    virtual bool addSheet(int rows) = 0;
    virtual bool writeHeader(const QStringList &texts) = 0;
    virtual bool setColumnFormat(int column, ColumnFormat format) = 0;
    virtual bool writeRows(const QVector<QVariantList> &rows) = 0;
    virtual bool save(const QString &fileName) = 0;
    // `text` as a cell of the file holds it, `change` the CellTextChange
    // flags; unchanged unless the file sets limits.
    virtual QString cellText(const QString &text, int *change) const
    {
        *change = CellTextUnchanged;
        return text;
    }
};

// The .xlsx workbook through libxlsxwriter (not on Windows).
std::unique_ptr<TableWriter> makeXlsxWriter();
// The comma-separated file, one sheet: UTF-8 with a byte-order mark, lines
// ended by CR LF, display texts as csvCellText() and csvField() make them.
std::unique_ptr<TableWriter> makeCsvWriter();
// A workbook of the spreadsheet application, filled through its automation
// server and saved as .xls (Windows); null when the server cannot be reached.
std::unique_ptr<TableWriter> makeAutomationWriter();

// The header texts of the exported sheets, column A onward: the file's own,
// not the table views' headers.
QStringList resistanceExportHeaders();
QStringList voltageExportHeaders();

enum class ExportStage { Writing, Saving };
// How far an export has come: `done` of `total` rows written, then the save.
using ExportProgress = std::function<void(ExportStage stage, int done, int total)>;

enum class ExportResult { Saved, SaveFailed, ServerUnavailable };

// The most sheets of an export, as many as a new workbook of the spreadsheet
// application can be asked to come with.
constexpr int kMaxWorkbookSheets = 255;

// What an export did beyond writing the rows as they are.
struct ExportSummary
{
    int sheets = 0;        // sheets the rows fill (1 for an empty table)
    int cutTexts = 0;      // texts longer than a cell holds, cut
    int replacedTexts = 0; // texts with characters that the file cannot hold
};

// Writes the header texts and every row of `model` (display values) with
// `writer` and saves the file as `fileName`; a null writer is a spreadsheet
// application that could not be reached. The second column has the date-time
// format, the columns after it the text format. A table longer than a sheet
// holds (sheetRows(), or `rowsPerSheet` when smaller) goes on on further
// sheets, each with the header row; one that would need more than
// kMaxWorkbookSheets is not saved. Rows that arrive meanwhile are left out.
ExportResult exportTable(TableWriter *writer, const QAbstractItemModel &model, const QStringList &headers,
                         const QString &fileName, const ExportProgress &progress = ExportProgress(),
                         ExportSummary *summary = nullptr, int rowsPerSheet = 0);

#endif

/*
 * Copies a table model into a TableWriter, spread over as many sheets as the row limit asks for.
 * exportTable() fixes the row and sheet counts at the start and runs Fill::sheet() for one sheet
 * after another; that reads values through cell(), collects them in blocks and hands these to the
 * writer. The counters in Fill run on across the sheets. A false from the writer ends the export
 * at once, and the caller's summary is filled only after a successful save.
 */
#include "tableexport.h"

#include <QAbstractItemModel>

#include <utility>

namespace {

// Rows handed to the writer at a time, and between two progress reports.
constexpr int kBlockRows = 1024;

// The table being written and what was done to fit it in.
struct Fill
{
    // References to the arguments of exportTable(), so a Fill must not outlive that call.
    const QAbstractItemModel &model;
    TableWriter &writer;
    int rows; // as the export began
    const ExportProgress &progress;
    // Rows over all sheets, counted only when there is a progress callback, since sheet() tests
    // for that first.
    int written = 0;
    ExportSummary summary;

    QVariant cell(int row, int column)
    {
        const QVariant value = model.data(model.index(row, column), Qt::DisplayRole);
        int change = CellTextUnchanged;
        // Only texts go through the writer's limits; numbers and dates reach it with their own
        // type.
        const QString text = value.userType() == QMetaType::QString ? writer.cellText(value.toString(), &change)
                                                                    : QString();
        summary.cutTexts += (change & CellTextCut) ? 1 : 0;
        summary.replacedTexts += (change & CellTextReplaced) ? 1 : 0;
        return change == CellTextUnchanged ? value : QVariant(text);
    }

    // One sheet: the header, the columns' formats, the rows first to
    // first + count - 1.
    bool sheet(const QStringList &headers, int first, int count)
    {
        if (!writer.addSheet(count) || !writer.writeHeader(headers))
            return false;
        // An empty sheet gets no formats: a range from row 2 to row count + 1 would be "B2:B1",
        // which takes in the header.
        for (int column = 1; count > 0 && column < model.columnCount(); ++column) {
            if (!writer.setColumnFormat(column, column == 1 ? ColumnFormat::DateTime : ColumnFormat::Text))
                return false;
        }
        QVector<QVariantList> block;
        for (int row = first; row < first + count && row < model.rowCount(); ++row) {
            QVariantList cells;
            for (int column = 0; column < model.columnCount(); ++column)
                cells.append(cell(row, column));
            block.append(cells);
            if (block.size() == kBlockRows && !writer.writeRows(std::exchange(block, {})))
                return false;
            // The progress dialog lets events through: rows may arrive here.
            if (progress && ++written % kBlockRows == 0)
                progress(ExportStage::Writing, written, rows);
        }
        return block.isEmpty() || writer.writeRows(block);
    }
};

} // namespace

QStringList voltageExportHeaders()
{
    return { QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"), QStringLiteral("Unit") };
}

QStringList resistanceExportHeaders()
{
    return voltageExportHeaders() << QStringLiteral("Voltage") << QStringLiteral("Type");
}

ExportResult exportTable(TableWriter *writer, const QAbstractItemModel &model, const QStringList &headers,
                         const QString &fileName, const ExportProgress &progress, ExportSummary *summary,
                         int rowsPerSheet)
{
    if (!writer)
        return ExportResult::ServerUnavailable;
    const int rows = model.rowCount();
    const int perSheet = qMax(1, rowsPerSheet > 0 ? qMin(rowsPerSheet, writer->sheetRows()) : writer->sheetRows());
    // Rounds up: 10 rows at 4 a sheet give (10 + 3) / 4 = 3 sheets, the last one starting at row 8
    // with 2 rows. The sum is made in 64 bits because perSheet can be INT_MAX.
    const int sheets = rows == 0 ? 1 : int((qint64(rows) + perSheet - 1) / perSheet);
    if (sheets > kMaxWorkbookSheets || !writer->startFile(sheets))
        return ExportResult::SaveFailed;
    Fill fill { model, *writer, rows, progress, 0, ExportSummary() };
    for (int s = 0; s < sheets; ++s) {
        if (!fill.sheet(headers, s * perSheet, qMin(perSheet, rows - s * perSheet)))
            return ExportResult::SaveFailed;
    }
    if (progress)
        progress(ExportStage::Saving, rows, rows);
    if (!writer->save(fileName))
        return ExportResult::SaveFailed;
    if (summary) {
        *summary = fill.summary;
        summary->sheets = sheets;
    }
    return ExportResult::Saved;
}

/*
 * Holds a sheet's cells as rows of uneven length that grow only as far as something is written, so
 * a read past the end gives an invalid value. Writes go through putRow(), which takes 1-based
 * positions and turns them into 0-based indexes. Number formats are kept apart from the values, as
 * a list of ranges in the order they were set, and are searched when a cell's format is asked for.
 */
#include "worksheetdata.h"

namespace {

// A single value filling a range makes each cell on its own; beyond this the
// fill is refused rather than running the machine out of memory.
constexpr qint64 kMaxFillCells = 1 << 22;

} // namespace

WorksheetData::WorksheetData(const QString &name)
    : name_(name)
{
}

bool WorksheetData::setValue(const CellRange &range, const QVariant &value)
{
    if (value.userType() == QMetaType::QVariantList) {
        const QVariantList block = value.toList();
        // Surplus block rows are dropped, while range rows beyond the block keep their old values:
        // 2 rows given to A1:B5 leave rows 3 to 5 alone.
        const int rows = qMin(block.size(), range.rowCount());
        const int width = range.columnCount();
        for (int i = 0; i < rows; ++i) {
            const QVariant &line = block.at(i);
            QVariantList cells = line.userType() == QMetaType::QVariantList ? line.toList() : QVariantList { line };
            if (cells.size() > width)
                cells = cells.mid(0, width);
            putRow(range.firstRow + i, range.firstColumn, cells);
        }
        return true;
    }

    // The product is taken in 64 bits because a whole sheet, 1,048,576 by 16,384, overflows int.
    // Checking first means a refused fill changes nothing.
    if (qint64(range.rowCount()) * range.columnCount() > kMaxFillCells)
        return false;
    QVariantList cells;
    cells.reserve(range.columnCount());
    for (int i = 0; i < range.columnCount(); ++i)
        cells.append(value);
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        putRow(row, range.firstColumn, cells);
    return true;
}

void WorksheetData::putRow(int row, int column, const QVariantList &cells)
{
    if (cells.isEmpty())
        return;
    const size_t index = size_t(row - 1);
    if (rows_.size() <= index)
        rows_.resize(index + 1);
    QVariantList &line = rows_[index];
    // A whole row from column A into an empty row is taken over as it is.
    if (column == 1 && line.size() <= cells.size()) {
        line = cells;
        return;
    }
    // Two cells at column 3 give end = 4: a shorter row is padded with invalid values, then
    // indexes 2 and 3 are set.
    const int end = column - 1 + cells.size();
    if (line.size() < end)
        line.reserve(end);
    while (line.size() < end)
        line.append(QVariant());
    for (int i = 0; i < cells.size(); ++i)
        line[column - 1 + i] = cells.at(i);
}

QVariant WorksheetData::value(int row, int column) const
{
    if (row < 1 || size_t(row) > rows_.size() || column < 1)
        return QVariant();
    const QVariantList &line = rows_[size_t(row - 1)];
    return column <= line.size() ? line.at(column - 1) : QVariant();
}

void WorksheetData::setNumberFormat(const CellRange &range, const QString &format)
{
    formats_.append({ range, format });
}

QString WorksheetData::numberFormat(int row, int column) const
{
    const int index = numberFormatIndex(row, column);
    return index < 0 ? QString() : formats_.at(index).format;
}

int WorksheetData::numberFormatIndex(int row, int column) const
{
    // The format set last wins where ranges overlap.
    for (int i = formats_.size() - 1; i >= 0; --i) {
        if (formats_.at(i).range.contains(row, column))
            return i;
    }
    return -1;
}

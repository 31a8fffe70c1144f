#ifndef K5206_CELLRANGE_H
#define K5206_CELLRANGE_H

#include <QString>

// A rectangle of worksheet cells; rows and columns are counted from 1.
struct CellRange
{
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};

// The sheet's limits, those of the spreadsheet application's workbook format.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

// The letters of a column: 1 gives "A", 26 "Z", 27 "AA". Empty outside the
// sheet's columns.
QString columnLetters(int column);

// Reads a reference such as "B2", "A2:F11" or "$A$1:$B$3". Its corners may come
// in any order ("B2:B1" is B1:B2). False for anything else or a cell outside
// the sheet.
bool parseCellRange(const QString &reference, CellRange *range);

#endif

#ifndef K5206_WORKSHEETDATA_H
#define K5206_WORKSHEETDATA_H

#include "cellrange.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <vector>

// The cells of one worksheet of the in-process workbook: the values as they
// were assigned and the number formats set on ranges. Values are kept as given;
// turning them into numbers, dates or text is the file writer's work.
class WorksheetData
{
public:
    explicit WorksheetData(const QString &name);

    QString name() const { return name_; }

    // Assigns `value` to `range`: a list of rows (each a list of cell values)
    // fills the range from its top left corner and is cut at its edges; any
    // other value goes to every cell of the range. False when that would be
    // more cells than a fill is allowed to make.
    bool setValue(const CellRange &range, const QVariant &value);
    QVariant value(int row, int column) const;

    void setNumberFormat(const CellRange &range, const QString &format);
    // The format of a cell; empty for the general format.
    QString numberFormat(int row, int column) const;
    // The same as an index for numberFormatText(): -1 for the general format.
    int numberFormatIndex(int row, int column) const;
    int numberFormatCount() const { return formats_.size(); }
    QString numberFormatText(int index) const { return formats_.at(index).format; }

    // Sheet rows that hold values: 0 to rowCount() - 1 are rows 1 to rowCount().
    int rowCount() const { return int(rows_.size()); }
    // The values of sheet row `index` + 1, column A first; an invalid value is
    // an empty cell.
    const QVariantList &rowValues(int index) const { return rows_[size_t(index)]; }

private:
    void putRow(int row, int column, const QVariantList &cells);

    struct RangeFormat
    {
        CellRange range;
        QString format;
    };

    QString name_;
    std::vector<QVariantList> rows_;
    QVector<RangeFormat> formats_;
};

#endif

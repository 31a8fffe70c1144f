/*
 * Supplies the cells and headings of the voltage table, with one enum fixing the column order for
 * both switches and the column count.
 */
#include "datamodelvolt.h"

#include "datetimetext.h"
#include "dmmdata.h"
#include "readingtext.h"

namespace {

enum Column { Number, Time, Value, Unit, ColumnCount };

} // namespace

DataModelVolt::DataModelVolt(QObject *parent)
    : RecordTableModel(parent)
{
}

int DataModelVolt::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant DataModelVolt::cellText(const DmmData &record, int row, int column) const
{
    switch (column) {
    case Number:
        return row + 1;
    case Time:
        // Unlike DataModel, this does not look at origin(): the time shown is the PC's, even for a
        // record marked Stored.
        return DateTimeText::dateTime(record.timeStamp());
    case Value:
        return record.valueText();
    case Unit:
        // The unit tells DC from AC row by row.
        return ReadingText::voltageUnit(record);
    default:
        return QVariant();
    }
}

QString DataModelVolt::headerText(int section) const
{
    switch (section) {
    case Number:
        return tr("NO.");
    case Time:
        return tr("Time");
    case Value:
        return tr("Value");
    case Unit:
        return tr("Unit");
    default:
        return QString();
    }
}

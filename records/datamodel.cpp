/*
 * Supplies the columns, cells and headings of the resistance table on top of RecordTableModel. The
 * cell and heading switches share one enum with the column count, which keeps position, content
 * and heading in step.
 */
#include "datamodel.h"

#include "datetimetext.h"
#include "dmmdata.h"
#include "readingtext.h"

namespace {

// The order here is the order of the columns. ColumnCount must stay last, as its value, 6, is what
// columnCount() returns.
enum Column { Number, Time, Value, Unit, Voltage, Type, ColumnCount };

} // namespace

DataModel::DataModel(QObject *parent)
    : RecordTableModel(parent)
{
}

int DataModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant DataModel::cellText(const DmmData &record, int row, int column) const
{
    switch (column) {
    case Number:
        return row + 1;
    case Time:
        if (record.origin() == DmmData::Live)
            return DateTimeText::dateTime(record.timeStamp());
        // A stored record was measured before it reached the PC, so the meter's own time counts.
        if (record.origin() == DmmData::Stored)
            return DateTimeText::dateTime(record.meterTime());
        // A driver may set an origin other than 0 or 1; the cell then stays empty.
        return QVariant();
    case Value:
        return record.valueText();
    case Unit:
        return ReadingText::resistanceUnit(record);
    case Voltage:
        return ReadingText::voltsColumn(record.outputVoltage());
    case Type:
        if (record.origin() == DmmData::Live)
            return QStringLiteral("Live");
        if (record.origin() == DmmData::Stored)
            return QStringLiteral("Store");
        return QVariant();
    default:
        return QVariant();
    }
}

QString DataModel::headerText(int section) const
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
    case Voltage:
        return tr("Voltage");
    case Type:
        return tr("Type");
    default:
        return QString();
    }
}

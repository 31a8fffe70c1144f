/*
 * Implements a Qt table model that owns heap-allocated readings, one per row, and leaves cell and
 * header text to its subclasses. Views pull text through data() and headerData(), which answer
 * only for existing rows and columns. The methods that add or remove rows bracket the list change
 * with the matching begin and end calls, so attached views stay in step with the list.
 */
#include "recordtablemodel.h"

#include "dmmdata.h"

RecordTableModel::RecordTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

RecordTableModel::~RecordTableModel()
{
    qDeleteAll(records);
}

int RecordTableModel::rowCount(const QModelIndex &) const
{
    return records.size();
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= records.size() || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(*records.at(index.row()), index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return QVariant();
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QVariant();
    return headerText(section);
}

bool RecordTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // Comparing count with the rows left avoids overflowing row + count: with 10 rows and row 8, a
    // count of 3 exceeds 2 and is refused.
    if (parent.isValid() || row < 0 || count < 1 || row >= records.size() || count > records.size() - row)
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // The pointers leave the list before their objects are deleted, so the list never holds a
    // dangling row.
    const QList<DmmData *> gone = records.mid(row, count);
    records.erase(records.begin() + row, records.begin() + row + count);
    qDeleteAll(gone);
    endRemoveRows();
    return true;
}

int RecordTableModel::appendRecord(DmmData *record)
{
    const int row = records.size();
    beginInsertRows(QModelIndex(), row, row);
    records.append(record);
    endInsertRows();
    return records.size();
}

void RecordTableModel::appendRecords(const QList<DmmData *> &more)
{
    // An empty insertion would announce a last row before the first, which Qt does not accept.
    if (more.isEmpty())
        return;
    const int row = records.size();
    beginInsertRows(QModelIndex(), row, row + more.size() - 1);
    records.append(more);
    endInsertRows();
}

void RecordTableModel::clearRecords()
{
    if (records.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, records.size() - 1);
    qDeleteAll(records);
    records.clear();
    endRemoveRows();
}

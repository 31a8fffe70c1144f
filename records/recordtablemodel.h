#ifndef K5206_RECORDTABLEMODEL_H
#define K5206_RECORDTABLEMODEL_H

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

class DmmData;

// What the two record tables have in common: a list of readings, one per row,
// that the table owns, and the rules for cells and headers that do not
// depend on the columns. A subclass names its columns and the text of each
// cell.
//
// No Q_OBJECT here on purpose: the tables' own meta-objects then name
// QAbstractTableModel as their superclass, and the tables translate their
// headers in their own context.
class RecordTableModel : public QAbstractTableModel
{
public:
    ~RecordTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Removes and deletes rows row .. row + count - 1. False, changing
    // nothing, when that range is not a range of existing rows.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Appends `record` as the last row and takes ownership of it; returns the
    // new row count. `record` must be non-null and belong to no other table.
    int appendRecord(DmmData *record);
    // Takes them all, in one insertion.
    void appendRecords(const QList<DmmData *> &more);
    // The reading of an existing row; the table keeps it.
    const DmmData &record(int row) const { return *records.at(row); }
    // Deletes every row; emits nothing when there are none.
    void clearRecords();

protected:
    explicit RecordTableModel(QObject *parent);

    // Display text of a cell of an existing row; an invalid QVariant where
    // the cell holds nothing.
    virtual QVariant cellText(const DmmData &record, int row, int column) const = 0;
    // Header text of an existing column.
    virtual QString headerText(int section) const = 0;

private:
    QList<DmmData *> records;
};

#endif

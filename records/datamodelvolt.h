/*
 * Declares the voltage counterpart of DataModel, which overrides the column count, cells and
 * headings and leaves the rest of the table to RecordTableModel.
 */
#ifndef K5206_DATAMODELVOLT_H
#define K5206_DATAMODELVOLT_H

#include "recordtablemodel.h"

// The voltage record table. Columns: NO., Time, Value, Unit.
class DataModelVolt : public RecordTableModel
{
    Q_OBJECT

public:
    explicit DataModelVolt(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

protected:
    QVariant cellText(const DmmData &record, int row, int column) const override;
    QString headerText(int section) const override;
};

#endif

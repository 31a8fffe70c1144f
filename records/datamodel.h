#ifndef K5206_DATAMODEL_H
#define K5206_DATAMODEL_H

#include "recordtablemodel.h"

// The insulation-resistance record table: live readings and records read
// back from the meter's memory. Columns: NO., Time, Value, Unit, Voltage,
// Type.
class DataModel : public RecordTableModel
{
    Q_OBJECT

public:
    explicit DataModel(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

protected:
    QVariant cellText(const DmmData &record, int row, int column) const override;
    QString headerText(int section) const override;
};

#endif

#ifndef K5206_DATAMODELVOLT_H
#define K5206_DATAMODELVOLT_H

#include <QAbstractTableModel>
#include <QList>

class DmmData;

// Placeholder until the record tables land.
class DataModelVolt : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataModelVolt(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 4; }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
};

#endif

#ifndef K5206_DATAMODEL_H
#define K5206_DATAMODEL_H

#include <QAbstractTableModel>
#include <QList>

class DmmData;

// Placeholder until the record tables land.
class DataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 6; }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
};

#endif

#ifndef K5206_TESTS_EXPORTFIXTURES_H
#define K5206_TESTS_EXPORTFIXTURES_H

#include <QJsonObject>
#include <QString>
#include <QVariantList>

#include <memory>

class QStandardItemModel;

// Tables holding what the record tables show (numbers in the first column,
// texts elsewhere, an invalid value where a cell holds nothing).
std::unique_ptr<QStandardItemModel> tableModel(const QList<QVariantList> &rows, int columns);

// Three resistance rows: a live one, a stored one and one of an unknown
// origin (no time, no type); texts with "Ω", a comma and a quote.
QList<QVariantList> resistanceRows();
// Two voltage rows, DC and AC.
QList<QVariantList> voltageRows();

// `path` as the independent reader (python3 with openpyxl, csv) sees it;
// `kind` is "xlsx" or "csv". An empty object, with `error` set, when the
// reader failed.
QJsonObject readBack(const QString &kind, const QString &path, QString *error);

#endif

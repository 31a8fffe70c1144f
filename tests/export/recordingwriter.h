#ifndef K5206_TESTS_RECORDINGWRITER_H
#define K5206_TESTS_RECORDINGWRITER_H

#include "tableexport.h"

#include <QStringList>
#include <QVariant>

#include <climits>

// A table writer that records each call with its arguments, one line each:
//   startFile(2)  addSheet(3)  header("No.", "Time")  format(1, date-time)
//   rows(["1", 2], [<invalid>])  save("/nowhere/x.xlsx")
// It answers true, but false to the call named `failing` ("addSheet", ...).
class RecordingWriter : public TableWriter
{
public:
    QStringList calls;
    QString failing;
    int rowsPerSheet = INT_MAX;
    // Fits texts as a workbook cell does (workbookCellText()).
    bool workbookTexts = false;

    int sheetRows() const override { return rowsPerSheet; }
    bool startFile(int sheets) override;
    bool addSheet(int rows) override;
    bool writeHeader(const QStringList &texts) override;
    bool setColumnFormat(int column, ColumnFormat format) override;
    bool writeRows(const QVector<QVariantList> &rows) override;
    bool save(const QString &fileName) override;
    QString cellText(const QString &text, int *change) const override;

    // The rows handed over in all writeRows() calls.
    QVector<QVariantList> rows;

private:
    bool record(const QString &call, const QString &arguments);
};

// A value as the log writes it: texts quoted, numbers and booleans bare,
// lists in brackets, an invalid value as <invalid>.
QString describeArgument(const QVariant &value);

#endif

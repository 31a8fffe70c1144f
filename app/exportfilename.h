#ifndef K5206_EXPORTFILENAME_H
#define K5206_EXPORTFILENAME_H

#include <QString>
#include <QStringList>

enum class ExportFileKind { Workbook, Csv };

// The name filters that the save dialog offers, the default first: the
// spreadsheet application's .xls workbook on Windows, the .xlsx workbook and
// the comma-separated file elsewhere.
QStringList exportNameFilters();

// `fileName` with the suffix of the name filter `filter` (the first filter's
// for any other) appended, unless it already ends in one of the offered
// suffixes; dots at its end are dropped first. So the name tells the format.
QString withExportSuffix(const QString &fileName, const QString &filter);

struct ExportFileChoice
{
    QString fileName; // the file to write; empty when none was chosen
    ExportFileKind kind = ExportFileKind::Workbook;
    // The suffix was added after the dialog had closed and a file of the
    // completed name exists: the dialog has not asked about replacing it.
    bool askBeforeReplacing = false;
};

// The file that the export writes for the name `chosen` in the save dialog
// with the name filter `filter`: the name completed by withExportSuffix(),
// the kind that its suffix names. A dialog of the platform returns the name
// as it was typed; the toolkit's own completes it before it asks.
ExportFileChoice exportFileChoice(const QString &chosen, const QString &filter);

#endif

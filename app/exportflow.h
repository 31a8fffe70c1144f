#ifndef K5206_EXPORTFLOW_H
#define K5206_EXPORTFLOW_H

#include "exportfilename.h"
#include "tableexport.h"

#include <QStringList>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QWidget;

// The steps of an export that the window's Export and the Recordings
// dialog share.

// Asks for the file to write (CSV or workbook) in a save dialog, and before
// replacing a file whose suffix was completed after the dialog closed. An
// empty file name when the user cancelled.
ExportFileChoice chooseExportFile(QWidget *parent);

// Writes `model` with `headers` to `target`, showing the progress of a long
// export, and tells the user how it went in a message box.
void exportModel(QWidget *parent, const QAbstractItemModel &model, const QStringList &headers,
                 const ExportFileChoice &target);

// The writer for a file of `kind`: the CSV writer, or the workbook's (on
// Windows the spreadsheet application, null when it cannot be reached).
std::unique_ptr<TableWriter> makeTableWriter(ExportFileKind kind);
// Makes the writers that makeTableWriter() hands out instead; an empty
// function restores the platform's.
void setTableWriterFactory(std::function<std::unique_ptr<TableWriter>(ExportFileKind kind)> factory);

#endif

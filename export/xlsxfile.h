#ifndef K5206_XLSXFILE_H
#define K5206_XLSXFILE_H

#include <QList>
#include <QString>

class WorksheetData;

// Writes the sheets as an .xlsx workbook to `fileName`, storing each cell the
// way the spreadsheet application does once a value is assigned to it:
// - in a cell with a date-time number format, a text of the form
//   "yyyy-MM-dd hh:mm:ss" (or just the date) becomes a date-time value;
// - numbers are numbers, booleans booleans, everything else text, so the
//   text-formatted ("@") cells keep their texts exactly;
// - a number that is not finite is kept as its text;
// - a text goes in as workbookCellText() makes it.
// The file is written beside the target and renamed over it at the end: true
// only when it is complete, and on failure an earlier file is left untouched.
bool writeXlsxFile(const QList<const WorksheetData *> &sheets, const QString &fileName);

#endif

#ifndef K5206_CSVFILE_H
#define K5206_CSVFILE_H

#include "tableexport.h"

#include <QString>
#include <QStringList>

class QAbstractItemModel;

// One field of a comma-separated file: quoted, with its quotes doubled, when
// it holds a comma, a quote, a line break or space at either end.
QString csvField(const QString &text);

// Writes the header texts and every row of `model` (display texts) as a
// comma-separated file: UTF-8 with a byte-order mark, lines ended by CR LF.
// A text that a spreadsheet program would take for a formula is written with
// a leading apostrophe (csvCellText()).
// True only when the file is complete; it replaces an earlier file only then.
bool writeCsvFile(const QAbstractItemModel &model, const QStringList &headers, const QString &fileName,
                  const ExportProgress &progress = ExportProgress());

#endif

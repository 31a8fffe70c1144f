#ifndef K5206_SAVEFILEDIALOG_H
#define K5206_SAVEFILEDIALOG_H

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The save dialog that the export and the test report share: a file name
// the program completes with the suffix of the chosen format.

// The name that is written for `fileName` typed with `nameFilter` chosen.
using FileNameCompletion = std::function<QString(const QString &fileName, const QString &nameFilter)>;

struct SaveFileAnswer
{
    QString fileName; // empty when the dialog was cancelled
    QString nameFilter;
};

// Asks for the file to write. The toolkit's own dialog completes the name
// before it accepts it, so that its question before replacing a file asks
// about the file that will be written; a dialog of the platform gives the
// name as typed.
SaveFileAnswer askSaveFileName(QWidget *parent, const QString &caption, const QStringList &nameFilters,
                               const FileNameCompletion &complete);

// Asks whether to replace the file at path; true on Yes.
bool confirmReplace(QWidget *parent, const QString &path);

#endif

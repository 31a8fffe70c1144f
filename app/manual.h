#ifndef K5206_MANUAL_H
#define K5206_MANUAL_H

#include <QString>

// Name of the user manual, opened from the current folder.
extern const char *const kManualFileName;

// What became of a request to open the manual: the file handed over, and
// whether a program took it.
struct ManualOpening
{
    bool opened = false;
    QString path;
};

// Hands the user manual to the program the desktop associates with its type
// and returns at once. The name carries no folder: it is resolved against the
// current folder first, then against the executable's folder.
ManualOpening openManual();

// What the window says when the manual could not be opened: the file is
// missing, or no program to show it is set up; either way, where it is.
QString manualNotOpenedText(const ManualOpening &opening, bool fileExists);

// Which file openManual() hands over: `fileName` in `currentDir` when it
// exists there, else in `appDir`.
QString resolveManualPath(const QString &fileName, const QString &currentDir, const QString &appDir);

#endif

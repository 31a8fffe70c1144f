#ifndef K5206_MANUAL_H
#define K5206_MANUAL_H

#include <QString>

// Name of the user manual, opened from the current folder.
extern const char *const kManualFileName;

// Hands the user manual to the program the desktop associates with its type
// and returns at once. The name carries no folder: it is resolved against the
// current folder first, then against the executable's folder. Failures are
// passed over silently.
void openManual();

// Which file openManual() hands over: `fileName` in `currentDir` when it
// exists there, else in `appDir`.
QString resolveManualPath(const QString &fileName, const QString &currentDir, const QString &appDir);

#endif

#ifndef K5206_PLUGINSCAN_H
#define K5206_PLUGINSCAN_H

#include <QString>
#include <QStringList>

class IDmm;
class IMyDmm;
class ISerialDevice;
class ICP2110;

// The driver interfaces found in a plugin folder.
struct PluginSet
{
    ISerialDevice *serialDevice = nullptr;
    ICP2110 *cp2110 = nullptr;
    IDmm *dmm = nullptr;
    IMyDmm *myDmm = nullptr;

    // The folder scanned, and each file in it that supplied nothing, with
    // the reason ("name: reason").
    QString folder;
    QStringList passedOver;

    bool complete() const { return serialDevice && cp2110 && dmm && myDmm; }
    // The names of the interfaces no file supplied.
    QStringList missing() const;
};

// What the program writes on standard error when it ends for want of a
// complete driver: the folder, the interfaces missing, the files passed over.
QString pluginScanReport(const PluginSet &found);

// Loads every plugin file in `appDir`/Lib (or in `appDir` itself when it has
// no Lib folder), in file-name order without regard to case. A file is tried
// when its suffix is "dll" in any case, or the platform's own shared-library
// suffix; folders and files that are no plugin are skipped, and named in
// passedOver. For each interface the last file that supplies it wins.
// Libraries stay loaded.
PluginSet scanPluginFolder(const QString &appDir);

// Whether `fileName`'s suffix marks a plugin file on this platform.
bool isPluginFileName(const QString &fileName);

#endif

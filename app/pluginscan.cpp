#include "pluginscan.h"

#include "icp2110.h"
#include "idmm.h"
#include "imydmm.h"
#include "iserialdevice.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

bool isPluginFileName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("dll"))
        return true;
#if defined(Q_OS_MACOS)
    return suffix == QLatin1String("dylib") || suffix == QLatin1String("so");
#elif !defined(Q_OS_WIN)
    return suffix == QLatin1String("so");
#else
    return false;
#endif
}

PluginSet scanPluginFolder(const QString &appDir)
{
    PluginSet found;
    QDir dir(appDir);
    dir.cd(QStringLiteral("Lib"));

    const QFileInfoList entries = dir.entryInfoList();
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (!entry.isFile() || !isPluginFileName(path))
            continue;
        QPluginLoader loader(path);
        QObject *instance = loader.instance();
        if (!instance)
            continue;
        if (auto *p = qobject_cast<ISerialDevice *>(instance))
            found.serialDevice = p;
        if (auto *p = qobject_cast<ICP2110 *>(instance))
            found.cp2110 = p;
        if (auto *p = qobject_cast<IDmm *>(instance))
            found.dmm = p;
        if (auto *p = qobject_cast<IMyDmm *>(instance))
            found.myDmm = p;
    }
    return found;
}

#include "pluginscan.h"

#include "icp2110.h"
#include "idmm.h"
#include "imydmm.h"
#include "iserialdevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPluginLoader>

#include <cstring>

namespace {

QLoggingCategory::CategoryFilter previousFilter = nullptr;

// Qt 6's loader warns about every file it cannot take; the scan passes such
// files over without a word, as Qt 5 does.
void quietLoader(QLoggingCategory *category)
{
    if (previousFilter)
        previousFilter(category);
    if (std::strcmp(category->categoryName(), "qt.core.plugin.loader") == 0)
        category->setEnabled(QtWarningMsg, false);
}

quint64 field(const QByteArray &bytes, int at, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | uchar(bytes.at(at + i));
    return value;
}

// False for an ELF file cut short before its section table: Qt 6 finds the
// metadata at the start of such a file and would map the rest from beyond
// its end. Other files are left to the loader.
bool completeElf(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray head = file.read(64);
    if (!head.startsWith("\x7f" "ELF") || head.size() < 52 || head.at(5) != 1)
        return true; // not a little-endian ELF file
    const bool wide = head.at(4) == 2;
    if (wide && head.size() < 64)
        return false;
    const quint64 tableAt = wide ? field(head, 0x28, 8) : field(head, 0x20, 4);
    const quint64 entrySize = wide ? field(head, 0x3A, 2) : field(head, 0x2E, 2);
    const quint64 entries = wide ? field(head, 0x3C, 2) : field(head, 0x30, 2);
    return tableAt <= quint64(size) && entrySize * entries <= quint64(size) - tableAt;
}

} // namespace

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
    previousFilter = QLoggingCategory::installFilter(quietLoader);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (!entry.isFile() || !isPluginFileName(path) || !completeElf(path, entry.size()))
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
    QLoggingCategory::installFilter(previousFilter);
    previousFilter = nullptr;
    return found;
}

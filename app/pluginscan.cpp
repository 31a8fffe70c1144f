/*
 * Looks for the meter driver's interfaces among the plugins of one folder and reports what is
 * missing. Each entry passes the cheap tests first (file name, ELF length, Qt version), so that
 * only a likely plugin is loaded; one that fails a test or supplies nothing is noted with its
 * reason. The loader's warnings are muted meanwhile by a log filter that keeps its predecessor in
 * a global, so scans must not overlap.
 */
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
    // installFilter() runs this function over the existing categories before it returns the old
    // filter, so the pointer is still null then. Later calls apply the old filter first, and its
    // rules for other categories stay in force.
    if (previousFilter)
        previousFilter(category);
    if (std::strcmp(category->categoryName(), "qt.core.plugin.loader") == 0)
        category->setEnabled(QtWarningMsg, false);
}

// Reads a little-endian number of `size` bytes, starting from the highest: the bytes 34 12 (hex)
// give 0x1234. The caller makes sure that `at + size` lies within `bytes`.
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
    // A 64-bit ELF header takes 64 bytes, a 32-bit one 52; the fields read below lie within those
    // lengths.
    if (wide && head.size() < 64)
        return false;
    const quint64 tableAt = wide ? field(head, 0x28, 8) : field(head, 0x20, 4);
    const quint64 entrySize = wide ? field(head, 0x3A, 2) : field(head, 0x2E, 2);
    const quint64 entries = wide ? field(head, 0x3C, 2) : field(head, 0x30, 2);
    // Comparing with what is left after the table's start avoids an overflowing sum, and the first
    // test keeps the subtraction from wrapping. With a table at 1000 of 10 entries of 64 bytes,
    // the file needs at least 1640 bytes.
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
    // cd() leaves the directory unchanged when it fails, which is how `appDir` itself comes to be
    // scanned.
    dir.cd(QStringLiteral("Lib"));

    found.folder = dir.absolutePath();
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    previousFilter = QLoggingCategory::installFilter(quietLoader);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        const auto passOver = [&found, &entry](const QString &reason) {
            found.passedOver << QStringLiteral("%1: %2").arg(entry.fileName(), reason);
        };
        if (!entry.isFile()) {
            passOver(QStringLiteral("not a file"));
            continue;
        }
        if (!isPluginFileName(path)) {
            passOver(QStringLiteral("not a plugin's file name"));
            continue;
        }
        if (!completeElf(path, entry.size())) {
            passOver(QStringLiteral("cut short"));
            continue;
        }
        QPluginLoader loader(path);
        // The metadata is read without running the plugin's code. The major version sits above the
        // low 16 bits: 0x050F02 gives 5. Zero means no version was found; instance() then fails or
        // succeeds by itself and supplies the reason.
        const int qtMajor = loader.metaData().value(QStringLiteral("version")).toInt() >> 16;
        if (qtMajor != 0 && qtMajor != QT_VERSION_MAJOR) {
            passOver(QStringLiteral("built with Qt %1").arg(qtMajor));
            continue;
        }
        QObject *instance = loader.instance();
        if (!instance) {
            passOver(loader.errorString());
            continue;
        }
        bool supplies = false;
        // Separate tests, not a chain, because one plugin object may implement several interfaces.
        if (auto *p = qobject_cast<ISerialDevice *>(instance)) {
            found.serialDevice = p;
            supplies = true;
        }
        if (auto *p = qobject_cast<ICP2110 *>(instance)) {
            found.cp2110 = p;
            supplies = true;
        }
        if (auto *p = qobject_cast<IDmm *>(instance)) {
            found.dmm = p;
            supplies = true;
        }
        if (auto *p = qobject_cast<IMyDmm *>(instance)) {
            found.myDmm = p;
            supplies = true;
        }
        if (!supplies)
            passOver(QStringLiteral("a plugin of none of the driver interfaces"));
    }
    QLoggingCategory::installFilter(previousFilter);
    previousFilter = nullptr;
    return found;
}

QStringList PluginSet::missing() const
{
    QStringList names;
    if (!serialDevice)
        names << QStringLiteral(ISerialDevice_iid);
    if (!cp2110)
        names << QStringLiteral(ICP2110_iid);
    if (!dmm)
        names << QStringLiteral(IDmm_iid);
    if (!myDmm)
        names << QStringLiteral(IMyDmm_iid);
    return names;
}

QString pluginScanReport(const PluginSet &found)
{
    QString text = QStringLiteral("k5206: no complete meter driver in %1\n").arg(QDir::toNativeSeparators(found.folder));
    for (const QString &name : found.missing())
        text += QStringLiteral("  missing interface: %1\n").arg(name);
    for (const QString &line : found.passedOver)
        text += QStringLiteral("  passed over: %1\n").arg(line);
    return text;
}

#ifndef K5206_SETTINGSREADER_H
#define K5206_SETTINGSREADER_H

#include "settingsstorage.h"

#include <QByteArray>

#include <optional>

class QIODevice;
class QString;

// What options.xml is applied to, one call per element found in the file,
// in the file's order.
class SettingsTarget
{
public:
    virtual ~SettingsTarget() = default;

    virtual void restoreGeometry(const QByteArray &geometry) = 0;
    virtual void restoreState(const QByteArray &state) = 0;
    virtual void setSamplePoints(int points) = 0;
    virtual void setInfinite(bool on) = 0;
    virtual void setSampleRate(int ms) = 0;
    virtual void setSkipRepeat(bool skip) = 0;
};

// Reads options.xml leniently: the latest start tag names the element that
// the next non-blank text belongs to, whatever the nesting or the root's
// name; each element applies once; a later duplicate overrides an earlier
// one. A malformed or cut-short document keeps what was applied before the
// fault. A number that is not a 32-bit decimal whole number, or lies below
// what the options dialog accepts, is skipped, and so is a flag that is not
// a whole number: the option keeps the value it had.
class SettingsReader
{
public:
    static void read(QIODevice *device, SettingsTarget &target);
    // Reads the file when it is a regular file within the size limit of
    // SettingsStorage::load; otherwise applies nothing.
    static SettingsStorage::LoadResult readFile(const QString &path, SettingsTarget &target);

    // The element texts as they are applied; no value when one is skipped.
    static QByteArray decodeBlock(const QString &text);
    static std::optional<int> decodeInt(const QString &text);
    static std::optional<bool> decodeFlag(const QString &text);
};

#endif

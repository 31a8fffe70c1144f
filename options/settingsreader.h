#ifndef K5206_SETTINGSREADER_H
#define K5206_SETTINGSREADER_H

#include <QByteArray>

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
// fault. Numbers that do not parse as 32-bit decimals count as 0.
class SettingsReader
{
public:
    static void read(QIODevice *device, SettingsTarget &target);
    // False, with nothing applied, when the file cannot be opened.
    static bool readFile(const QString &path, SettingsTarget &target);

    // The element texts as they are applied.
    static QByteArray decodeBlock(const QString &text);
    static int decodeInt(const QString &text);
    static bool decodeFlag(const QString &text);
};

#endif

/*
 * Streams through an options document and passes each recognised value to a SettingsTarget as soon
 * as its text is met. read() pairs a start tag with the text that follows, apply() picks the
 * setter and checks the value, and the decode functions turn text into bytes, numbers or flags.
 * readFile() puts SettingsStorage::load() in front, so the parser works on a copy in memory.
 */
#include "settingsreader.h"

#include "optionlimits.h"

#include <QBuffer>
#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>

// Spaces and line breaks may split the digits: "01 d9" gives two bytes, and an empty text gives an
// empty array.
QByteArray SettingsReader::decodeBlock(const QString &text)
{
    // fromHex passes over anything that is not a hexadecimal digit.
    return QByteArray::fromHex(text.toLatin1());
}

std::optional<int> SettingsReader::decodeInt(const QString &text)
{
    // Surrounding white space is allowed; group separators, fractions,
    // exponents and values beyond 32 bits are not.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> SettingsReader::decodeFlag(const QString &text)
{
    // "0" is false and any other whole number, such as "2" or "-1", is true; the word "true" gives
    // no value.
    const std::optional<int> value = decodeInt(text);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

// Names are compared with their case, and an unknown element is passed over.
static void apply(const QString &element, const QString &text, SettingsTarget &target)
{
    if (element == QLatin1String("Geometry")) {
        target.restoreGeometry(SettingsReader::decodeBlock(text));
    } else if (element == QLatin1String("State")) {
        target.restoreState(SettingsReader::decodeBlock(text));
    } else if (element == QLatin1String("SamplePoints")) {
        // "0" is a valid number but lies below the minimum of 1, so the setter is not called.
        const std::optional<int> points = SettingsReader::decodeInt(text);
        if (points && *points >= OptionLimits::minSamplePoints)
            target.setSamplePoints(*points);
    } else if (element == QLatin1String("Infinite")) {
        if (const std::optional<bool> on = SettingsReader::decodeFlag(text))
            target.setInfinite(*on);
    } else if (element == QLatin1String("SampleRate")) {
        // Here 0 is accepted and "-1" is skipped.
        const std::optional<int> ms = SettingsReader::decodeInt(text);
        if (ms && *ms >= OptionLimits::minSampleRate)
            target.setSampleRate(*ms);
    } else if (element == QLatin1String("SkipRepeat")) {
        if (const std::optional<bool> skip = SettingsReader::decodeFlag(text))
            target.setSkipRepeat(*skip);
    }
}

void SettingsReader::read(QIODevice *device, SettingsTarget &target)
{
    QXmlStreamReader xml(device);
    QString element;
    // atEnd() turns true at the end of the document and at its first fault.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // The root is not an option, so its tag leaves `element` as it was.
            if (xml.qualifiedName() != QLatin1String("options"))
                element = xml.qualifiedName().toString();
            break;
        case QXmlStreamReader::Characters:
            // Indentation between tags arrives as Characters too; without the white space test it
            // would use up the element before its real text came.
            if (!element.isEmpty() && !xml.isWhitespace()) {
                apply(element, xml.text().toString(), target);
                // Later text is ignored until another start tag. If a comment splits "12" from
                // "34" inside an element, only 12 is applied.
                element.clear();
            }
            break;
        default:
            break;
        }
    }
}

SettingsStorage::LoadResult SettingsReader::readFile(const QString &path, SettingsTarget &target)
{
    QByteArray content;
    const SettingsStorage::LoadResult result = SettingsStorage::load(path, &content);
    if (result == SettingsStorage::LoadResult::Loaded) {
        // The buffer refers to `content` and does not copy it, so `content` has to outlive it.
        QBuffer buffer(&content);
        buffer.open(QIODevice::ReadOnly);
        read(&buffer, target);
    }
    // Loaded tells that the file was read, not that its XML was well formed or that an option was
    // applied.
    return result;
}

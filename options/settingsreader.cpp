#include "settingsreader.h"

#include <QFile>
#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>

QByteArray SettingsReader::decodeBlock(const QString &text)
{
    // fromHex passes over anything that is not a hexadecimal digit.
    return QByteArray::fromHex(text.toLatin1());
}

int SettingsReader::decodeInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

bool SettingsReader::decodeFlag(const QString &text)
{
    return decodeInt(text) != 0;
}

static void apply(const QString &element, const QString &text, SettingsTarget &target)
{
    if (element == QLatin1String("Geometry"))
        target.restoreGeometry(SettingsReader::decodeBlock(text));
    else if (element == QLatin1String("State"))
        target.restoreState(SettingsReader::decodeBlock(text));
    else if (element == QLatin1String("SamplePoints"))
        target.setSamplePoints(SettingsReader::decodeInt(text));
    else if (element == QLatin1String("Infinite"))
        target.setInfinite(SettingsReader::decodeFlag(text));
    else if (element == QLatin1String("SampleRate"))
        target.setSampleRate(SettingsReader::decodeInt(text));
    else if (element == QLatin1String("SkipRepeat"))
        target.setSkipRepeat(SettingsReader::decodeFlag(text));
}

void SettingsReader::read(QIODevice *device, SettingsTarget &target)
{
    QXmlStreamReader xml(device);
    QString element;
    // atEnd() turns true at the end of the document and at its first fault.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.qualifiedName() != QLatin1String("options"))
                element = xml.qualifiedName().toString();
            break;
        case QXmlStreamReader::Characters:
            if (!element.isEmpty() && !xml.isWhitespace()) {
                apply(element, xml.text().toString(), target);
                element.clear();
            }
            break;
        default:
            break;
        }
    }
}

bool SettingsReader::readFile(const QString &path, SettingsTarget &target)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    read(&file, target);
    return true;
}

/*
 * Turns one SavedSettings into XML bytes in a single pass, writing the elements in a fixed order
 * into an array that it returns.
 */
#include "settingswriter.h"

#include <QString>
#include <QXmlStreamWriter>

static QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QByteArray SettingsWriter::document(const SavedSettings &settings)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("options"));
    // Hex makes arbitrary layout bytes legal as XML text: the bytes 01 and ff become "01ff", and
    // an empty array gives an empty element.
    xml.writeTextElement(QStringLiteral("Geometry"), QString::fromLatin1(settings.geometry.toHex()));
    xml.writeTextElement(QStringLiteral("State"), QString::fromLatin1(settings.state.toHex()));
    xml.writeTextElement(QStringLiteral("SamplePoints"), QString::number(settings.samplePoints));
    xml.writeTextElement(QStringLiteral("Infinite"), flag(settings.infinite));
    xml.writeTextElement(QStringLiteral("SampleRate"), QString::number(settings.sampleRate));
    xml.writeTextElement(QStringLiteral("SkipRepeat"), flag(settings.skipRepeat));
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

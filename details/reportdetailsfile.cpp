/*
 * Converts report details to and from a small XML document and leaves the file access to
 * SettingsStorage. The same limits and the same table of winding names serve both directions:
 * document() cuts texts and drops numbers out of range before writing, and apply() checks again on
 * reading, since the file may have been edited by hand. read() starts from default details and
 * overwrites one field per good element, so a bad element costs no more than its own field.
 */
#include "reportdetailsfile.h"

#include "reportdetailslimits.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>

namespace {

using Winding = ReportDetails::Winding;

struct WindingName
{
    Winding winding;
    const char *name;
};

// The names are what the file holds, so renaming one makes existing files fall back to the default
// winding. A new winding needs a row here to be written and read at all.
const WindingName kWindingNames[] = {
    { Winding::None, "None" },
    { Winding::Before1970, "Before1970" },
    { Winding::FormWound1970, "FormWound1970" },
    { Winding::RandomWound, "RandomWound" },
};

struct Range
{
    double least;
    double most;
};

constexpr Range kRatedKilovolts { ReportDetailsLimits::minRatedKilovolts, ReportDetailsLimits::maxRatedKilovolts };
constexpr Range kWindingTemperature { ReportDetailsLimits::minWindingTemperature,
                                      ReportDetailsLimits::maxWindingTemperature };
constexpr Range kAmbientTemperature { ReportDetailsLimits::minAmbientTemperature,
                                      ReportDetailsLimits::maxAmbientTemperature };
constexpr Range kRelativeHumidity { ReportDetailsLimits::minRelativeHumidity,
                                    ReportDetailsLimits::maxRelativeHumidity };

// Both ends count as inside: a humidity of 0 or 100 is accepted, 100.5 is not.
bool within(double value, Range range)
{
    return std::isfinite(value) && value >= range.least && value <= range.most;
}

std::optional<double> decodeNumber(const QString &text, Range range)
{
    bool ok = false;
    const double value = text.toDouble(&ok); // C locale, blanks around allowed
    if (!ok || !within(value, range))
        return std::nullopt;
    return value;
}

// The shortest digits that read back as the same double: 6.6 is written as "6.6", without a tail
// of rounding digits.
QString encodeNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// At most `length` characters, never ending in half of a surrogate pair.
QString cut(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    // The length counts UTF-16 units and must be at least 1, as the character before the cut is
    // looked at. With a limit of 200, a pair at positions 199 and 200 is dropped whole and 199
    // units remain.
    int end = length;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

// What an XML 1.0 document can hold of text: no control characters but tab
// and line breaks, no unpaired surrogates, no U+FFFE and U+FFFF. Line
// breaks are "\n", as a reader gives them back.
QString storable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        // A complete pair is copied in one step, so any surrogate that reaches the later branch is
        // known to be unpaired.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (u == '\r') {
            // Both "\r\n" and a lone "\r" become one "\n"; the line feed of a pair is skipped so
            // that it does not count as a second break.
            out += QLatin1Char('\n');
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c.isSurrogate() || (u < 0x20 && u != '\t' && u != '\n') || u == 0xfffe || u == 0xffff) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

// Sets the one field that belongs to element. The names tested here must match those in isKnown(),
// because read() passes on nothing else.
void apply(QStringView element, const QString &text, ReportDetails &details)
{
    using namespace ReportDetailsLimits;
    if (element == QLatin1String("Asset")) {
        details.asset = cut(text, maxLineLength);
    } else if (element == QLatin1String("Location")) {
        details.location = cut(text, maxLineLength);
    } else if (element == QLatin1String("Operator")) {
        details.operatorName = cut(text, maxLineLength);
    } else if (element == QLatin1String("Notes")) {
        details.notes = cut(text, maxNotesLength);
    } else if (element == QLatin1String("Winding")) {
        // Blanks and line breaks around the name are ignored, but its case counts. Without a match
        // the field keeps what it had.
        const QString name = text.trimmed();
        for (const WindingName &w : kWindingNames) {
            if (name == QLatin1String(w.name))
                details.winding = w.winding;
        }
    } else if (element == QLatin1String("RatedKilovolts")) {
        // An empty optional means the text was no number or out of range, and the assignment is
        // skipped; a value of 0 still counts as given.
        if (const std::optional<double> kv = decodeNumber(text, kRatedKilovolts))
            details.ratedKilovolts = *kv;
    } else if (element == QLatin1String("WindingTemperature")) {
        if (const std::optional<double> t = decodeNumber(text, kWindingTemperature))
            details.windingTemperature = t;
    } else if (element == QLatin1String("AmbientTemperature")) {
        if (const std::optional<double> t = decodeNumber(text, kAmbientTemperature))
            details.ambientTemperature = t;
    } else if (element == QLatin1String("RelativeHumidity")) {
        if (const std::optional<double> h = decodeNumber(text, kRelativeHumidity))
            details.relativeHumidity = h;
    }
}

bool isKnown(QStringView element)
{
    for (const char *name : { "Asset", "Location", "Operator", "Notes", "Winding", "RatedKilovolts",
                              "WindingTemperature", "AmbientTemperature", "RelativeHumidity" }) {
        if (element == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

QString ReportDetailsFile::pathBeside(const QString &settingsPath)
{
    // Takes the folder from the path alone, so the settings file need not exist.
    return QFileInfo(settingsPath).dir().filePath(fileName());
}

QByteArray ReportDetailsFile::document(const ReportDetails &details)
{
    using namespace ReportDetailsLimits;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    const auto text = [&xml](const char *element, const QString &value, int length) {
        // Cutting first is enough to keep the limit, since storable() never makes a text longer.
        // Empty texts are still written, as empty elements.
        xml.writeTextElement(QLatin1String(element), storable(cut(value, length)));
    };
    const auto number = [&xml](const char *element, const std::optional<double> &value, Range range) {
        // The range is tested here too because details may come from a caller that never checked
        // them; read() would skip such a number anyway.
        if (value && within(*value, range))
            xml.writeTextElement(QLatin1String(element), encodeNumber(*value));
    };
    text("Asset", details.asset, maxLineLength);
    text("Location", details.location, maxLineLength);
    text("Operator", details.operatorName, maxLineLength);
    for (const WindingName &w : kWindingNames) {
        if (w.winding == details.winding)
            xml.writeTextElement(QStringLiteral("Winding"), QLatin1String(w.name));
    }
    number("RatedKilovolts", details.ratedKilovolts, kRatedKilovolts);
    number("WindingTemperature", details.windingTemperature, kWindingTemperature);
    number("AmbientTemperature", details.ambientTemperature, kAmbientTemperature);
    number("RelativeHumidity", details.relativeHumidity, kRelativeHumidity);
    text("Notes", details.notes, maxNotesLength);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

ReportDetails ReportDetailsFile::read(QIODevice *device)
{
    ReportDetails details;
    QXmlStreamReader xml(device);
    // atEnd() turns true at the end of the document and at its first fault.
    while (!xml.atEnd()) {
        // An unknown element is stepped into, not skipped as a whole. That is how the children of
        // "report" are reached, and why a known element inside a foreign wrapper still applies.
        if (xml.readNext() != QXmlStreamReader::StartElement || !isKnown(xml.name()))
            continue;
        // Copied because the name is a view into the reader, which moves on when the text is read.
        const QString element = xml.name().toString();
        // The element's own text; one cut short by a fault is not applied.
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (!xml.hasError())
            apply(element, text, details);
    }
    return details;
}

SettingsStorage::LoadResult ReportDetailsFile::load(const QString &path, ReportDetails *details)
{
    *details = ReportDetails();
    QByteArray content;
    const SettingsStorage::LoadResult result = SettingsStorage::load(path, &content);
    // Loaded tells that the bytes were read, not that they were well-formed XML; with any other
    // result details keeps the defaults set above.
    if (result == SettingsStorage::LoadResult::Loaded) {
        QBuffer buffer(&content);
        buffer.open(QIODevice::ReadOnly);
        *details = read(&buffer);
    }
    return result;
}

SettingsStorage::SaveResult ReportDetailsFile::save(const QString &path, const ReportDetails &details)
{
    return SettingsStorage::save(path, document(details));
}

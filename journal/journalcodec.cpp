#include "journalcodec.h"

#include "qtcompat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

namespace JournalCodec {

namespace {

// The toolkit works out every local time with the C library's mktime() or
// after a tzset(), both of which look at the time zone file anew each time:
// microseconds per reading, which add up over the hundreds of thousands of
// a long recording. localtime_r() reads it once. The toolkit's own way is
// kept for what this short cut cannot say for sure: times outside the years
// the toolkit works out with the C library (1970 to 2037), and local times
// within hours of a change of offset, where it knows better which of two
// equal wall-clock times is meant.
const qint64 kFastFrom = 86400000LL;                       // 1970-01-02 UTC
const qint64 kFastTo = 2145830400000LL;                    // 2038-01-01 UTC
const qint64 kMargin = 3 * 3600 * 1000LL;                  // no change of offset this close
const qint64 kEpochJulianDay = 2440588;

bool offsetAt(qint64 utcMs, int *offset)
{
#ifdef Q_OS_UNIX
    if (utcMs < kFastFrom || utcMs >= kFastTo)
        return false;
    const time_t secs = time_t(utcMs >= 0 ? utcMs / 1000 : (utcMs - 999) / 1000);
    tm local;
    if (!localtime_r(&secs, &local))
        return false;
    *offset = int(local.tm_gmtoff);
    return true;
#else
    Q_UNUSED(utcMs)
    Q_UNUSED(offset)
    return false;
#endif
}

// Whether the offset is `offset` all around utcMs.
bool steadyOffset(qint64 utcMs, int offset)
{
    int before, at, after;
    return offsetAt(utcMs - kMargin, &before) && offsetAt(utcMs, &at) && offsetAt(utcMs + kMargin, &after)
        && before == offset && at == offset && after == offset;
}

// The hour either side of a local time the short cut was sure of, with its
// offset. A recording's times follow one another seconds apart and an
// offset holds for months, so a time in such a span needs one look at the
// offset (that it is still the same) instead of four: the offset holds for
// at least two hours either side of it. A reading has two times (the
// computer's and the meter's), which may lie days apart: a few spans, the
// oldest replaced. Per thread, as the look-ups are.
struct SteadySpan
{
    qint64 from = 0;
    qint64 to = -1; // empty
    int offset = 0;
};
struct SteadySpans
{
    SteadySpan span[4];
    int next = 0;
};
thread_local SteadySpans t_steady;
const qint64 kSpan = 3600 * 1000LL;

// The instant and offset of a local time, when the short cut is sure.
bool fastLocalToUtc(const QDateTime &local, qint64 *utcMs, int *offset)
{
    const qint64 wall = (local.date().toJulianDay() - kEpochJulianDay) * 86400000LL
        + local.time().msecsSinceStartOfDay();
    SteadySpans &spans = t_steady;
    for (const SteadySpan &span : spans.span) {
        const qint64 inSpan = wall - qint64(span.offset) * 1000;
        int now;
        if (inSpan >= span.from && inSpan <= span.to && offsetAt(inSpan, &now) && now == span.offset) {
            *utcMs = inSpan;
            *offset = now;
            return true;
        }
    }
    int guess;
    if (!offsetAt(wall, &guess))
        return false;
    const qint64 utc = wall - qint64(guess) * 1000;
    if (!steadyOffset(utc, guess))
        return false;
    SteadySpan &span = spans.span[spans.next];
    spans.next = (spans.next + 1) % 4;
    span.from = utc - kSpan;
    span.to = utc + kSpan;
    span.offset = guess;
    *utcMs = utc;
    *offset = guess;
    return true;
}

} // namespace

TimeColumns timeColumns(const QDateTime &time)
{
    TimeColumns out;
    if (!time.isValid())
        return out;
    out.valid = true;
    const Qt::TimeSpec timeKind = time.timeSpec();
    if (!(timeKind == Qt::LocalTime && fastLocalToUtc(time, &out.utcMs, &out.offsetS))) {
        out.utcMs = time.toMSecsSinceEpoch();
        out.offsetS = time.offsetFromUtc();
    }
    switch (timeKind) {
    case Qt::LocalTime:
        out.timeKind = int(LocalTime);
        break;
    case Qt::UTC:
        out.timeKind = int(Utc);
        break;
    case Qt::OffsetFromUTC:
        out.timeKind = int(FixedOffset);
        break;
    case Qt::TimeZone:
        out.timeKind = int(NamedZone);
        out.zone = QString::fromUtf8(time.timeZone().id());
        break;
    }
    return out;
}

StoredTime storeTime(const QDateTime &time)
{
    const TimeColumns c = timeColumns(time);
    if (!c.valid)
        return {};
    StoredTime out;
    out.utcMs = c.utcMs;
    out.offsetS = c.offsetS;
    out.timeKind = c.timeKind;
    if (!c.zone.isNull())
        out.zone = c.zone;
    return out;
}

QDateTime loadTime(const QVariant &utcMs, const QVariant &offsetS, const QVariant &timeKind, const QVariant &zone)
{
    if (utcMs.isNull())
        return QDateTime();
    const qint64 ms = utcMs.toLongLong();
    const int offset = offsetS.toInt();
    const auto fixed = [&] { return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset); };
    switch (timeKind.toInt()) {
    case LocalTime: {
        // From an instant the offset is never in doubt.
        int now;
        if (offsetAt(ms, &now))
            return now == offset ? QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime) : fixed();
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
        return local.offsetFromUtc() == offset ? local : fixed();
    }
    case Utc:
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    case NamedZone: {
        const QTimeZone tz(zone.toString().toUtf8());
        if (tz.isValid()) {
            const QDateTime named = QDateTime::fromMSecsSinceEpoch(ms, tz);
            if (named.offsetFromUtc() == offset)
                return named;
        }
        return fixed();
    }
    default:
        return fixed();
    }
}

namespace {

quint64 bitsOf(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double fromBits(quint64 bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

NumberColumns numberColumns(double value)
{
    NumberColumns out;
    out.hasReal = !std::isnan(value);
    out.real = out.hasReal ? value : 0.0;
    out.hasBits = std::isnan(value) || (value == 0.0 && std::signbit(value));
    out.bits = out.hasBits ? qint64(bitsOf(value)) : 0;
    return out;
}

StoredNumber storeNumber(double value)
{
    const NumberColumns c = numberColumns(value);
    StoredNumber out;
    out.real = c.hasReal ? QVariant(c.real) : QtCompat::nullValue<double>();
    if (c.hasBits)
        out.bits = c.bits;
    return out;
}

double loadNumber(const QVariant &real, const QVariant &bits)
{
    if (!bits.isNull())
        return fromBits(quint64(bits.toLongLong()));
    if (real.isNull())
        return std::numeric_limits<double>::quiet_NaN();
    return real.toDouble();
}

namespace {

// One value that is not a plain int, as a one-key object naming its type.
QJsonValue taggedValue(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::UnknownType:
        return QJsonValue(QJsonValue::Null);
    case QMetaType::Int:
        return v.toInt();
    case QMetaType::Bool:
        return QJsonObject { { QStringLiteral("bool"), v.toBool() } };
    case QMetaType::Double:
        return QJsonObject { { QStringLiteral("double"),
                               QString::number(bitsOf(v.toDouble()), 16).rightJustified(16, QLatin1Char('0')) } };
    case QMetaType::UInt:
        return QJsonObject { { QStringLiteral("uint"), QString::number(v.toUInt()) } };
    case QMetaType::LongLong:
        return QJsonObject { { QStringLiteral("longlong"), QString::number(v.toLongLong()) } };
    case QMetaType::ULongLong:
        return QJsonObject { { QStringLiteral("ulonglong"), QString::number(v.toULongLong()) } };
    default:
        return QJsonObject { { QStringLiteral("string"), v.toString() } };
    }
}

QVariant untagged(const QJsonValue &v, bool *ok)
{
    if (v.isNull())
        return QVariant();
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == std::floor(d))
            return int(d);
        *ok = false;
        return QVariant();
    }
    const QJsonObject o = v.toObject();
    if (!v.isObject() || o.size() != 1) {
        *ok = false;
        return QVariant();
    }
    const QString type = o.constBegin().key();
    const QJsonValue value = o.constBegin().value();
    const QString text = value.toString();
    bool parsed = true;
    QVariant out;
    if (type == QLatin1String("bool") && value.isBool())
        out = value.toBool();
    else if (type == QLatin1String("double") && text.size() == 16)
        out = fromBits(text.toULongLong(&parsed, 16));
    else if (type == QLatin1String("uint"))
        out = text.toUInt(&parsed);
    else if (type == QLatin1String("longlong"))
        out = text.toLongLong(&parsed);
    else if (type == QLatin1String("ulonglong"))
        out = text.toULongLong(&parsed);
    else if (type == QLatin1String("string") && value.isString())
        out = text;
    else
        parsed = false;
    if (!parsed) {
        *ok = false;
        return QVariant();
    }
    return out;
}

bool allInts(const QVariantList &values)
{
    for (const QVariant &v : values)
        if (v.userType() != QMetaType::Int)
            return false;
    return true;
}

// "[1,-2,3]": the list every reading has, read without a JSON parser.
bool loadInts(const QString &text, QVariantList *out)
{
    if (text.size() < 2 || text.front() != QLatin1Char('[') || text.back() != QLatin1Char(']'))
        return false;
    const QStringView inner = QStringView(text).mid(1, text.size() - 2);
    if (inner.isEmpty())
        return true;
    for (const QStringView &part : inner.split(QLatin1Char(','))) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // toInt() takes leading blanks and a plus sign; those texts go the
        // JSON way.
        if (!ok || part.isEmpty() || !(part.front().isDigit() || part.front() == QLatin1Char('-')))
            return false;
        out->append(value);
    }
    return true;
}

} // namespace

QString storeList(const QVariantList &values)
{
    if (allInts(values)) {
        QString out;
        out.reserve(2 + 4 * values.size());
        out += QLatin1Char('[');
        for (int i = 0; i < values.size(); ++i) {
            if (i)
                out += QLatin1Char(',');
            out += QString::number(values.at(i).toInt());
        }
        out += QLatin1Char(']');
        return out;
    }
    QJsonArray array;
    for (const QVariant &v : values)
        array.append(taggedValue(v));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

bool storeIntList(const QVariantList &values, std::string *utf8)
{
    const size_t start = utf8->size();
    utf8->push_back('[');
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        if (v.userType() != QMetaType::Int) {
            utf8->resize(start);
            return false;
        }
        if (i)
            utf8->push_back(',');
        char digits[16];
        const std::to_chars_result end
            = std::to_chars(digits, digits + sizeof digits, *static_cast<const int *>(v.constData()));
        utf8->append(digits, end.ptr);
    }
    utf8->push_back(']');
    return true;
}

QVariantList loadList(const QString &text, bool *ok)
{
    bool good = true;
    QVariantList out;
    if (!loadInts(text, &out)) {
        out.clear();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray()) {
            good = false;
        } else {
            const QJsonArray array = doc.array();
            out.reserve(array.size());
            for (const QJsonValue &v : array)
                out.append(untagged(v, &good));
        }
    }
    if (!good)
        out.clear();
    if (ok)
        *ok = good;
    return out;
}

} // namespace JournalCodec

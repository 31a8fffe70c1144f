#ifndef K5206_JOURNALCODEC_H
#define K5206_JOURNALCODEC_H

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <string>

// How the values of a reading that SQLite has no exact type for are kept in
// the journal's columns, and read back bit for bit.
//
// A time is kept as UTC milliseconds, the offset from UTC it had, and how it
// was given: local time, UTC, a fixed offset or a named time zone. A number
// is kept as a REAL, which SQLite holds exactly except for NaN (stored as
// NULL) and -0 (stored as 0); for those two the bits go into a column of
// their own. The values of a flag are kept as a JSON array: plain integers
// as numbers ("[0,1,5]"), anything else tagged with its type.
namespace JournalCodec {

// How a QDateTime was given; the numbers are stored in the journal.
enum TimeSpec { LocalTime = 0, Utc = 1, FixedOffset = 2, NamedZone = 3 };

struct StoredTime
{
    QVariant utcMs;    // qint64, or null for an invalid time
    QVariant offsetS;  // int seconds east of UTC, or null
    QVariant timeKind;     // TimeSpec, or null
    QVariant zone;     // IANA id for a named zone, else null
};

StoredTime storeTime(const QDateTime &time);

// storeTime() as plain values, for binding without variants.
struct TimeColumns
{
    bool valid = false; // false: every column null
    qint64 utcMs = 0;
    int offsetS = 0;
    int timeKind = 0; // TimeSpec
    QString zone;     // null but for a named zone
};
TimeColumns timeColumns(const QDateTime &time);
// A time read back: the same instant and offset it was stored with. A local
// time whose offset differs from the computer's offset at that instant now
// (the journal was written in another time zone) comes back with its fixed
// offset, so that it reads as the same wall-clock time.
QDateTime loadTime(const QVariant &utcMs, const QVariant &offsetS, const QVariant &timeKind, const QVariant &zone);

struct StoredNumber
{
    QVariant real; // the REAL column; null for NaN
    QVariant bits; // the 64 bits as an integer where REAL would change them, else null
};

StoredNumber storeNumber(double value);

// storeNumber() as plain values.
struct NumberColumns
{
    bool hasReal = false; // false: the REAL column null (NaN)
    double real = 0.0;
    bool hasBits = false; // false: the bits column null
    qint64 bits = 0;
};
NumberColumns numberColumns(double value);
double loadNumber(const QVariant &real, const QVariant &bits);

// JSON text of a flag's values. Values of types other than int, uint,
// long long, unsigned long long, double, bool, string and the invalid
// variant are kept as their text.
QString storeList(const QVariantList &values);
// storeList() for the common list of plain integers, appended to `utf8`
// without making a QString; false, leaving `utf8` as it was, for any other
// list.
bool storeIntList(const QVariantList &values, std::string *utf8);
// The list read back; `ok` false (and an empty list) for text that is no
// such list.
QVariantList loadList(const QString &text, bool *ok = nullptr);

} // namespace JournalCodec

#endif

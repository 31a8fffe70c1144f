#ifndef K5206_DATETIMETEXT_H
#define K5206_DATETIMETEXT_H

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The one way a reading's date and time are written: in the record tables,
// the list of recordings, the chart's time labels, the exported files and
// the test report, "2024-03-01 12:30:05". The digits are plain whatever the
// user's locale; one with digits of its own (Arabic, Persian) would give
// those through QDateTime's own formatting. An invalid time gives an empty
// text.
//
// Header only, so that the chart and the export use it without the rest of
// the records.
namespace DateTimeText {

// The patterns, in QDateTime's notation. A spreadsheet reads the date-time
// pattern the same way, so it is also the number format of an exported time
// column, which holds texts of that pattern as date-times.
inline QString datePattern() { return QStringLiteral("yyyy-MM-dd"); }
inline QString timePattern() { return QStringLiteral("hh:mm:ss"); }
inline QString dateTimePattern() { return QStringLiteral("yyyy-MM-dd hh:mm:ss"); }

// "2024-03-01 12:30:05".
inline QString dateTime(const QDateTime &time)
{
    return QLocale::c().toString(time, dateTimePattern());
}

// "2024-03-01".
inline QString date(const QDate &date)
{
    return QLocale::c().toString(date, datePattern());
}

inline QString date(const QDateTime &time)
{
    return QLocale::c().toString(time, datePattern());
}

// "12:30:05".
inline QString time(const QDateTime &time)
{
    return QLocale::c().toString(time, timePattern());
}

} // namespace DateTimeText

#endif

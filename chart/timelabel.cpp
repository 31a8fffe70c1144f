/*
 * Formats through the C locale, whose digits are plain ASCII.
 */
#include "timelabel.h"

#include <QLocale>

QString TimeLabel::text(const QDateTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("hh:mm:ss"));
}

/*
 * Points TZ at the system's zone file, unless TZ is already set, the file is missing or the
 * platform isn't Unix.
 */
#include "localzone.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QFileInfo>

#include <ctime>
#endif

void pinLocalTimeZone()
{
#ifdef Q_OS_UNIX
    static const char file[] = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QLatin1String(file)))
        return;
    qputenv("TZ", QByteArray(":") + file);
    tzset();
#endif
}

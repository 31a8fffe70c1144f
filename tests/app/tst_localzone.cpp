#include "localzone.h"

#include <QDateTime>
#include <QFileInfo>
#include <QtTest>

#include <cstdlib>
#include <ctime>

// Naming the zone file in TZ must not change a single local time: the
// offsets of instants across a year (both sides of any change of offset)
// are the same before and after.
class TestLocalZone : public QObject
{
    Q_OBJECT

    static QVector<int> offsets()
    {
        QVector<int> out;
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        for (int hour = 0; hour < 366 * 24; hour += 7)
            out << start.addSecs(qint64(hour) * 3600).toLocalTime().offsetFromUtc();
        return out;
    }

private slots:
    void sameLocalTimes()
    {
        if (!QFileInfo::exists("/etc/localtime"))
            QSKIP("no /etc/localtime here");
        qunsetenv("TZ");
        tzset();
        const QVector<int> before = offsets();
        pinLocalTimeZone();
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        QCOMPARE(offsets(), before);
    }

    void givenZoneKept()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        pinLocalTimeZone();
        QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    }
};

QTEST_GUILESS_MAIN(TestLocalZone)
#include "tst_localzone.moc"

// A long recording: live and stored resistance readings and voltage
// readings pushed through the window with infinite recording, painted as
// they come, then Delete on both pages. The heap must come back to where it
// was before the recording, and the sanitizer run's leak check finds nothing.
//
// ./test runs 20,000 readings; a long run is
//     K5206_SOAK_READINGS=1000000 tests/bin/tst_soak

#include "chartline.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "journalwriter.h"
#include "testdriver.h"
#include "widget.h"
#include "windowprobe.h"

#include <QFile>
#include <QtTest>

#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define K5206_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define K5206_ASAN 1
#endif
#endif
#ifdef K5206_ASAN
// The sanitizer allocator's count of bytes in use (its public interface;
// GCC installs no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes in use on the heap, after handing free memory back to the system.
qint64 heapInUse()
{
#ifdef K5206_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

// A field of /proc/self/status in kB, e.g. "VmRSS" or "VmHWM".
qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Reading number i of the run, as a technician's day might bring them:
// blocks of 1000 live resistance readings (a timed test running in some,
// the comparator on in others, the odd reading stored to memory) and
// blocks of 250 voltage readings, with the meter's memory read back now
// and then as stored records.
DmmData *reading(int i)
{
    auto *d = new DmmData;
    const QDateTime t = QDateTime(QDate(2024, 6, 1), QTime(7, 0)).addMSecs(qint64(i) * 500);
    d->setTimeStamp(t);
    d->setMeterTime(t);
    const int block = i / 1250;
    const int inBlock = i % 1250;
    if (inBlock >= 1000) {
        d->setReadingKind(DmmData::Voltage);
        const double volts = 200.0 + (i % 600) / 10.0;
        d->setNumericValue(volts);
        d->setValueText(QString::number(volts, 'f', 1));
        d->setIsDc(block % 2);
        return d;
    }
    d->setReadingKind(DmmData::Resistance);
    d->setOrigin(block % 4 == 3 && inBlock < 100 ? DmmData::Stored : DmmData::Live);
    const double value = 1.0 + (i % 9000) / 10.0;
    d->setNumericValue(value);
    d->setValueText(QString::number(value, 'f', 1));
    d->setUnitExponent(1 + block % 3);
    d->setUnitPrefix(QString(QLatin1Char("kMG"[block % 3])));
    d->setNominalVoltage(1000);
    d->setOutputVoltage(990 + i % 20);
    d->setTestCurrent(1.0 / (1 + i % 50));
    d->setCurrentPrefix(QStringLiteral("u"));
    d->setTimingInfo({ block % 2 == 0, { inBlock / 120, (inBlock / 2) % 60 } });
    d->setCompareInfo({ block % 3 == 1, { 1, 0, 0, 0, inBlock % 2 + 1 } });
    d->setStoreInfo({ inBlock % 100 == 99, { (i / 100) % 10, (i / 10) % 10, i % 10 } });
    d->setAbsorptionRatio(block % 2 == 0 && inBlock >= 120 ? 100 + block % 200 : 0);
    d->setPolarizationIndex(block % 2 == 0 && inBlock >= 600 ? 100 + block % 300 : 0);
    return d;
}

// What the event loop does between two readings of a meter: pending
// events, timers, and the objects handed to deleteLater().
void turnEventLoop()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private:
    ITestControl *driver = nullptr;

    // Pushes readings [from, to) through the window, letting it paint and
    // forgetting the test driver's call log as it goes.
    void push(Widget &w, int from, int to)
    {
        for (int i = from; i < to; ++i) {
            driver->emitDisplay(reading(i));
            if (i % 50 == 49)
                turnEventLoop();
            if (i % 500 == 499)
                w.repaint();
            if (i % 5000 == 4999)
                driver->clearCalls();
        }
        turnEventLoop();
        driver->clearCalls();
    }

    void deleteBothPages(Widget &w)
    {
        WindowProbe probe(&w);
        for (int page : { 0, 1 })
            QCOMPARE(probe.deletePage(page).size(), 1);
        QCOMPARE(probe.rows(0) + probe.rows(1), 0);
        QCOMPARE(probe.points(0) + probe.points(1), 0);
        w.repaint();
        turnEventLoop();
        driver->clearCalls();
        // Readings still queued for the journal are on the heap until its
        // writer has them on disk.
        auto *journal = w.findChild<JournalWriter *>();
        QVERIFY(journal);
        QSignalSpy flushed(journal, &JournalWriter::flushed);
        journal->flush();
        QVERIFY(flushed.wait(60000));
        QVERIFY(flushed.first().first().toBool());
        turnEventLoop();
    }

private slots:
    void initTestCase()
    {
        driver = loadedTestDriver();
        QVERIFY(driver);
        driver->presetOptions(false, 500, 1000, true);
    }

    void recordThenDeleteBothPages()
    {
        const int total = qEnvironmentVariableIsSet("K5206_SOAK_READINGS")
            ? qEnvironmentVariableIntValue("K5206_SOAK_READINGS")
            : 20000;
        QVERIFY(total > 0);

        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        WindowProbe probe(&w);

        // One round first, so that what the window builds once (layers,
        // caches, fonts) is in place before the heap is measured.
        push(w, 0, 2000);
        deleteBothPages(w);
        const qint64 before = heapInUse();

        QElapsedTimer clock;
        clock.start();
        push(w, 0, total);
        const qint64 ms = clock.elapsed();
        int voltage = 0;
        for (int i = 0; i < total; ++i)
            voltage += i % 1250 >= 1000;
        QCOMPARE(probe.rows(1), voltage);
        QCOMPARE(probe.rows(0), total - voltage);
        QCOMPARE(probe.points(0), probe.rows(0));
        QCOMPARE(probe.points(1), probe.rows(1));
        const qint64 full = heapInUse();
        const qint64 rssFull = statusKb("VmRSS");

        deleteBothPages(w);
        const qint64 after = heapInUse();

        qInfo("soak: %d readings in %lld ms (%.1f us each)", total, ms, ms * 1000.0 / total);
        qInfo("soak: heap %lld kB before, %lld kB recorded, %lld kB after Delete",
              before / 1024, full / 1024, after / 1024);
        qInfo("soak: resident %lld kB recorded, %lld kB after Delete, peak %lld kB",
              rssFull, statusKb("VmRSS"), statusKb("VmHWM"));
        QVERIFY2(after <= before + before / 10,
                 qPrintable(QString("heap %1 kB after Delete, %2 kB before").arg(after / 1024).arg(before / 1024)));
    }
};

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"

// Readings that arrive faster, later or from more threads than a meter would
// send them: a burst from a driver thread, several emitting threads at once,
// readings emitted after the window closed or while it is being destroyed.
// Every reading is recorded in order or freed; none is handled outside the
// GUI thread.

#include "chartline.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "testdriver.h"
#include "widget.h"
#include "windowprobe.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Counts readings as they are freed, wherever that happens.
struct FreeCounter
{
    std::atomic<int> freed { 0 };

    DmmData *make(int kind, int number)
    {
        auto *d = new DmmData;
        d->setReadingKind(kind);
        d->setOrigin(DmmData::Live);
        d->setValueText(QString::number(number));
        d->setNumericValue(number);
        d->setUnitPrefix(QStringLiteral("M"));
        d->setUnitExponent(2);
        d->setTimeStamp(QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(number));
        d->setMeterTime(d->timeStamp());
        QObject::connect(d, &QObject::destroyed, [this] { ++freed; });
        return d;
    }
};

} // namespace

class TestReadingFlood : public QObject
{
    Q_OBJECT

private:
    ITestControl *driver = nullptr;

    void deleteBothTables(Widget &w)
    {
        WindowProbe probe(&w);
        for (int page : { 0, 1 }) {
            QCOMPARE(probe.deletePage(page).size(), 1);
            QCOMPARE(probe.rows(page), 0);
            QCOMPARE(probe.points(page), 0);
        }
    }

private slots:
    void initTestCase()
    {
        driver = loadedTestDriver();
        QVERIFY(driver);
    }

    void init() { driver->presetOptions(false, 500, 1000, true); }

    // A driver thread emits 10,000 readings as fast as it can while the window
    // runs its event loop. They are recorded in the order they were emitted,
    // the loop keeps turning meanwhile, and every one is freed by Delete.
    void burstFromADriverThread()
    {
        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        WindowProbe probe(&w);
        FreeCounter counter;
        bool allInGuiThread = true;
        for (int page : { 0, 1 })
            connect(probe.table(page), &QAbstractItemModel::rowsInserted, this,
                    [&] { allInGuiThread = allInGuiThread && QThread::currentThread() == qApp->thread(); });

        const int total = 10000;
        // Turns of the event loop while the readings come in: each turn
        // wakes the event dispatcher once.
        int turns = 0;
        QObject scope;
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &scope, [&] {
            const int arrived = probe.rows(0);
            if (arrived > 0 && arrived < total)
                ++turns;
        });

        // Waited for on every way out, so that it never outlives what it uses.
        const auto join = [](QThread *t) {
            t->wait();
            delete t;
        };
        std::unique_ptr<QThread, decltype(join)> thread(QThread::create([&] {
            for (int i = 0; i < total; ++i) {
                DmmData *d = counter.make(DmmData::Resistance, i);
                // As the driver does: the receiver's thread owns the reading.
                d->moveToThread(qApp->thread());
                driver->emitDisplay(d);
            }
        }), join);
        QElapsedTimer clock;
        clock.start();
        thread->start();
        QTRY_COMPARE_WITH_TIMEOUT(probe.rows(0), total, 120000);
        const qint64 ms = clock.elapsed();
        QVERIFY(thread->wait(10000));
        QObject::disconnect(QAbstractEventDispatcher::instance(), nullptr, &scope, nullptr);
        qInfo("%d readings recorded in %lld ms; the event loop turned %d times meanwhile", total, ms, turns);

        QVERIFY(allInGuiThread);
        QVERIFY(turns > 0);
        QStringList expected;
        for (int i = 0; i < total; ++i)
            expected << QString::number(i);
        QCOMPARE(probe.values(0), expected);
        QCOMPARE(probe.points(0), total);
        QCOMPARE(counter.freed.load(), 0);

        deleteBothTables(w);
        QCOMPARE(counter.freed.load(), total);
    }

    // Several threads emit at once: each thread's readings keep their order,
    // none is lost or handled twice, all are handled in the GUI thread.
    void severalEmittingThreads_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("2 threads") << 2;
        QTest::newRow("8 threads") << 8;
    }

    void severalEmittingThreads()
    {
        QFETCH(int, threads);
        Widget w;
        w.show();
        WindowProbe probe(&w);
        FreeCounter counter;
        bool allInGuiThread = true;
        connect(probe.table(0), &QAbstractItemModel::rowsInserted, this,
                [&] { allInGuiThread = allInGuiThread && QThread::currentThread() == qApp->thread(); });

        const int total = 4000;
        QList<DmmData *> readings;
        for (int i = 0; i < total; ++i)
            readings << counter.make(DmmData::Resistance, i);
        driver->emitDisplayFromThreads(readings, threads);
        QTRY_COMPARE_WITH_TIMEOUT(probe.rows(0), total, 60000);
        QVERIFY(allInGuiThread);

        // Reading i went out from thread i % threads.
        QVector<int> last(threads, -1);
        QSet<int> seen;
        for (const QString &text : probe.values(0)) {
            const int i = text.toInt();
            QVERIFY2(i > last[i % threads], qPrintable(text));
            last[i % threads] = i;
            seen.insert(i);
        }
        QCOMPARE(seen.size(), total);
        QCOMPARE(probe.points(0), total);
        deleteBothTables(w);
        QCOMPARE(counter.freed.load(), total);
    }

    // Readings that come after the link closed (a driver that sends what it
    // had buffered, or a careless one) are handled like any other.
    void readingsAfterClose()
    {
        Widget w;
        w.show();
        WindowProbe probe(&w);
        FreeCounter counter;
        probe.trigger(WindowProbe::Action::Connect);
        probe.trigger(WindowProbe::Action::Disconnect);
        QCOMPARE(probe.linkActions(), QString("1000"));

        QList<DmmData *> readings;
        for (int i = 0; i < 50; ++i)
            readings << counter.make(i % 2 ? DmmData::Voltage : DmmData::Resistance, i);
        driver->emitDisplayFromThreads(readings, 1);
        driver->emitDisplay(counter.make(DmmData::Resistance, 50));
        QTRY_COMPARE(probe.rows(0) + probe.rows(1), 51);
        QCOMPARE(probe.linkActions(), QString("1000"));
        deleteBothTables(w);
        QCOMPARE(counter.freed.load(), 51);
    }

    // Readings still on their way when the window is closed and destroyed
    // are freed with it, not dropped with the queued calls.
    void readingsQueuedWhenTheWindowGoes()
    {
        FreeCounter counter;
        QList<DmmData *> readings;
        for (int i = 0; i < 200; ++i)
            readings << counter.make(i % 2 ? DmmData::Voltage : DmmData::Resistance, i);
        {
            Widget w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.close();
            driver->emitDisplayFromThreads(readings, 2);
            QCOMPARE(counter.freed.load(), 0);
        }
        QCOMPARE(counter.freed.load(), 200);
    }
};

QTEST_MAIN(TestReadingFlood)
#include "tst_readingflood.moc"

/*
 * Loads a copy of the example plugin from a temporary folder through scanPluginFolder() and uses
 * it only through the interfaces found there. initTestCase() fills m_found, and the plugin objects
 * behind it are shared by the later slots, so an option set in one slot is still set in the next.
 * The opening test watches the driver's signals with spies and takes over the readings they
 * collect.
 */
#include "dmmdata.h"
#include "icp2110.h"
#include "idmm.h"
#include "imydmm.h"
#include "iserialdevice.h"
#include "pluginscan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The example driver plugin that the README walks through: the program's own
// plugin scan takes all four interfaces from it, and it behaves as the
// program expects of a driver.
class TestExampleDriver : public QObject
{
    Q_OBJECT

private:
    // The plugin carries its own copy of DmmData's meta-object, so the
    // reading is taken as the plain pointer the program receives.
    static DmmData *reading(const QList<QVariant> &args)
    {
        return static_cast<DmmData *>(args.first().value<QObject *>());
    }

    QTemporaryDir m_dir;
    PluginSet m_found;

private slots:
    void initTestCase()
    {
        // The spy keeps signal arguments as QVariants, which needs the pointer type registered
        // under the name used in the signature. reading() then gets it back as a QObject pointer.
        qRegisterMetaType<DmmData *>("DmmData*");
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Lib")));
        const QString plugin = QStringLiteral(K5206_EXAMPLE_DRIVER);
        QVERIFY(QFile::copy(plugin, m_dir.filePath(QStringLiteral("Lib/") + QFileInfo(plugin).fileName())));
        m_found = scanPluginFolder(m_dir.path());
    }

    void suppliesAllFourInterfaces()
    {
        QVERIFY(m_found.serialDevice);
        QVERIFY(m_found.cp2110);
        QVERIFY(m_found.dmm);
        QVERIFY(m_found.myDmm);
        QVERIFY(m_found.complete());
        QVERIFY(m_found.cp2110->deviceCount() > 0);
    }

    void keepsTheRecordingOptions()
    {
        IMyDmm *options = m_found.myDmm;
        QVERIFY(options);
        options->setSamplePoints(42);
        options->setInfinite(true);
        options->setSampleRate(120);
        options->setSkipRepeat(true);
        QCOMPARE(options->samplePoints(), 42);
        QCOMPARE(options->infinite(), true);
        QCOMPARE(options->sampleRate(), 120);
        QCOMPARE(options->skipRepeat(), true);
    }

    void opensDeliversReadingsAndCloses()
    {
        IDmm *dmm = m_found.dmm;
        QVERIFY(dmm);
        // keepsTheRecordingOptions() leaves 120 in this same object.
        m_found.myDmm->setSampleRate(50);
        QObject *meter = dmm->object();
        // The meter is known here only as a QObject, so its signals are named by text. A name the
        // plugin lacks shows up in isValid(), not when compiling.
        QSignalSpy opened(meter, SIGNAL(opened()));
        QSignalSpy closed(meter, SIGNAL(closed()));
        QSignalSpy display(meter, SIGNAL(display( DmmData *)));
        QVERIFY(opened.isValid() && closed.isValid() && display.isValid());

        QVERIFY(dmm->open(m_found.serialDevice));
        // No event loop has run since open(), so the signal must have been emitted within the call
        // itself.
        QCOMPARE(opened.count(), 1);
        QVERIFY(dmm->isOpen());
        QVERIFY(display.wait(5000));

        const DmmData *reading = TestExampleDriver::reading(display.first());
        QVERIFY(reading);
        QCOMPARE(reading->readingKind(), int(DmmData::Resistance));
        QCOMPARE(reading->origin(), int(DmmData::Live));
        QCOMPARE(reading->unitPrefix(), QStringLiteral("M"));
        bool number = false;
        const double value = reading->valueText().toDouble(&number);
        QVERIFY(number);
        QVERIFY(value > 0);
        QVERIFY(reading->timeStamp().isValid());
        // The spy holds only pointers, so the readings are deleted here. `reading` points to the
        // first of them and must not be used after this loop.
        for (const QList<QVariant> &args : qAsConst(display))
            delete TestExampleDriver::reading(args);

        dmm->close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!dmm->isOpen());
        // Closing a closed driver must be silent: the count stays at one.
        dmm->close();
        QCOMPARE(closed.count(), 1);
    }

    void staysOutOfTheProgramsLib()
    {
        const QString lib = qEnvironmentVariable("K5206_BIN_DIR") + QStringLiteral("/Lib");
        QVERIFY(!QFile::exists(lib + QLatin1Char('/') + QFileInfo(QStringLiteral(K5206_EXAMPLE_DRIVER)).fileName()));
    }
};

QTEST_GUILESS_MAIN(TestExampleDriver)
#include "tst_exampledriver.moc"

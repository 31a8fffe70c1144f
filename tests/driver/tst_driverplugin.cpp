// The driver plugin as the program sees it: loaded from a Lib folder, talking
// to the simulator over a real pseudo-terminal.

#include "dmmdata.h"
#include "icp2110.h"
#include "idmm.h"
#include "imydmm.h"
#include "iserialdevice.h"
#include "metersimulator.h"
#include "simulatorprocess.h"

#include <QHash>
#include <QtTest>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Receives readings the way the window does: connected by signature text
// with the automatic connection type, served in the GUI thread.
class Receiver : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of the readings handed over by display(); they live until the receiver is
    // destroyed.
    std::vector<std::unique_ptr<DmmData>> readings;
    // Signals in the order of their arrival, as "opened", "closed" or "message " plus the text, so
    // tests can check sequence as well as number.
    QStringList events;
    bool allInGuiThread = true;

    // Qt normalizes the signature text, so the odd spacing in display() still matches. Names are
    // looked up at run time: a wrong signature gives a warning and no connection, not a compile
    // error. A signal emitted in another thread is queued and runs here once events are processed.
    void attach(QObject *plugin)
    {
        connect(plugin, SIGNAL(opened()), this, SLOT(onOpened()));
        connect(plugin, SIGNAL(closed()), this, SLOT(onClosed()));
        connect(plugin, SIGNAL(message(QString)), this, SLOT(onMessage(QString)));
        connect(plugin, SIGNAL(display( DmmData *)), this, SLOT(onDisplay(DmmData*)));
    }

    // The prefix becomes part of a regular expression anchored at the start, so a caller may pass
    // a pattern such as "message .*does not exist".
    int count(const QString &prefix) const { return events.filter(QRegularExpression("^" + prefix)).size(); }

public slots:
    void onOpened() { events << "opened"; }
    void onClosed() { events << "closed"; }
    void onMessage(const QString &text) { events << "message " + text; }
    void onDisplay(DmmData *data)
    {
        // Checks the thread of the call and the thread the object belongs to. A reading created in
        // a worker thread has to be moved to the GUI thread before it is handed over. One
        // violation keeps the flag false for good.
        if (QThread::currentThread() != QCoreApplication::instance()->thread() || data->thread() != QCoreApplication::instance()->thread())
            allInGuiThread = false;
        readings.emplace_back(data);
    }
};

} // namespace

// All tests share one plugin instance, loaded once by initTestCase(), so what a test changes in it
// reaches the next one. cleanup() closes the link and unsets the port; the options are put back by
// the tests that change them.
class TestDriverPlugin : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QObject *m_plugin = nullptr;
    IDmm *m_dmm = nullptr;
    ICP2110 *m_cp2110 = nullptr;
    ISerialDevice *m_devices = nullptr;
    IMyDmm *m_options = nullptr;
    // Devices counted with no serial port configured. Tests compare against this number, so they
    // also work on a machine with real bridges attached.
    int m_bridges = 0;

    // The plugin lives in this process and so sees the changed environment. An empty path removes
    // the variable instead of setting it to an empty text.
    void usePort(const QString &path)
    {
        if (path.isEmpty())
            qunsetenv("K5206_SERIAL_PORT");
        else
            qputenv("K5206_SERIAL_PORT", path.toLocal8Bit());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkdir("Lib"));
        const QString source = QStringLiteral(K5206_PLUGIN_FILE);
        const QString target = m_dir.path() + "/Lib/" + QFileInfo(source).fileName();
        QVERIFY(QFile::copy(source, target));

        // Must come before the count below: a port inherited from the environment would otherwise
        // be included in m_bridges.
        usePort(QString());
        // The loader may go out of scope here, because destroying a QPluginLoader does not unload
        // the library; the instance stays valid for the later tests.
        QPluginLoader loader(target);
        m_plugin = loader.instance();
        QVERIFY2(m_plugin, qPrintable(loader.errorString()));
        // The four interfaces are views of one root object, and the tests need all of them, so a
        // single missing one ends the run here.
        m_dmm = qobject_cast<IDmm *>(m_plugin);
        m_cp2110 = qobject_cast<ICP2110 *>(m_plugin);
        m_devices = qobject_cast<ISerialDevice *>(m_plugin);
        m_options = qobject_cast<IMyDmm *>(m_plugin);
        QVERIFY(m_dmm && m_cp2110 && m_devices && m_options);
        QCOMPARE(loader.metaData().value("IID").toString(), QString("com.varnel.IDmm"));
        m_bridges = m_cp2110->deviceCount();
    }

    // Runs after each test function, also after a failed one, so a link left open does not leak
    // into the next test. By then the test's own simulator and receiver are already destroyed.
    void cleanup()
    {
        if (m_dmm)
            m_dmm->close();
        usePort(QString());
    }

    void optionsAndLibraryPath()
    {
        // The defaults: a reading every 500 ms and room for 10,000 of them,
        // past the end of a 10-minute polarization-index test.
        QCOMPARE(m_options->samplePoints(), 10000);
        QCOMPARE(m_options->infinite(), false);
        QCOMPARE(m_options->sampleRate(), 500);
        QCOMPARE(m_options->skipRepeat(), false);
        // Each value differs from its default, so a setter without effect would show. The defaults
        // are restored below for the tests that follow.
        m_options->setSamplePoints(77);
        m_options->setInfinite(true);
        m_options->setSampleRate(0);
        m_options->setSkipRepeat(true);
        QCOMPARE(m_options->samplePoints(), 77);
        QCOMPARE(m_options->infinite(), true);
        QCOMPARE(m_options->sampleRate(), 0);
        QCOMPARE(m_options->skipRepeat(), true);
        m_options->setSamplePoints(10000);
        m_options->setInfinite(false);
        m_options->setSampleRate(500);
        m_options->setSkipRepeat(false);

        // The path has to come back exactly as given; the test creates no such file.
        QVERIFY(m_cp2110->setLibraryPath("/opt/k5206/SLABHIDtoUART.dll"));
        QCOMPARE(m_cp2110->libraryPath(), QString("/opt/k5206/SLABHIDtoUART.dll"));
        QCOMPARE(m_dmm->object(), m_plugin);
        QCOMPARE(m_devices->object(), m_plugin);
    }

    void readingsArriveInTheGuiThread_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("voltage");
        QTest::newRow("insulation 500 V") << "insulation" << 500;
        QTest::newRow("insulation 5000 V") << "insulation" << 5000;
        QTest::newRow("comparator fail 250 V") << "comparator-fail" << 250;
        QTest::newRow("memory") << "memory" << 1000;
    }

    void readingsArriveInTheGuiThread()
    {
        QFETCH(QString, scenario);
        QFETCH(int, voltage);
        // Each row gets its own simulator process. Its seed and step length must match the model
        // built further down, or the expected values would differ.
        SimulatorProcess sim(QStringLiteral(K5206_SIM_PATH));
        QString error;
        QVERIFY2(sim.start({ "--scenario", scenario, "--voltage", QString::number(voltage), "--seed", "3",
                             "--step-ms", "1000" },
                           &error),
                 qPrintable(error));
        usePort(sim.port());
        // The serial port counts as one more device and takes index 0, ahead of any USB bridges.
        QCOMPARE(m_cp2110->deviceCount(), m_bridges + 1);
        QCOMPARE(m_devices->devicePath(0), sim.port());

        Receiver receiver;
        receiver.attach(m_plugin);
        m_options->setSampleRate(50);
        QVERIFY(m_dmm->open(m_devices));
        QVERIFY(m_dmm->isOpen());
        // Waiting also runs the event loop, which delivers the queued readings; a plain sleep
        // would never see twelve of them.
        QTRY_VERIFY_WITH_TIMEOUT(receiver.readings.size() >= 12, 10000);
        m_dmm->close();
        QCoreApplication::processEvents(); // readings queued before the close
        m_options->setSampleRate(500);
        QVERIFY(receiver.allInGuiThread);

        // A second simulator inside the test, with the same settings as the process, computes what
        // each step should have answered.
        SimulatorConfig config;
        scenarioFromName(scenario.toStdString(), config.scenario);
        config.testVoltage = voltage;
        config.seed = 3;
        config.stepMs = 1000;
        MeterSimulator model(config);
        // The meter time of a live reading names the simulator step that
        // answered: 09:30:00 plus one second a step. A machine under load
        // may let a reply time out and ask again, so a step can be answered
        // for a request the driver gave up on; every reading must still be
        // exactly its step's.
        const QDateTime firstStep(QDate(2025, 3, 14), QTime(9, 30, 0));
        // Starts below the first step, so that step 0 passes the ordering check.
        qint64 lastStep = -1;
        QHash<qint64, const DmmData *> byStep;
        for (int i = 0; i < 12; ++i) {
            const DmmData &d = *receiver.readings[i];
            QCOMPARE(d.readingKind(), int(DmmData::Resistance));
            QCOMPARE(d.origin(), int(DmmData::Live));
            QCOMPARE(d.nominalVoltage(), voltage);
            // A recalled record carries the meter time it was stored with.
            const qint64 step = d.loadInfo().first ? lastStep + 1 : firstStep.secsTo(d.meterTime());
            // Steps may be skipped but never repeated or swapped: 0, 1, 3 passes, while 0, 1, 1
            // fails.
            QVERIFY2(step > lastStep, "readings arrive in the order the meter answered them");
            lastStep = step;
            // The pointers remain valid because the receiver keeps all its readings until the end
            // of the test.
            byStep.insert(step, &d);
            const auto m = model.insulationAt(double(step), std::uint64_t(step));
            // A recalled record shows a stored value instead of this step's own, so it is not
            // compared with the model here.
            if (!d.loadInfo().first) {
                QCOMPARE(d.valueText(), QString::fromStdString(m.valueText));
                QCOMPARE(d.unitExponent(), int(m.unitExponent));
                QCOMPARE(d.outputVoltage(), int(m.outputVoltage));
            }
            QCOMPARE(d.compareInfo().first, scenario.startsWith("comparator"));
            // The detail lists keep their length whether or not their flag is set, so index 4 can
            // be read without a check.
            QCOMPARE(d.compareInfo().second.size(), 5);
            QCOMPARE(d.timingInfo().second.size(), 2);
            QCOMPARE(d.storeInfo().second.size(), 3);
        }
        // Twelve readings without a gap end at step 11. The limit lets the last step be 15 at
        // most, which leaves room for four skipped ones.
        QVERIFY2(lastStep < 12 + 4, "no more than a few steps were answered for requests given up on");
        // Step 5 may be among the skipped ones, so it is checked only if its reading arrived.
        if (scenario == "comparator-fail" && byStep.contains(5))
            QCOMPARE(byStep[5]->compareInfo().second.at(4).toInt(), 2);
        if (scenario == "memory") {
            // Skipped steps may cost one of the two memory checks, but not both, or the row would
            // prove nothing about memory.
            QVERIFY(byStep.contains(3) || byStep.contains(8));
            if (byStep.contains(3)) {
                QVERIFY(byStep[3]->storeInfo().first);
                QCOMPARE(byStep[3]->storeInfo().second, (QVariantList { 0, 0, 1 }));
            }
            if (byStep.contains(8)) {
                // Step 8 recalls a record: its text has to be the model's value for step 7, not
                // the one for step 8.
                QVERIFY(byStep[8]->loadInfo().first);
                QCOMPARE(byStep[8]->loadInfo().second, (QVariantList { 0, 0, 2 }));
                QCOMPARE(byStep[8]->valueText(), QString::fromStdString(model.insulationAt(7.0, 7).valueText));
            }
        }
        QCOMPARE(receiver.events.first(), QString("opened"));
        QCOMPARE(receiver.count("closed"), 1);
    }

    void voltageReadings()
    {
        SimulatorProcess sim(QStringLiteral(K5206_SIM_PATH));
        QString error;
        QVERIFY2(sim.start({ "--scenario", "voltage-ac", "--seed", "9" }, &error), qPrintable(error));
        usePort(sim.port());
        Receiver receiver;
        receiver.attach(m_plugin);
        m_options->setSampleRate(0);
        QVERIFY(m_dmm->open(m_devices));
        QTRY_VERIFY_WITH_TIMEOUT(receiver.readings.size() >= 5, 10000);
        m_dmm->close();
        // Delivers what was still queued when the link closed, so the loop below covers those
        // readings too.
        QCoreApplication::processEvents();
        m_options->setSampleRate(500);
        for (const auto &d : receiver.readings) {
            QCOMPARE(d->readingKind(), int(DmmData::Voltage));
            QCOMPARE(d->isDc(), false);
            // Accepts values strictly between 215 and 245.
            QVERIFY(qAbs(d->numericValue() - 230.0) < 15.0);
            // The number and the displayed text have to agree, since a caller may use either.
            QCOMPARE(d->numericValue(), d->valueText().toDouble());
        }
    }

    void closeIsSafeAndSignalsOnce()
    {
        Receiver receiver;
        receiver.attach(m_plugin);
        // Closing a link that is not open must be silent. The check for zero closed() signals
        // further down covers this call too.
        m_dmm->close();
        QVERIFY(!m_dmm->isOpen());

        SimulatorProcess sim(QStringLiteral(K5206_SIM_PATH));
        QString error;
        QVERIFY2(sim.start({}, &error), qPrintable(error));
        usePort(sim.port());
        QVERIFY(m_dmm->open(m_devices));
        // Already open: no second link, but opened() once more, so that the
        // caller learns that the link is open.
        QVERIFY(m_dmm->open(m_devices));
        QVERIFY(m_dmm->isOpen());
        // Delivers queued signals before counting, so an unwanted extra one would be seen.
        QCoreApplication::processEvents();
        QCOMPARE(receiver.count("opened"), 2);
        QCOMPARE(receiver.count("closed"), 0);
        // Only the first of the two calls ends a link, so they may add just one closed().
        m_dmm->close();
        m_dmm->close();
        QCoreApplication::processEvents();
        QCOMPARE(receiver.count("opened"), 2);
        QCOMPARE(receiver.count("closed"), 1);

        // And it opens again on the same port.
        QVERIFY(m_dmm->open(m_devices));
        // Counted without running the event loop: opened() has to be emitted before open()
        // returns.
        QCOMPARE(receiver.count("opened"), 3);
        // A reading proves that the reopened link carries data and is not merely marked as open.
        QTRY_VERIFY_WITH_TIMEOUT(!receiver.readings.empty(), 5000);
        m_dmm->close();
        QCoreApplication::processEvents();
        QCOMPARE(receiver.count("closed"), 2);
    }

    void hangUpClosesTheLink()
    {
        SimulatorProcess sim(QStringLiteral(K5206_SIM_PATH));
        QString error;
        QVERIFY2(sim.start({ "--hangup-after", "3" }, &error), qPrintable(error));
        usePort(sim.port());
        Receiver receiver;
        receiver.attach(m_plugin);
        m_options->setSampleRate(50);
        QVERIFY(m_dmm->open(m_devices));
        // The test does not call close() here; the driver has to notice by itself that the
        // simulator hung up after three answers.
        QTRY_COMPARE_WITH_TIMEOUT(receiver.count("closed"), 1, 10000);
        m_options->setSampleRate(500);
        QVERIFY(!m_dmm->isOpen());
        QCOMPARE(receiver.readings.size(), std::size_t(3));
        // The reason comes first, then closed().
        QCOMPARE(receiver.events.last(), QString("closed"));
        const QString reason = receiver.events.at(receiver.events.size() - 2);
        QVERIFY2(reason.startsWith("message ") && reason.contains(sim.port()), qPrintable(reason));
        // The driver has already closed the link, so this call must not add a second closed().
        m_dmm->close();
        QCoreApplication::processEvents();
        QCOMPARE(receiver.count("closed"), 1);
        // The exit status and code mean something only once the process has ended, so its end is
        // awaited first.
        QTRY_COMPARE_WITH_TIMEOUT(sim.process().state(), QProcess::NotRunning, 3000);
        QCOMPARE(sim.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.process().exitCode(), 0);
    }

    void faultyLineStillDelivers()
    {
        SimulatorProcess sim(QStringLiteral(K5206_SIM_PATH));
        QString error;
        // Every second answer comes with garbage and every fifth with a bad checksum, so the
        // driver has to find its way back to valid frames again and again.
        QVERIFY2(sim.start({ "--garbage-every", "2", "--bad-crc-every", "5", "--seed", "4" }, &error),
                 qPrintable(error));
        usePort(sim.port());
        Receiver receiver;
        receiver.attach(m_plugin);
        m_options->setSampleRate(0);
        QVERIFY(m_dmm->open(m_devices));
        QTRY_VERIFY_WITH_TIMEOUT(receiver.readings.size() >= 10, 15000);
        // The report about skipped data may come later than the tenth reading, so it gets a wait
        // of its own.
        QTRY_VERIFY_WITH_TIMEOUT(receiver.count("message Skipped") >= 1, 3000);
        m_dmm->close();
        QCoreApplication::processEvents();
        m_options->setSampleRate(500);
        // A damaged frame taken for a reading could show a wrong voltage; no voltage option is
        // passed, and 1000 is expected throughout.
        for (const auto &d : receiver.readings)
            QCOMPARE(d->nominalVoltage(), 1000);
        QCOMPARE(receiver.count("closed"), 1);
    }

    void openFailsWithAReason()
    {
        // With a real bridge attached, open() would have a device to try and need not fail.
        if (m_bridges > 0)
            QSKIP("a USB bridge is attached to this machine");
        usePort("/nonexistent/k5206-port");
        Receiver receiver;
        receiver.attach(m_plugin);
        // A configured path that does not exist is not counted as a device, yet open() must still
        // name it as the reason.
        QCOMPARE(m_cp2110->deviceCount(), 0);
        QVERIFY(!m_dmm->open(m_devices));
        QVERIFY(!m_dmm->isOpen());
        QCOMPARE(receiver.count("opened"), 0);
        QCOMPARE(receiver.count("message .*does not exist"), 1);
    }

    void portWithoutAccessRights()
    {
        // Root bypasses file permissions, so the refusal this test needs would not happen.
        if (::geteuid() == 0)
            QSKIP("root may open any port");
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        // Both calls have to succeed before the other end of the terminal can be opened.
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QString path = QString::fromLocal8Bit(::ptsname(master));
        // With all permission bits removed even the owner is refused, while the path still exists;
        // this separates "No access" from a missing port.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        usePort(path);
        Receiver receiver;
        receiver.attach(m_plugin);
        QVERIFY(!m_dmm->open(m_devices));
        QCOMPARE(receiver.count("message No access"), 1);
        ::close(master);
    }

    void deviceCountFollowsThePort()
    {
        QSignalSpy refreshed(m_plugin, SIGNAL(usbRefreshed(int)));
        usePort(QString());
        // Brings the driver's count to the baseline. Any signal this causes is discarded on the
        // next line, so the spy starts at zero.
        QCOMPARE(m_devices->refresh(), m_bridges);
        refreshed.clear();

        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        // Through a link of this test's own: once the terminal is closed,
        // another program may get the same terminal number, and the port
        // named by the link must not come back with it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("meter");
        // The link exists before the port is configured, so polling sees the device appear once,
        // complete.
        QVERIFY(QFile::link(QString::fromLocal8Bit(::ptsname(master)), path));
        usePort(path);
        // Picked up by the driver's own polling, about once a second.
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), 1, 4000);
        QCOMPARE(refreshed.at(0).at(0).toInt(), m_bridges + 1);
        QCOMPARE(m_devices->count(), m_bridges + 1);

        ::close(master);
        // Removing the link makes the configured path vanish, which has to lower the count again.
        QVERIFY(QFile::remove(path));
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), 2, 4000);
        QCOMPARE(refreshed.at(1).at(0).toInt(), m_bridges);
        // Longer than one polling interval, so at least one further poll should run and find
        // nothing new.
        QTest::qWait(1500);
        QCOMPARE(refreshed.size(), 2); // no change, no signal
    }
};

// Uses a core application without a GUI: the tests need an event loop for queued signals and
// timers, but no display.
QTEST_GUILESS_MAIN(TestDriverPlugin)
#include "tst_driverplugin.moc"

/*
 * A scriptable plugin object whose driver interfaces are chosen by the WITH_ macros at build time,
 * so one class yields several variants. The program side calls the interface methods, most of
 * which log themselves and answer from plain fields; the test side sets those fields, fires the
 * signals and reads the log through ITestControl.
 */
#ifndef K5206_TESTPLUGIN_H
#define K5206_TESTPLUGIN_H

#include "icp2110.h"
#include "idmm.h"
#include "imydmm.h"
#include "iserialdevice.h"
#include "itestcontrol.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

class DmmData;

// QObject has to stay the first base for moc. A new optional interface needs both its base here
// and a matching Q_INTERFACES under the same macro, or qobject_cast will not find it.
class TestDriver : public QObject,
#ifdef WITH_SERIAL
                   public ISerialDevice,
#endif
#ifdef WITH_CP2110
                   public ICP2110,
#endif
#ifdef WITH_DMM
                   public IDmm,
#endif
#ifdef WITH_MYDMM
                   public IMyDmm,
#endif
                   public ITestControl
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.k5206.tests.TestDriver")
#if defined(WITH_SERIAL)
    Q_INTERFACES(ISerialDevice)
#endif
#if defined(WITH_CP2110)
    Q_INTERFACES(ICP2110)
#endif
#if defined(WITH_DMM)
    Q_INTERFACES(IDmm)
#endif
#if defined(WITH_MYDMM)
    Q_INTERFACES(IMyDmm)
#endif
    Q_INTERFACES(ITestControl)

public:
    TestDriver();

    // ISerialDevice
    int refresh() { log("refresh"); return deviceCount_; }
    // Not logged, unlike refresh() and deviceCount(), so polling it leaves no trace in calls().
    int count() const { return deviceCount_; }
    QString devicePath(int) const { return QString(); }
    // ICP2110
    bool setLibraryPath(const QString &path) { log("setLibraryPath(" + path + ")"); return false; }
    QString libraryPath() const { return QString(); }
    int deviceCount() { log("deviceCount"); return deviceCount_; }
    // IDmm, ISerialDevice
    QObject *object() { return this; }
    // IDmm
    bool open(ISerialDevice *device);
    void close();
    bool isOpen() { log("isOpen"); return open_; }
    // IMyDmm
    bool skipRepeat() { log("skipRepeat"); return skipRepeat_; }
    // The bool becomes a number in the log: true is written as "setSkipRepeat(1)".
    void setSkipRepeat(bool v) { log(QStringLiteral("setSkipRepeat(%1)").arg(v)); skipRepeat_ = v; }
    int sampleRate() { log("sampleRate"); return sampleRate_; }
    void setSampleRate(int v) { log(QStringLiteral("setSampleRate(%1)").arg(v)); sampleRate_ = v; }
    int samplePoints() { log("samplePoints"); return samplePoints_; }
    void setSamplePoints(int v) { log(QStringLiteral("setSamplePoints(%1)").arg(v)); samplePoints_ = v; }
    bool infinite() { log("infinite"); return infinite_; }
    void setInfinite(bool v) { log(QStringLiteral("setInfinite(%1)").arg(v)); infinite_ = v; }

    // ITestControl
    QString variant() const { return QStringLiteral(K5206_TEST_VARIANT); }
    QStringList calls() const;
    void clearCalls();
    void setDeviceCount(int count) { deviceCount_ = count; }
    // Takes effect at the next open(); a driver already open stays open.
    void setOpenResult(bool ok) { openResult_ = ok; }
    void presetOptions(bool skipRepeat, int sampleRate, int samplePoints, bool infinite);
    // Emits without touching open_, so isOpen() keeps its answer. Use open() when the state has to
    // change too.
    void emitOpened() { emit opened(); }
    void emitClosed() { emit closed(); }
    void emitUsbRefreshed(int num) { emit usbRefreshed(num); }
    void emitMessage(const QString &text) { emit message(text); }
    void emitDisplay(DmmData *data) { emit display(data); }
    void emitDisplayFromThreads(const QList<DmmData *> &readings, int threads);

signals:
    void opened();
    void closed();
    void message(const QString &text);
    // The pointer is passed on as it came; the driver neither copies nor deletes the reading.
    void display( DmmData *data);
    void usbRefreshed(int num);

private:
    void log(const QString &call);

    // Mutable so that the const calls() can lock it.
    mutable QMutex mutex_;
    QStringList calls_;
    int deviceCount_ = 1;
    bool openResult_ = true;
    bool open_ = false;
    bool skipRepeat_ = false;
    int sampleRate_ = 500;
    int samplePoints_ = 1000;
    bool infinite_ = false;
};

#endif

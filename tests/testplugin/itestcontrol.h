#ifndef K5206_ITESTCONTROL_H
#define K5206_ITESTCONTROL_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QtPlugin>

class DmmData;

// How a test drives the scriptable test driver. Reached with
// qobject_cast<ITestControl *>() on the plugin's root instance.
class ITestControl
{
public:
    virtual ~ITestControl() = default;

    // Which build of the test driver this is (testdriver, testdriver_dmm, ...).
    virtual QString variant() const = 0;

    // Every interface call received, in order, e.g. "open", "close",
    // "infinite", "setSamplePoints(10)", "setLibraryPath(/x/SLABHIDtoUART.dll)".
    virtual QStringList calls() const = 0;
    virtual void clearCalls() = 0;

    virtual void setDeviceCount(int count) = 0;
    // What open() returns; when true, open() also emits opened().
    virtual void setOpenResult(bool ok) = 0;
    // Sets the recording options without logging a call.
    virtual void presetOptions(bool skipRepeat, int sampleRate, int samplePoints, bool infinite) = 0;

    virtual void emitOpened() = 0;
    virtual void emitClosed() = 0;
    virtual void emitUsbRefreshed(int num) = 0;
    virtual void emitMessage(const QString &text) = 0;
    virtual void emitDisplay(DmmData *data) = 0;
    // Emits the readings from `threads` worker threads at once (the list is
    // dealt round-robin) and returns when all have been emitted.
    virtual void emitDisplayFromThreads(const QList<DmmData *> &readings, int threads) = 0;
};

#define ITestControl_iid "org.k5206.tests.ITestControl"
Q_DECLARE_INTERFACE(ITestControl, ITestControl_iid)

#endif

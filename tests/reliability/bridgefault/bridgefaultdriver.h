#ifndef K5206_BRIDGEFAULTDRIVER_H
#define K5206_BRIDGEFAULTDRIVER_H

#include "ibridgefault.h"
#include "icp2110.h"
#include "idmm.h"
#include "imydmm.h"
#include "iserialdevice.h"

#include <QObject>

#include <atomic>
#include <memory>

class DmmData;
class FakeHidBackend;
class MeterConnection;

// A meter driver for the link-fault tests: the real polling session and
// bridge link, with the simulated meter behind an in-memory bridge chip
// instead of a USB device. Built like the real driver: the session runs in
// a worker thread while the link is open, readings come from that thread,
// and a dead link ends in message() and closed().
class BridgeFaultDriver : public QObject, public IDmm, public ICP2110, public ISerialDevice, public IMyDmm,
                          public IBridgeFault
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.k5206.tests.BridgeFaultDriver")
    Q_INTERFACES(IDmm ICP2110 ISerialDevice IMyDmm IBridgeFault)

public:
    BridgeFaultDriver();
    ~BridgeFaultDriver() override;

    QObject *object() override { return this; }

    bool open(ISerialDevice *device) override;
    void close() override;
    bool isOpen() override;

    bool setLibraryPath(const QString &) override { return true; }
    QString libraryPath() const override { return QString(); }
    int deviceCount() override { return m_unplugged->load() ? 0 : 1; }

    int refresh() override { return deviceCount(); }
    int count() const override { return m_unplugged->load() ? 0 : 1; }
    QString devicePath(int index) const override;

    bool skipRepeat() override { return m_skipRepeat; }
    void setSkipRepeat(bool skip) override { m_skipRepeat = skip; }
    int sampleRate() override { return m_sampleRate.load(); }
    void setSampleRate(int ms) override { m_sampleRate.store(ms); }
    int samplePoints() override { return m_samplePoints; }
    void setSamplePoints(int points) override { m_samplePoints = points; }
    bool infinite() override { return m_infinite; }
    void setInfinite(bool on) override { m_infinite = on; }

    void unplug() override;
    void replug() override;
    int readingsEmitted() const override { return m_emitted.load(); }

signals:
    void opened();
    void closed();
    void message(const QString &text);
    void display( DmmData *data);
    void usbRefreshed(int num);

private:
    std::shared_ptr<std::atomic<bool>> m_unplugged;
    std::unique_ptr<FakeHidBackend> m_backend;
    MeterConnection *m_connection = nullptr;
    std::atomic<int> m_emitted { 0 };

    bool m_skipRepeat = false;
    std::atomic<int> m_sampleRate { 20 };
    int m_samplePoints = 1000;
    bool m_infinite = true;
};

#endif

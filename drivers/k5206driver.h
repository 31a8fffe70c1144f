#ifndef K5206_K5206DRIVER_H
#define K5206_K5206DRIVER_H

#include "icp2110.h"
#include "idmm.h"
#include "imydmm.h"
#include "iserialdevice.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class DeviceWatcher;
class DmmData;
class HidBackend;
class MeterConnection;

// The meter driver: the link, the device list, the bridge library path and
// the recording options in one plugin object.
//
// The I/O runs in a worker thread that exists while the link is open;
// display() and message() may come from that thread. opened() and closed()
// are emitted in the thread that calls open() and close(); open() on a link
// that is open already emits opened() once more, so that whoever asked
// learns that it is open.
class K5206Driver : public QObject, public IDmm, public ICP2110, public ISerialDevice, public IMyDmm
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IDmm_iid FILE "k5206driver.json")
    Q_INTERFACES(IDmm ICP2110 ISerialDevice IMyDmm)

public:
    explicit K5206Driver(QObject *parent = nullptr);
    ~K5206Driver() override;

    // IDmm and ISerialDevice
    QObject *object() override { return this; }

    // IDmm
    bool open(ISerialDevice *device) override;
    void close() override;
    bool isOpen() override;

    // ICP2110
    bool setLibraryPath(const QString &path) override;
    QString libraryPath() const override { return m_libraryPath; }
    int deviceCount() override;

    // ISerialDevice
    int refresh() override;
    int count() const override;
    QString devicePath(int index) const override;

    // IMyDmm
    bool skipRepeat() override { return m_skipRepeat; }
    void setSkipRepeat(bool skip) override { m_skipRepeat = skip; }
    int sampleRate() override { return m_sampleRate.load(); }
    void setSampleRate(int ms) override { m_sampleRate.store(ms); }
    int samplePoints() override { return m_samplePoints; }
    void setSamplePoints(int points) override { m_samplePoints = points; }
    bool infinite() override { return m_infinite; }
    void setInfinite(bool on) override { m_infinite = on; }

signals:
    void opened();
    void closed();
    void message(const QString &text);
    void display( DmmData *data);
    void usbRefreshed(int num);

private:
    void onLinkLost(const QString &reason);
    void deliver(DmmData *data);

    std::unique_ptr<HidBackend> m_hid;
    DeviceWatcher *m_watcher = nullptr;
    MeterConnection *m_connection = nullptr;
    QString m_libraryPath;

    // Until a settings file says otherwise: a reading every 500 ms, and room
    // for 10,000 of them (83 minutes), well past a 10-minute
    // polarization-index test.
    bool m_skipRepeat = false;
    std::atomic<int> m_sampleRate { 500 };
    int m_samplePoints = 10000;
    bool m_infinite = false;
};

#endif

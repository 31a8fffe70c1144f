#ifndef K5206_DEVICEWATCHER_H
#define K5206_DEVICEWATCHER_H

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVector>

class HidBackend;
class QTimer;

// The meter links attached right now: the serial port named by the
// environment variable K5206_SERIAL_PORT when it exists, then every bridge
// chip. Polled, since the HID library has no hot-plug notice; the periodic
// look runs on a pool thread, so the owner's thread never waits for it.
class DeviceWatcher : public QObject
{
    Q_OBJECT

public:
    enum class Kind { SerialPort, Bridge };
    struct Device
    {
        Kind kind;
        QString path;
        bool operator==(const Device &o) const { return kind == o.kind && path == o.path; }
    };

    explicit DeviceWatcher(HidBackend &backend, QObject *parent = nullptr);
    ~DeviceWatcher() override;

    // Looks again now; emits countChanged() when the set of devices changed.
    int refresh();
    const QVector<Device> &devices() const { return m_devices; }

    void startPolling(int intervalMs = 1000);
    void stopPolling();

    static const char *serialPortVariable() { return "K5206_SERIAL_PORT"; }
    // True when `path` names a serial device that exists.
    static bool serialPortExists(const QString &path);

signals:
    void countChanged(int count);

private:
    QVector<Device> scan();
    void scanInBackground();
    void apply(const QVector<Device> &now);

    HidBackend &m_backend;
    QMutex m_backendMutex;
    QVector<Device> m_devices;
    QTimer *m_timer = nullptr;
    QThreadPool m_pool;
    bool m_scanPending = false;
};

#endif

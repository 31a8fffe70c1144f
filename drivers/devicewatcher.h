#ifndef K5206_DEVICEWATCHER_H
#define K5206_DEVICEWATCHER_H

#include <QObject>
#include <QString>
#include <QVector>

class HidBackend;
class QTimer;

// The meter links attached right now: the serial port named by the
// environment variable K5206_SERIAL_PORT when it exists, then every bridge
// chip. Polled, since the HID library has no hot-plug notice.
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
    QVector<Device> scan() const;

    HidBackend &m_backend;
    QVector<Device> m_devices;
    QTimer *m_timer = nullptr;
};

#endif

/*
 * Keeps a list of attached devices and signals when it changes. The constructor fills the list
 * without a signal; later scans come from refresh(), in the caller's thread, or from the timer,
 * through the pool. Both end in apply(), which replaces the list and emits the signal only if it
 * differs.
 */
#include "devicewatcher.h"

#include "cp2110bridge.h"
#include "hiddevice.h"

#include <QTimer>

#ifdef Q_OS_WIN
#include <QSerialPortInfo>
#else
#include <sys/stat.h>
#endif

DeviceWatcher::DeviceWatcher(HidBackend &backend, QObject *parent) : QObject(parent), m_backend(backend)
{
    m_pool.setMaxThreadCount(1);
    m_devices = scan();
}

DeviceWatcher::~DeviceWatcher()
{
    stopPolling();
    m_pool.waitForDone();
}

bool DeviceWatcher::serialPortExists(const QString &path)
{
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WIN
    return !QSerialPortInfo(path).isNull();
#else
    struct stat info;
    // A regular file or directory at that path does not count, only a character device.
    return ::stat(path.toLocal8Bit().constData(), &info) == 0 && S_ISCHR(info.st_mode);
#endif
}

QVector<DeviceWatcher::Device> DeviceWatcher::scan()
{
    // refresh() and the pool task can scan at the same moment; the lock lets one at a time use the
    // backend.
    QMutexLocker lock(&m_backendMutex);
    QVector<Device> found;
    const QString port = qEnvironmentVariable(serialPortVariable());
    if (serialPortExists(port))
        found.append({ Kind::SerialPort, port });
    for (const HidDeviceInfo &info : m_backend.enumerate(Cp2110Bridge::kVendorId, Cp2110Bridge::kProductId))
        found.append({ Kind::Bridge, QString::fromStdString(info.path) });
    return found;
}

int DeviceWatcher::refresh()
{
    apply(scan());
    return m_devices.size();
}

void DeviceWatcher::apply(const QVector<Device> &now)
{
    // Compares kinds, paths and order, so swapping one device for another signals even though the
    // count stays the same.
    if (now != m_devices) {
        m_devices = now;
        emit countChanged(m_devices.size());
    }
}

void DeviceWatcher::scanInBackground()
{
    // Timer ticks during a slow scan are dropped rather than queued. The flag is set and cleared
    // in this object's thread, so it needs no lock.
    if (m_scanPending)
        return;
    m_scanPending = true;
    // The destructor waits for the pool, so `this` outlives the task; the
    // result is applied in this object's thread.
    m_pool.start([this] {
        const QVector<Device> found = scan();
        QMetaObject::invokeMethod(this, [this, found] {
            m_scanPending = false;
            apply(found);
        }, Qt::QueuedConnection);
    });
}

void DeviceWatcher::startPolling(int intervalMs)
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &DeviceWatcher::scanInBackground);
    }
    m_timer->start(intervalMs);
}

void DeviceWatcher::stopPolling()
{
    if (m_timer)
        m_timer->stop();
}

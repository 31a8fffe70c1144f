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
    m_devices = scan();
}

bool DeviceWatcher::serialPortExists(const QString &path)
{
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WIN
    return !QSerialPortInfo(path).isNull();
#else
    struct stat info;
    return ::stat(path.toLocal8Bit().constData(), &info) == 0 && S_ISCHR(info.st_mode);
#endif
}

QVector<DeviceWatcher::Device> DeviceWatcher::scan() const
{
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
    const QVector<Device> now = scan();
    if (now != m_devices) {
        m_devices = now;
        emit countChanged(m_devices.size());
    }
    return m_devices.size();
}

void DeviceWatcher::startPolling(int intervalMs)
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &DeviceWatcher::refresh);
    }
    m_timer->start(intervalMs);
}

void DeviceWatcher::stopPolling()
{
    if (m_timer)
        m_timer->stop();
}

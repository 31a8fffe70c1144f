/*
 * Joins device list, link and plugin interfaces: open() refreshes the list, takes its first device
 * and hands the connection a factory for the matching kind of link. Readings and messages then
 * pass straight through in the worker thread, while a lost link is handled in the driver's own
 * thread. The HID backend is shared by the watcher and the USB links, so both must be gone before
 * it is destroyed.
 */
#include "k5206driver.h"

#include "bridgelink.h"
#include "devicewatcher.h"
#include "dmmdata.h"
#include "hidapibackend.h"
#include "meterconnection.h"
#include "seriallink.h"

#include <QMetaMethod>

K5206Driver::K5206Driver(QObject *parent) : QObject(parent), m_hid(std::make_unique<HidapiBackend>())
{
    // display() can cross threads, and a queued delivery needs the pointer type registered under
    // this name.
    qRegisterMetaType<DmmData *>("DmmData*");
    m_watcher = new DeviceWatcher(*m_hid, this);
    connect(m_watcher, &DeviceWatcher::countChanged, this, &K5206Driver::usbRefreshed);
    m_watcher->startPolling(1000);

    m_connection = new MeterConnection(m_sampleRate, this);
    connect(m_connection, &MeterConnection::reading, this, &K5206Driver::deliver, Qt::DirectConnection);
    connect(m_connection, &MeterConnection::message, this, &K5206Driver::message, Qt::DirectConnection);
    connect(m_connection, &MeterConnection::lost, this, &K5206Driver::onLinkLost);
}

K5206Driver::~K5206Driver()
{
    // A running BridgeLink holds a reference to the HID backend. Left to QObject's child cleanup,
    // the connection would outlive m_hid.
    m_connection->stop();
    // The watcher's background check uses the HID backend: it goes first.
    delete m_watcher;
    m_watcher = nullptr;
}

bool K5206Driver::setLibraryPath(const QString &path)
{
    // The bridge is reached through hidapi; the path is kept for whoever asks.
    m_libraryPath = path;
    return true;
}

int K5206Driver::deviceCount()
{
    return m_watcher->refresh();
}

int K5206Driver::refresh()
{
    return m_watcher->refresh();
}

int K5206Driver::count() const
{
    return m_watcher->devices().size();
}

QString K5206Driver::devicePath(int index) const
{
    const auto &devices = m_watcher->devices();
    return index >= 0 && index < devices.size() ? devices.at(index).path : QString();
}

bool K5206Driver::open(ISerialDevice *)
{
    if (m_connection->isRunning()) {
        emit opened();
        return true;
    }

    m_watcher->refresh();
    if (m_watcher->devices().isEmpty()) {
        const QString port = qEnvironmentVariable(DeviceWatcher::serialPortVariable());
        if (!port.isEmpty())
            emit message(tr("The serial port %1 does not exist and no USB bridge is attached.").arg(port));
        else
            emit message(tr("No USB bridge is attached."));
        return false;
    }

    const DeviceWatcher::Device device = m_watcher->devices().first();
    HidBackend *hid = m_hid.get();
    // Runs in the worker thread, so the link belongs there. It captures its own copy of the device
    // and does not depend on the watcher's list.
    MeterSession::LinkFactory factory = [device, hid]() -> Link * {
        if (device.kind == DeviceWatcher::Kind::SerialPort)
            return new SerialLink(device.path);
        return new BridgeLink(*hid, device.path.toStdString());
    };

    QString error;
    if (!m_connection->start(factory, &error)) {
        emit message(error);
        return false;
    }
    emit opened();
    return true;
}

void K5206Driver::deliver(DmmData *data)
{
    // A reading nobody listens to would never be freed.
    static const QMetaMethod displaySignal = QMetaMethod::fromSignal(&K5206Driver::display);
    if (isSignalConnected(displaySignal))
        emit display(data);
    else
        delete data;
}

bool K5206Driver::isOpen()
{
    return m_connection->isRunning();
}

void K5206Driver::close()
{
    // Closing a closed driver emits nothing.
    if (!m_connection->isRunning())
        return;
    m_connection->stop();
    emit closed();
}

void K5206Driver::onLinkLost(const QString &reason)
{
    // The connection has already stopped itself, so a slot that calls close() from here causes no
    // second closed().
    emit message(reason);
    emit closed();
}

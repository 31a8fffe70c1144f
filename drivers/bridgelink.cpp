/*
 * Carries bytes between the Link interface and a bridge chip. open() takes the device from the
 * backend, sets up the UART and starts a timer; poll() then hands what has arrived to received(),
 * while write() goes straight to the chip. A read or write error ends in fail(), which drops the
 * device, so write() returns false until open() succeeds again.
 */
#include "bridgelink.h"

#include "meterlinkconfig.h"

#include <QTimer>

#include <vector>

BridgeLink::BridgeLink(HidBackend &backend, const std::string &path, QObject *parent)
    : Link(parent), m_backend(backend), m_path(path)
{
}

BridgeLink::~BridgeLink()
{
    close();
}

QString BridgeLink::description() const
{
    return tr("USB bridge %1").arg(QString::fromStdString(m_path));
}

bool BridgeLink::open(QString &error)
{
    close();
    std::string why;
    m_device = m_backend.open(m_path, why);
    if (!m_device) {
        error = tr("Cannot open the USB bridge: %1").arg(QString::fromStdString(why));
        return false;
    }
    m_bridge = std::make_unique<Cp2110Bridge>(*m_device);
    Cp2110Bridge::UartConfig config;
    config.baudRate = MeterLinkConfig::kBaudRate;
    if (!m_bridge->open(config, why)) {
        error = tr("Cannot set up the USB bridge: %1").arg(QString::fromStdString(why));
        m_bridge.reset();
        m_device.reset();
        return false;
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(kPollIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &BridgeLink::poll);
    m_timer->start();
    return true;
}

void BridgeLink::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // May run inside the timer's own signal.
    m_timer->deleteLater();
    m_timer = nullptr;
}

void BridgeLink::close()
{
    stopTimer();
    if (m_bridge)
        m_bridge->close();
    // The bridge holds a reference to the device, so it must go first.
    m_bridge.reset();
    m_device.reset();
}

bool BridgeLink::write(const QByteArray &data)
{
    if (!m_bridge)
        return false;
    std::string why;
    if (!m_bridge->write(reinterpret_cast<const std::uint8_t *>(data.constData()),
                         static_cast<std::size_t>(data.size()), why)) {
        fail(why);
        return false;
    }
    return true;
}

void BridgeLink::poll()
{
    if (!m_bridge)
        return;
    std::vector<std::uint8_t> bytes;
    std::string why;
    // With a zero timeout the read returns at once; finding no data gives 0, and only a negative
    // result is a failure.
    if (m_bridge->read(bytes, 0, why) < 0) {
        fail(why);
        return;
    }
    if (!bytes.empty())
        emit received(QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size())));
}

void BridgeLink::fail(const std::string &why)
{
    // Skips the UART disable that close() sends, as the device has just failed. The signal comes
    // last, so a slot already finds the link closed.
    stopTimer();
    m_bridge.reset();
    m_device.reset();
    emit failed(tr("The USB bridge was unplugged or stopped answering (%1).").arg(QString::fromStdString(why)));
}

/*
 * Carries raw bytes between the program and a serial port. open() creates and configures a fresh
 * port and connects its signals last; from then on arriving data goes out through received. A
 * failed write or a port error closes the link first and then emits failed, so a listener finds it
 * already closed.
 */
#include "seriallink.h"

#include "meterlinkconfig.h"

SerialLink::SerialLink(const QString &portPath, QObject *parent) : Link(parent), m_path(portPath) {}

// Inside a destructor this runs SerialLink's own close(), which emits nothing.
SerialLink::~SerialLink()
{
    close();
}

QString SerialLink::description() const
{
    return tr("serial port %1").arg(m_path);
}

// Closes an earlier port first, so it can be called again to reopen.
bool SerialLink::open(QString &error)
{
    close();
    m_port = new QSerialPort(this);
    m_port->setPortName(m_path);
    if (!m_port->open(QIODevice::ReadWrite)) {
        if (m_port->error() == QSerialPort::PermissionError)
            error = tr("No access to %1: %2. Ask for membership of the group that owns the port.")
                        .arg(m_path, m_port->errorString());
        else
            error = tr("Cannot open %1: %2").arg(m_path, m_port->errorString());
        m_port->deleteLater();
        m_port = nullptr;
        return false;
    }
    const bool configured = m_port->setBaudRate(MeterLinkConfig::kBaudRate)
        && m_port->setDataBits(QSerialPort::Data8) && m_port->setParity(QSerialPort::NoParity)
        && m_port->setStopBits(QSerialPort::OneStop) && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        // The text is fetched before close(), which clears m_port.
        error = tr("Cannot configure %1: %2").arg(m_path, m_port->errorString());
        close();
        return false;
    }
    // Drops stale bytes before readyRead is connected.
    m_port->clear();
    connect(m_port, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
    return true;
}

void SerialLink::close()
{
    if (!m_port)
        return;
    // Clearing the member first makes a nested call see a closed link, and disconnecting stops
    // further signals from this port.
    QSerialPort *port = m_port;
    m_port = nullptr;
    port->disconnect(this);
    port->close();
    // May run inside one of the port's own signals.
    port->deleteLater();
}

bool SerialLink::write(const QByteArray &data)
{
    if (!m_port)
        return false;
    if (m_port->write(data) != data.size()) {
        const QString reason = tr("Writing to %1 failed: %2").arg(m_path, m_port->errorString());
        close();
        emit failed(reason);
        return false;
    }
    return true;
}

void SerialLink::onReadyRead()
{
    if (!m_port)
        return;
    const QByteArray data = m_port->readAll();
    if (!data.isEmpty())
        emit received(data);
}

void SerialLink::onError(QSerialPort::SerialPortError error)
{
    // A timeout leaves the port usable, so it does not close the link.
    if (!m_port || error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
        return;
    QString reason;
    if (error == QSerialPort::ResourceError)
        reason = tr("The serial port %1 went away (%2).").arg(m_path, m_port->errorString());
    else
        reason = tr("The serial port %1 failed: %2").arg(m_path, m_port->errorString());
    close();
    emit failed(reason);
}

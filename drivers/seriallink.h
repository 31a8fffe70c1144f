/*
 * Declares the serial form of Link, whose port object exists only while the link is open.
 */
#ifndef K5206_SERIALLINK_H
#define K5206_SERIALLINK_H

#include "link.h"

#include <QSerialPort>

// The meter on a serial port (or a pseudo-terminal), event-driven.
class SerialLink : public Link
{
    Q_OBJECT

public:
    explicit SerialLink(const QString &portPath, QObject *parent = nullptr);
    ~SerialLink() override;

    bool open(QString &error) override;
    void close() override;
    bool write(const QByteArray &data) override;
    QString description() const override;

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    QString m_path;
    // Null while closed, which the methods use as their test; close() hands the old object to
    // deleteLater().
    QSerialPort *m_port = nullptr;
};

#endif

#ifndef K5206_LINK_H
#define K5206_LINK_H

#include <QByteArray>
#include <QObject>
#include <QString>

// A byte pipe to the meter. Lives and is used in one thread; opening,
// writing and closing never wait long.
class Link : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool open(QString &error) = 0;
    // Safe when not open.
    virtual void close() = 0;
    // False, after failed(), when the link is dead.
    virtual bool write(const QByteArray &data) = 0;
    virtual QString description() const = 0;

signals:
    void received(const QByteArray &data);
    // The link is dead; it has closed itself.
    void failed(const QString &reason);
};

#endif

#ifndef K5206_FOREIGNDRIVER_H
#define K5206_FOREIGNDRIVER_H

#include <QObject>
#include <QtPlugin>

// A driver written against another generation of the driver interfaces: the
// same operations under other interface identifiers. The program must not
// take it for a driver of its own.
namespace next {

class IDmm
{
public:
    virtual ~IDmm() = default;
    virtual QObject *object() = 0;
    virtual bool open(QObject *device) = 0;
    virtual void close() = 0;
    virtual bool isOpen() = 0;
};

class IMyDmm
{
public:
    virtual ~IMyDmm() = default;
    virtual bool infinite() = 0;
};

} // namespace next

Q_DECLARE_INTERFACE(next::IDmm, "com.varnel.IDmm/2.0")
Q_DECLARE_INTERFACE(next::IMyDmm, "com.varnel.IMyDmm/2.0")

class ForeignDriver : public QObject, public next::IDmm, public next::IMyDmm
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.varnel.IDmm/2.0")
    Q_INTERFACES(next::IDmm next::IMyDmm)

public:
    QObject *object() override { return this; }
    bool open(QObject *) override { return false; }
    void close() override {}
    bool isOpen() override { return false; }
    bool infinite() override { return false; }
};

#endif

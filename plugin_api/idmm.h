#ifndef K5206_IDMM_H
#define K5206_IDMM_H

#include <QObject>
#include <QtPlugin>

class ISerialDevice;

// The meter link.
//
// The object returned by object() emits
//     void opened();                 after the link has opened
//     void closed();                 after the link has closed (once per close)
//     void message(const QString &); a human-readable note, e.g. why it closed
//     void display( DmmData *);      one new reading; it then belongs to the receiver
// Any of them may be emitted from a thread of the driver's own.
class IDmm
{
public:
    virtual ~IDmm() = default;

    virtual QObject *object() = 0;
    // Opens the link to the first device of `device`; true when it is up.
    virtual bool open(ISerialDevice *device) = 0;
    // Closes the link; also safe when it is not open.
    virtual void close() = 0;
    virtual bool isOpen() = 0;
};

#define IDmm_iid "com.varnel.IDmm"
Q_DECLARE_INTERFACE(IDmm, IDmm_iid)

#endif

#ifndef K5206_ISERIALDEVICE_H
#define K5206_ISERIALDEVICE_H

#include <QObject>
#include <QString>
#include <QtPlugin>

// The attached meter links (bridges or serial ports) as a driver sees them.
//
// The object returned by object() emits
//     void usbRefreshed(int num);
// with the number of attached bridges whenever one appears or goes away.
class ISerialDevice
{
public:
    virtual ~ISerialDevice() = default;

    // Enumerates the attached devices anew and returns how many there are.
    virtual int refresh() = 0;
    // Number of devices found by the last enumeration.
    virtual int count() const = 0;
    // A human-readable path of device `index` (0-based), or an empty text.
    virtual QString devicePath(int index) const = 0;
    virtual QObject *object() = 0;
};

#define ISerialDevice_iid "com.varnel.ISerialDevice"
Q_DECLARE_INTERFACE(ISerialDevice, ISerialDevice_iid)

#endif

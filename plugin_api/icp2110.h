#ifndef K5206_ICP2110_H
#define K5206_ICP2110_H

#include <QString>
#include <QtPlugin>

// The USB-HID-to-UART bridge between the PC and the meter.
class ICP2110
{
public:
    virtual ~ICP2110() = default;

    // Where the bridge maker's library would be; the program hands in the
    // application folder followed by "/SLABHIDtoUART.dll" and ignores the result.
    virtual bool setLibraryPath(const QString &path) = 0;
    virtual QString libraryPath() const = 0;
    // Number of attached bridges (and other meter links) right now.
    virtual int deviceCount() = 0;
};

#define ICP2110_iid "com.varnel.ICP2110"
Q_DECLARE_INTERFACE(ICP2110, ICP2110_iid)

#endif

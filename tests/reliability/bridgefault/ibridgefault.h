#ifndef K5206_IBRIDGEFAULT_H
#define K5206_IBRIDGEFAULT_H

#include <QtPlugin>

// How a test pulls the in-memory bridge out from under the meter driver.
class IBridgeFault
{
public:
    virtual ~IBridgeFault() = default;

    // From now on every HID report fails, as when the cable is pulled.
    virtual void unplug() = 0;
    // The bridge answers again (a new, healthy chip behind the next open).
    virtual void replug() = 0;
    // Readings emitted with display() since the plugin was loaded.
    virtual int readingsEmitted() const = 0;
};

#define IBridgeFault_iid "org.k5206.tests.IBridgeFault"
Q_DECLARE_INTERFACE(IBridgeFault, IBridgeFault_iid)

#endif

#ifndef K5206_TESTS_WINDOWFIXTURE_H
#define K5206_TESTS_WINDOWFIXTURE_H

#include "itestcontrol.h"
#include "widget.h"
#include "windowprobe.h"

#include <memory>

// The window as the window tests set it up: the program's own window on the
// test driver that it loads from the Lib folder beside the test.
class WindowFixture
{
public:
    // The recording options the driver reports (see presetOptions()).
    struct Options
    {
        bool skipRepeat = false;
        int sampleRate = 500;
        int samplePoints = 1000;
        bool infinite = true;
    };

    static constexpr const char *noDriver = "the test driver is not in the Lib folder beside the test";

    // Before the first case: the program's resources and the driver; false
    // when the driver is not there.
    bool load();
    // One device plugged in, whose link opens.
    void plugIn() const;
    // A new window in place of any earlier one, shown.
    Widget *open();
    // Then the driver reports `options` (the show may have handed it others
    // from a settings file) and forgets its calls.
    Widget *open(const Options &options);
    // Destroys the window.
    void close() { w.reset(); }

    WindowProbe probe() const { return WindowProbe(w.get()); }

    ITestControl *driver = nullptr;
    std::unique_ptr<Widget> w;
};

#endif

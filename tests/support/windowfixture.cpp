/*
 * Sets up the window on the test driver: load() has to succeed before plugIn() or open(options),
 * as both use the driver unchecked.
 */
#include "windowfixture.h"

#include "testdriver.h"

bool WindowFixture::load()
{
    Q_INIT_RESOURCE(resources);
    driver = loadedTestDriver();
    return driver != nullptr;
}

void WindowFixture::plugIn() const
{
    driver->setDeviceCount(1);
    driver->setOpenResult(true);
}

Widget *WindowFixture::open()
{
    // Destroys the old window before the new one is built; the assignment alone would have both
    // alive for a while.
    w.reset();
    w = std::make_unique<Widget>();
    w->show();
    return w.get();
}

Widget *WindowFixture::open(const Options &options)
{
    open();
    driver->presetOptions(options.skipRepeat, options.sampleRate, options.samplePoints, options.infinite);
    driver->clearCalls();
    return w.get();
}

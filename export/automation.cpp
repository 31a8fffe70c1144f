/*
 * Keeps the one factory that automation objects are made with and falls back to the platform's own
 * while none is installed.
 */
#include "automation.h"

#ifdef Q_OS_WIN
#include "axautomation.h"
#else
#include "workbookautomation.h"
#endif

namespace {

AutomationFactory &installedFactory()
{
    // Built at the first call, so initializers that run before main() can use it too.
    static AutomationFactory factory;
    return factory;
}

} // namespace

AutomationFactory platformAutomationFactory()
{
#ifdef Q_OS_WIN
    return [] { return createAxAutomationObject(); };
#else
    return [] { return createWorkbookAutomationObject(); };
#endif
}

void setAutomationFactory(AutomationFactory factory)
{
    installedFactory() = std::move(factory);
}

std::unique_ptr<AutomationObject> createAutomationObject()
{
    const AutomationFactory &factory = installedFactory();
    return factory ? factory() : platformAutomationFactory()();
}

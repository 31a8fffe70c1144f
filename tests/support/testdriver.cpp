/*
 * Finds the test driver through Qt's plugin loader, and the folder of its variants through a
 * build-time definition.
 */
#include "testdriver.h"

#include <QCoreApplication>
#include <QPluginLoader>

ITestControl *loadedTestDriver()
{
    QPluginLoader loader(QCoreApplication::applicationDirPath() + QStringLiteral("/Lib/testdriver.so"));
    // Null when the plugin is missing or lacks the interface. The loader's destructor does not
    // unload the plugin, so the pointer outlives it.
    return qobject_cast<ITestControl *>(loader.instance());
}

QString testDriverVariantsDir()
{
    return QStringLiteral(K5206_TEST_PLUGIN_VARIANTS_DIR);
}

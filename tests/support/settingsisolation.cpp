// Compiled into every test executable.
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

// A window built by a test keeps its settings file in this executable's own
// test configuration folder (the toolkit's test mode) rather than beside the
// test executables that all tests share, and each run starts without one.
static void isolateWindowSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                  + QStringLiteral("/options.xml"));
}
Q_COREAPP_STARTUP_FUNCTION(isolateWindowSettings)

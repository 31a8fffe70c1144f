// Compiled into every test executable.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// A window built by a test keeps its settings file in this executable's own
// test configuration folder (the toolkit's test mode) rather than beside the
// test executables that all tests share, and each run starts without one.
//
// Its recordings go to a new folder of this process's own, removed when the
// process ends, so that no run finds another run's recording (and asks to
// restore it), even when ctest runs one executable twice at once. Programs
// the test starts inherit the folder; a test that names one keeps it.
static void isolateWindowSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                  + QStringLiteral("/options.xml"));

    static const char journalVariable[] = "K5206_JOURNAL_DIR";
    if (qEnvironmentVariableIsEmpty(journalVariable)) {
        static QTemporaryDir journalFolder(QDir::tempPath() + QStringLiteral("/k5206-test-journal-XXXXXX"));
        if (journalFolder.isValid())
            qputenv(journalVariable, QFile::encodeName(journalFolder.path()));
    }
}
Q_COREAPP_STARTUP_FUNCTION(isolateWindowSettings)

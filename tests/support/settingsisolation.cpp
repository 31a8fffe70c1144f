// Compiled into every test executable.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// A window built by a test keeps its settings file, and the details of its
// last test report, in this executable's own test configuration folder (the
// toolkit's test mode) rather than beside the test executables that all
// tests share, and each run starts without them.
//
// Its journal of recordings is in a folder of this run's own, removed at the
// end (unless the run was given one): no run finds a recording that another
// run, or a crashed earlier one, left, and asks to restore it. Programs a
// test starts inherit that folder unless the test names another.
static QTemporaryDir *journalFolder = nullptr;

// The toolkit's own settings (the file dialog's last folder and history,
// kept in the shared test configuration folder) are this run's own too: one
// test's dialog that went to /proc would otherwise open the next test's
// dialog there, and reading /proc/kmsg for its file types never returns.
static QTemporaryDir *toolkitSettingsFolder = nullptr;

static void removeRunFolders()
{
    delete journalFolder;
    journalFolder = nullptr;
    delete toolkitSettingsFolder;
    toolkitSettingsFolder = nullptr;
}

static void isolateWindowSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    for (const char *file : { "options.xml", "report.xml" })
        QFile::remove(configFolder + QLatin1Char('/') + QLatin1String(file));
    toolkitSettingsFolder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/k5206-qtsettings-XXXXXX"));
    if (toolkitSettingsFolder->isValid()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, toolkitSettingsFolder->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, toolkitSettingsFolder->path());
    }
    qAddPostRoutine(removeRunFolders);
    if (qEnvironmentVariableIsEmpty("K5206_JOURNAL_DIR")) {
        journalFolder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/k5206-journal-XXXXXX"));
        if (journalFolder->isValid())
            qputenv("K5206_JOURNAL_DIR", QFile::encodeName(journalFolder->path()));
    }
}
Q_COREAPP_STARTUP_FUNCTION(isolateWindowSettings)

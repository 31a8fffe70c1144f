// Every test program is linked as the others are, so a program that runs
// without its isolation (settingsisolation.cpp) fails here first.

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

class TestIsolation : public QObject
{
    Q_OBJECT

private slots:
    void settingsAndJournalAreThisRunsOwn()
    {
        QVERIFY(QStandardPaths::isTestModeEnabled());

        const QString journal = qEnvironmentVariable("K5206_JOURNAL_DIR");
        QVERIFY2(QFileInfo(journal).fileName().startsWith(QLatin1String("k5206-journal-")), qPrintable(journal));
        QVERIFY(QFileInfo(journal).isDir());

        const QSettings toolkit(QSettings::IniFormat, QSettings::UserScope,
                                QStringLiteral("k5206-test"), QStringLiteral("isolation"));
        const QString folder = QDir(QDir::tempPath()).absoluteFilePath(QStringLiteral("k5206-qtsettings-"));
        QVERIFY2(toolkit.fileName().startsWith(folder), qPrintable(toolkit.fileName()));
    }
};

QTEST_GUILESS_MAIN(TestIsolation)
#include "tst_isolation.moc"

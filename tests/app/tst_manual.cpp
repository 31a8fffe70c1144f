/*
 * Checks two answers about the manual: the path chosen for it and the text shown when it did not
 * open. The path tests build real folders under a temporary root and put the manual in neither,
 * one or both of them, so the outcome depends on what is on the disk. The text test touches no
 * disk, since whether the file exists is handed in as a flag.
 */
#include "manual.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Which copy of the manual is opened.
class TestManual : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data()
    {
        QTest::addColumn<bool>("inCurrent");
        QTest::addColumn<bool>("inApp");
        // Only the folder's name: the root is a new temporary path on each run, so the full path
        // is put together at the comparison.
        QTest::addColumn<QString>("expected");
        QTest::newRow("current folder first") << true << true << "current";
        QTest::newRow("only in current folder") << true << false << "current";
        QTest::newRow("beside the executable") << false << true << "app";
        QTest::newRow("nowhere: beside the executable") << false << false << "app";
    }
    void resolve()
    {
        QFETCH(bool, inCurrent);
        QFETCH(bool, inApp);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString current = root.path() + "/current";
        const QString app = root.path() + "/app";
        QDir().mkpath(current);
        QDir().mkpath(app);
        const QString name = QString::fromUtf8(kManualFileName);
        // The other steps use the constant itself and would follow a changed name without notice;
        // this one pins the exact file name.
        QCOMPARE(name, QStringLiteral("Software User Manual.pdf"));
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. Presence is enough here, the content is not looked at.
        if (inCurrent)
            QFile(current + "/" + name).open(QIODevice::WriteOnly);
        if (inApp)
            QFile(app + "/" + name).open(QIODevice::WriteOnly);
        QCOMPARE(resolveManualPath(name, current, app), root.path() + "/" + expected + "/" + name);
    }

    // When the manual could not be opened: why, and where it is.
    void notOpenedText_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no viewer") << true
                                   << "The manual could not be opened: no program to show PDF files is set up. "
                                      "It is at /opt/k5206/Software User Manual.pdf.";
        QTest::newRow("no file") << false << "The manual was not found: it belongs at /opt/k5206/Software User Manual.pdf.";
    }
    void notOpenedText()
    {
        QFETCH(bool, exists);
        QFETCH(QString, expected);
        ManualOpening opening;
        opening.path = QStringLiteral("/opt/k5206/Software User Manual.pdf");
        QCOMPARE(manualNotOpenedText(opening, exists), expected);
    }

    // A folder of the manual's name is no manual.
    void folderIsNoManual()
    {
        QTemporaryDir root;
        const QString name = QString::fromUtf8(kManualFileName);
        // Makes "current" and, inside it, a folder with the manual's name. The "app" folder is not
        // created at all, so the expected path is a fallback that need not exist.
        QDir(root.path()).mkpath("current/" + name);
        QCOMPARE(resolveManualPath(name, root.path() + "/current", root.path() + "/app"),
                 root.path() + "/app/" + name);
    }
};

QTEST_MAIN(TestManual)
#include "tst_manual.moc"

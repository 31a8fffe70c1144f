/*
 * Runs scanPluginFolder() on temporary application folders that hold real builds of a test driver,
 * copied in under names each test chooses. The name and place of a copy thus decide whether it is
 * tried and in which order, while its content stays that of a working plugin. Whether a scan
 * succeeded is read from complete() of the returned set; where two files compete, the loaded IDmm
 * object itself is asked which build it came from.
 */
#include "idmm.h"
#include "pluginscan.h"
#include "testdriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The plugin folder scan: which files are tried and which one wins.
class TestPluginScan : public QObject
{
    Q_OBJECT

private:
    // The builds lie on disk with the suffix .so; put() gives the copy another one where a test
    // wants it.
    static QString variantPath(const QString &variant)
    {
        return testDriverVariantsDir() + QLatin1Char('/') + variant + QStringLiteral(".so");
    }

    // Creates the folder if needed. QFile::copy() does not overwrite, so a name used twice in one
    // folder fails. A failed QVERIFY leaves only this helper: the test is marked as failed, but
    // its next lines still run.
    static void put(const QString &dir, const QString &variant, const QString &name)
    {
        QDir().mkpath(dir);
        QVERIFY(QFile::copy(variantPath(variant), dir + QLatin1Char('/') + name));
    }

    // Gives an empty string when the set has no IDmm or its object lacks ITestControl, so a
    // comparison with a variant name fails instead of following a null pointer.
    static QString dmmVariant(const PluginSet &set)
    {
        auto *control = qobject_cast<ITestControl *>(set.dmm ? set.dmm->object() : nullptr);
        return control ? control->variant() : QString();
    }

private slots:
    void suffixes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plugin");
        QTest::newRow("dll") << "driver.dll" << true;
        QTest::newRow("DLL") << "DRIVER.DLL" << true;
        QTest::newRow("Dll") << "driver.Dll" << true;
        QTest::newRow("so") << "libdriver.so" << true;
        // Only the end of the name counts: here that is ".1", so the ".so" before it does not make
        // the file a plugin.
        QTest::newRow("versioned so") << "libdriver.so.1" << false;
        QTest::newRow("txt") << "readme.txt" << false;
        QTest::newRow("no suffix") << "driver" << false;
        QTest::newRow("dll in the middle") << "driver.dll.bak" << false;
    }
    void suffixes()
    {
        QFETCH(QString, name);
        QFETCH(bool, plugin);
        QCOMPARE(isPluginFileName(name), plugin);
    }

    void emptyOrMissingFolder()
    {
        QTemporaryDir app;
        // Two cases in turn: first no Lib folder, so that the empty application folder is all
        // there is, then a Lib folder with nothing in it.
        QVERIFY(!scanPluginFolder(app.path()).complete());
        QDir(app.path()).mkdir("Lib");
        const PluginSet set = scanPluginFolder(app.path());
        QVERIFY(!set.complete());
        QVERIFY(!set.dmm && !set.myDmm && !set.cp2110 && !set.serialDevice);
    }

    void upperCaseDllLoads()
    {
        QTemporaryDir app;
        put(app.path() + "/Lib", "testdriver_full", "DRIVER.DLL");
        QVERIFY(scanPluginFolder(app.path()).complete());
    }

    void folderNamedDllIsSkipped()
    {
        QTemporaryDir app;
        // The folder's name passes the suffix test, so the name alone is not enough to go by. The
        // working plugin put inside it shows as well that the scan does not go down into
        // subfolders.
        QVERIFY(QDir().mkpath(app.path() + "/Lib/x.dll"));
        put(app.path() + "/Lib/x.dll", "testdriver_full", "inner.dll");
        QVERIFY(!scanPluginFolder(app.path()).complete());
    }

    void withoutLibTheAppFolderIsScanned()
    {
        QTemporaryDir app;
        put(app.path(), "testdriver_full", "driver.dll");
        QVERIFY(scanPluginFolder(app.path()).complete());
    }

    void oneFileWithAllFourSuffices()
    {
        QTemporaryDir app;
        put(app.path() + "/Lib", "testdriver_full", "all.so");
        const PluginSet set = scanPluginFolder(app.path());
        QVERIFY(set.complete());
        QCOMPARE(dmmVariant(set), QStringLiteral("testdriver_full"));
    }

    void twoFilesMakeOneSet()
    {
        QTemporaryDir app;
        put(app.path() + "/Lib", "testdriver_dmm", "meter.dll");
        put(app.path() + "/Lib", "testdriver_rest", "bridge.dll");
        QVERIFY(scanPluginFolder(app.path()).complete());
    }

    // When two files supply IDmm, the one sorting last without regard to
    // case wins; a case-sensitive sort would pick the other one.
    void lastInCaseInsensitiveOrderWins_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("dmmName");
        QTest::addColumn<QString>("winner");
        // Without regard to case, a comes before B, so B_dmm.dll is last and wins. By character
        // code B (66) comes before a (97), and a_full.dll would be last.
        QTest::newRow("dmm-only sorts last") << "a_full.dll" << "B_dmm.dll" << "testdriver_dmm";
        // The reverse outcome: the full build wins when its name sorts last, so the place in the
        // order decides and not which build it is.
        QTest::newRow("full sorts last") << "b_full.dll" << "A_dmm.dll" << "testdriver_full";
    }
    void lastInCaseInsensitiveOrderWins()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, dmmName);
        QFETCH(QString, winner);
        QTemporaryDir app;
        put(app.path() + "/Lib", "testdriver_full", fullName);
        put(app.path() + "/Lib", "testdriver_dmm", dmmName);
        const PluginSet set = scanPluginFolder(app.path());
        QVERIFY(set.complete());
        QCOMPARE(dmmVariant(set), winner);
    }

    void brokenFilesAreSkipped()
    {
        QTemporaryDir app;
        const QString lib = app.path() + "/Lib";
        QDir().mkpath(lib);
        // In the sorted order aaa_junk.dll comes before driver.dll, and empty.dll and notes.so
        // come after it. A failed load must therefore neither end the scan early nor undo what a
        // good file has already supplied.
        QFile junk(lib + "/aaa_junk.dll");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, '\x7f'));
        junk.close();
        QFile text(lib + "/notes.so");
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
        text.close();
        QFile empty(lib + "/empty.dll");
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        put(lib, "testdriver_full", "driver.dll");
        QVERIFY(scanPluginFolder(app.path()).complete());
    }
};

QTEST_MAIN(TestPluginScan)
#include "tst_pluginscan.moc"

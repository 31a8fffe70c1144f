// options.xml that is no settings file at all: binary junk, tens of
// megabytes, an entity bomb, a folder. The window opens with its start-up
// layout and the driver's own options; a file over 64 KiB is not read at all
// and the status bar says it was not used; a folder in the file's place is
// reported when the window saves at close and is left alone.

#include "testdriver.h"
#include "widget.h"
#include "windowprobe.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>

namespace {

QString settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/options.xml");
}

// Writes `size` bytes made by repeating `pattern` between `head` and `tail`.
QByteArray repeated(const QByteArray &head, const QByteArray &pattern, int size, const QByteArray &tail)
{
    QByteArray out = head;
    out.reserve(size + tail.size());
    while (out.size() + pattern.size() <= size)
        out += pattern;
    return out + tail;
}

} // namespace

class TestBadSettings : public QObject
{
    Q_OBJECT

private:
    ITestControl *driver = nullptr;

    QStringList setterCalls() const
    {
        QStringList out;
        for (const QString &call : driver->calls())
            if (call.startsWith("set") && !call.startsWith("setLibraryPath"))
                out << call;
        return out;
    }

    void removeSettings()
    {
        QFile::remove(settingsPath());
        QDir(settingsPath()).removeRecursively();
    }

private slots:
    void initTestCase()
    {
        driver = loadedTestDriver();
        QVERIFY(driver);
        QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    }

    void cleanup() { removeSettings(); }

    void junkOpensWithDefaults_data()
    {
        const int mb = 1024 * 1024;
        QTest::addColumn<QByteArray>("content");
        // Over 64 KiB: refused unread, whatever it holds.
        QTest::addColumn<bool>("refused");

        QByteArray junk(32 * mb, Qt::Uninitialized);
        QRandomGenerator rng(8);
        rng.fillRange(reinterpret_cast<quint32 *>(junk.data()), junk.size() / 4);
        QTest::newRow("32 MB of random bytes") << junk << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("NUL bytes") << QByteArray(4096, '\0') << false;
        QTest::newRow("UTF-16 mark, nothing else") << QByteArray("\xff\xfe") << false;
        QTest::newRow("32 MB geometry block")
            << repeated("<?xml version=\"1.0\"?><options><Geometry>", "0123456789abcdef", 32 * mb,
                        "</Geometry></options>")
            << true;
        QTest::newRow("32 MB of nesting") << repeated("<options>", "<x>", 32 * mb, QByteArray()) << true;
        QTest::newRow("32 MB in one unclosed start tag")
            << repeated("<options><SamplePoints ", "a=\"1\" ", 32 * mb, QByteArray()) << true;
        QTest::newRow("60 KiB of nesting") << repeated("<options>", "<x>", 60 * 1024, QByteArray()) << false;
        // Good options, but far too long to be a file the program wrote.
        QTest::newRow("good options, 64 KiB and one byte")
            << repeated("<options><SamplePoints>7</SamplePoints><!--", " ", 64 * 1024 + 1 - 13, "--></options>")
            << true;
        QTest::newRow("entity bomb")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE options [\n"
                          " <!ENTITY a \"1234567890\">\n"
                          " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                          " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                          " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
                          " <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
                          " <!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n"
                          " <!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
                          " <!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n"
                          "]>\n<options><Geometry>&h;</Geometry><SamplePoints>&h;</SamplePoints></options>\n")
            << false;
    }

    void junkOpensWithDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, refused);
        {
            QFile f(settingsPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), qint64(content.size()));
        }
        QCOMPARE(QFileInfo(settingsPath()).size() > 64 * 1024, refused);
        driver->clearCalls();

        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QCOMPARE(w.size(), QSize(1000, 600));
        QCOMPARE(setterCalls(), QStringList());
        QVERIFY(WindowProbe(&w).enabled(WindowProbe::Action::Connect));
        QCOMPARE(w.statusBar()->currentMessage(),
                 refused ? QString("The settings file %1 was not used: it is larger than 64 KiB. Closing the window "
                                   "replaces it.")
                               .arg(QDir::toNativeSeparators(settingsPath()))
                         : QString());
        // The bad file is replaced by a good one at close.
        w.close();
        QFile f(settingsPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<options>"));
    }

    // A folder where the file should be: nothing applied at start, the save at
    // close says it is no regular file and leaves the folder as it was.
    void folderInTheFilesPlace()
    {
        QVERIFY(QDir().mkpath(settingsPath()));
        QFile inside(settingsPath() + "/keep.txt");
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
        inside.close();
        driver->clearCalls();

        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), QSize(1000, 600));
        QCOMPARE(setterCalls(), QStringList());

        ModalWatcher watcher;
        w.close();
        QCOMPARE(watcher.messages.size(), 1);
        QCOMPARE(watcher.messages.first().text,
                 QString("The settings could not be saved: %1 is not a regular file.")
                     .arg(QDir::toNativeSeparators(settingsPath())));
        QCOMPARE(watcher.messages.first().icon, QMessageBox::Warning);
        QVERIFY(QFileInfo(settingsPath()).isDir());
        QVERIFY(QFile::exists(settingsPath() + "/keep.txt"));
    }
};

QTEST_MAIN(TestBadSettings)
#include "tst_badsettings.moc"

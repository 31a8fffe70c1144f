// The file size limit is hit while a file is written: options.xml at close,
// an exported workbook or CSV file, a chart picture. The earlier file stays
// as it was, no cut-short file is left, and the user is told where the
// window has a message for it. Each write runs in a child process (the
// faultprobe helper) whose file size limit is set just before the write.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDiskFull : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir app;

    // Runs the helper; its messages, or an empty list with a failure.
    QStringList run(const QString &mode, const QString &target, qint64 limit)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A journal folder of each run's own: a run that ends at the file
        // size limit leaves its recording open, which the next would offer.
        QTemporaryDir journal;
        if (!journal.isValid())
            return { "no journal folder" };
        env.insert("K5206_JOURNAL_DIR", journal.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(app.path());
        p.start(app.path() + "/faultprobe", { mode, target, QString::number(limit) });
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("faultprobe %s: exit %d\n%s", qPrintable(mode), p.exitCode(), p.readAllStandardError().constData());
            return { "helper failed" };
        }
        QStringList messages = QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // The file dialog's question before replacing the earlier file is
        // answered Yes; it is not what the window says about the write.
        messages.erase(std::remove_if(messages.begin(), messages.end(),
                                      [](const QString &m) { return m.contains("already exists"); }),
                       messages.end());
        return messages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(app.isValid());
        QVERIFY(QFile::copy(QStringLiteral(K5206_FAULT_PROBE), app.path() + "/faultprobe"));
        QVERIFY(QFile::setPermissions(app.path() + "/faultprobe",
                                      QFile::permissions(app.path() + "/faultprobe") | QFile::ExeOwner));
        QVERIFY(QDir(app.path()).mkdir("Lib"));
        QVERIFY(QFile::copy(QStringLiteral(K5206_TEST_DRIVER), app.path() + "/Lib/testdriver.so"));
    }

    void earlierFileKept_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("failed");
        // "message <icon> <text>": 1 information, 2 warning.
        QTest::newRow("options.xml") << "settings" << "options.xml" << qint64(256) << QString()
                                     << "message 2 Can not write file.";
        QTest::newRow("workbook") << "workbook" << "records.xlsx" << qint64(4096)
                                  << "message 1 The datas is exported successfully."
                                  << "message 1 The datas is exported failed.";
        QTest::newRow("csv") << "csv" << "records.csv" << qint64(4096)
                             << "message 1 The datas is exported successfully."
                             << "message 1 The datas is exported failed.";
        QTest::newRow("picture") << "picture" << "chart.jpg" << qint64(4096)
                                 << "message 1 The chart is exported successfully."
                                 << "message 2 The chart was not saved to <target>. Writing the picture failed: *. "
                                    "Any earlier file of that name is left as it was.";
    }

    void earlierFileKept()
    {
        QFETCH(QString, mode);
        QFETCH(QString, file);
        QFETCH(qint64, limit);
        QFETCH(QString, saved);
        QFETCH(QString, failed);
        const QString target = app.path() + '/' + file;
        QFile::remove(target);

        // Written once without a limit: that is the earlier file.
        QStringList messages = run(mode, target, 0);
        QCOMPARE(messages.value(messages.size() - 1), saved);
        const QByteArray earlier = readFile(target);
        QVERIFY(earlier.size() > limit);
        const QStringList before = QDir(app.path()).entryList(QDir::Files | QDir::Hidden);

        // Written again over the limit.
        // <target> stands for the file's name, * for the system's words.
        messages = run(mode, target, limit);
        const QString expected = QRegularExpression::wildcardToRegularExpression(
            QString(failed).replace(QLatin1String("<target>"), QDir::toNativeSeparators(target)));
        QVERIFY2(QRegularExpression(expected).match(messages.value(messages.size() - 1)).hasMatch(),
                 qPrintable(messages.value(messages.size() - 1)));
        QCOMPARE(readFile(target), earlier);
        // No half-written file or temporary left beside it.
        QCOMPARE(QDir(app.path()).entryList(QDir::Files | QDir::Hidden), before);
    }
};

QTEST_MAIN(TestDiskFull)
#include "tst_diskfull.moc"

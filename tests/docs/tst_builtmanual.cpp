// The user manual as the build renders it, read back with pdftotext: every
// chapter is there to its last paragraph, in order, and the contents list
// names each one.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString sourceDir() { return qEnvironmentVariable("K5206_SOURCE_DIR"); }

QString manualSource()
{
    QFile f(sourceDir() + QStringLiteral("/docs/manual/manual.md"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The chapter titles (## headings) of the Markdown source, outside code blocks.
QStringList chapterTitles(const QString &markdown)
{
    QStringList titles;
    bool inCode = false;
    for (const QString &line : markdown.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```")))
            inCode = !inCode;
        else if (!inCode && line.startsWith(QLatin1String("## ")))
            titles << line.mid(3).trimmed();
    }
    return titles;
}

// The text of each page, ligatures taken apart and runs of white space made one.
QStringList pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    for (QString &page : pages)
        page = page.normalized(QString::NormalizationForm_KC).simplified();
    return pages;
}

} // namespace

class TestBuiltManual : public QObject
{
    Q_OBJECT

private:
    QStringList pages;

private slots:
    void initTestCase()
    {
        QVERIFY2(!sourceDir().isEmpty(), "K5206_SOURCE_DIR names the source tree (CTest sets it)");
        const QString pdf = qEnvironmentVariable("K5206_BIN_DIR") + QStringLiteral("/Software User Manual.pdf");
        QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
        pages = pdfPages(pdf);
        QVERIFY2(pages.size() > 10, "pdftotext read the manual");
    }

    // Each chapter's title, then a phrase of its last paragraph, in the
    // order of the source.
    void chaptersToTheirEnd_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("lastWords");
        const auto row = [](const char *title, const char *lastWords) {
            QTest::newRow(title) << QString::fromUtf8(title) << QString::fromUtf8(lastWords);
        };
        row("What you need", "closes again as soon as it starts");
        row("Installing and starting", "at the end of this manual");
        row("Connecting the meter", "K5206_SERIAL_PORT=/dev/ttyUSB0 k5206");
        row("The main window", "switch to their voltage pages by themselves");
        row("The display", "VDC for direct and VAC for alternating voltage");
        row("Recording", "Send the memory to the PC to have the stored records in the table");
        row("The record tables", "the next reading starts a new recording");
        row("Exporting a table", "numbers such as -12.0 are written as they are");
        row("The test report", "the status bar says so at the end of the report");
        row("The chart", "including the read-out or a zoom");
        row("Settings", "is not a regular file.");
        row("Recordings", "removal or export fails, the window says why");
        row("The manual", "where the package installs it");
        row("Troubleshooting", "Closing the program replaces it with a new one");
        row("The meter simulator", "lists them all");
    }

    void chaptersToTheirEnd()
    {
        QFETCH(QString, title);
        QFETCH(QString, lastWords);
        const QStringList titles = chapterTitles(manualSource());
        const int index = titles.indexOf(title);
        QVERIFY2(index >= 0, "the table names the chapters of docs/manual/manual.md");

        // The body, past the title page and its contents list.
        const QString body = pages.mid(1).join(QLatin1Char(' '));
        int from = 0;
        for (int i = 0; i <= index; ++i) {
            from = body.indexOf(titles.at(i), from);
            QVERIFY2(from >= 0, qPrintable(QStringLiteral("chapter \"%1\" is not in the manual").arg(titles.at(i))));
        }
        const int end = index + 1 < titles.size() ? body.indexOf(titles.at(index + 1), from) : body.size();
        const int at = body.indexOf(lastWords, from);
        QVERIFY2(at >= 0 && at < end,
                 qPrintable(QStringLiteral("\"%1\" does not end the chapter \"%2\"").arg(lastWords, title)));
    }

    // The contents on the title page: every chapter by its title, each with
    // a page number, and nothing else.
    void contentsNameEveryChapter()
    {
        const QStringList titles = chapterTitles(manualSource());
        QVERIFY(!titles.isEmpty());
        QString contents = pages.value(0);
        const int start = contents.indexOf(titles.first());
        QVERIFY(start >= 0);
        contents = contents.mid(start);
        QString expected;
        for (const QString &t : titles)
            expected += t + QStringLiteral(" # ");
        contents.replace(QRegularExpression(QStringLiteral("\\b\\d+\\b")), QStringLiteral("#"));
        QCOMPARE(contents + QLatin1Char(' '), expected);
    }

    // Nothing in the source that the renderer takes for an HTML tag: outside
    // code, a "<" is followed by a space or a digit.
    void noTagsInTheSource()
    {
        const QString markdown = manualSource();
        QVERIFY(!markdown.isEmpty());
        bool inCode = false;
        int lineNumber = 0;
        const QRegularExpression codeSpan(QStringLiteral("`[^`]*`"));
        const QRegularExpression tag(QStringLiteral("<[A-Za-z/!?]"));
        for (QString line : markdown.split(QLatin1Char('\n'))) {
            ++lineNumber;
            if (line.startsWith(QLatin1String("```"))) {
                inCode = !inCode;
                continue;
            }
            if (inCode)
                continue;
            line.remove(codeSpan);
            QVERIFY2(!line.contains(tag), qPrintable(QStringLiteral("manual.md:%1: %2").arg(lineNumber).arg(line)));
        }
    }
};

QTEST_GUILESS_MAIN(TestBuiltManual)
#include "tst_builtmanual.moc"

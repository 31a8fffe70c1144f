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
    // order of the source: a chapter cut short, or lost, misses its phrase.
    void chaptersToTheirEnd()
    {
        static const struct {
            const char *title;
            const char *lastWords;
        } chapters[] = {
            { "What you need", "closes again as soon as it starts" },
            { "Installing and starting", "at the end of this manual" },
            { "Connecting the meter", "K5206_SERIAL_PORT=/dev/ttyUSB0 k5206" },
            { "The main window", "switch to their voltage pages by themselves" },
            { "The display", "VDC for direct and VAC for alternating voltage" },
            { "Recording", "Send the memory to the PC to have the stored records in the table" },
            { "The record tables", "the next reading starts a new recording" },
            { "Exporting a table", "numbers such as -12.0 are written as they are" },
            { "The test report", "the status bar says so at the end of the report" },
            { "The chart", "including the read-out or a zoom" },
            { "Settings", "is not a regular file." },
            { "Recordings", "removal or export fails, the window says why" },
            { "The manual", "where the package installs it" },
            { "Troubleshooting", "Closing the program replaces it with a new one" },
            { "The meter simulator", "lists them all" },
        };
        QStringList titles;
        for (const auto &c : chapters)
            titles << QString::fromUtf8(c.title);
        QCOMPARE(titles, chapterTitles(manualSource()));

        // The body, past the title page and its contents list.
        const QString body = pages.mid(1).join(QLatin1Char(' '));
        int from = 0;
        for (const auto &c : chapters) {
            const QString title = QString::fromUtf8(c.title);
            const QString lastWords = QString::fromUtf8(c.lastWords);
            from = body.indexOf(title, from);
            QVERIFY2(from >= 0, qPrintable(QStringLiteral("no chapter \"%1\" after the one before").arg(title)));
            from = body.indexOf(lastWords, from);
            QVERIFY2(from >= 0, qPrintable(QStringLiteral("the chapter \"%1\" does not end with \"%2\"").arg(title, lastWords)));
        }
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
        QVERIFY2((contents + QLatin1Char(' ')).startsWith(expected), qPrintable(contents));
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

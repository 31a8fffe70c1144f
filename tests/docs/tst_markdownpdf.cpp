/*
 * Renders small Markdown texts to PDF in a temporary directory and checks the outcome three ways:
 * the returned success flag or error, the chapter and page numbers in MarkdownPdfResult, and the
 * bytes of the file written. Every test fills its own MarkdownPdfJob and shares nothing with the
 * others.
 */
#include "markdownpdf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The renderer that turns the manual's Markdown into its PDF.
class TestMarkdownPdf : public QObject
{
    Q_OBJECT

private:
    static QByteArray readAll(const QString &path)
    {
        // A file that cannot be opened gives an empty array, so a PDF that was not written fails
        // the comparison that follows.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // The title page stands alone, chapters follow on, and the pages the
    // contents name are the pages the chapters are on in the PDF written.
    void chaptersAndPages()
    {
        QTemporaryDir dir;
        QString markdown = QStringLiteral("# Title\n\n[[CONTENTS]]\n\n## One\n\nShort.\n\n## Two\n\n");
        // The 150 paragraphs make the chapter run over several pages, so that the one after it
        // starts well behind.
        for (int i = 0; i < 150; ++i)
            markdown += QStringLiteral("Paragraph %1 of the long chapter, long enough to wrap onto a second line of "
                                       "text on an A4 page with the usual margins.\n\n").arg(i);
        markdown += QStringLiteral("## Three\n\nThe end.\n");

        MarkdownPdfJob job;
        job.markdown = markdown;
        job.title = QStringLiteral("Test");
        job.outputPath = dir.filePath(QStringLiteral("out.pdf"));
        QString error;
        MarkdownPdfResult result;
        QVERIFY2(renderMarkdownPdf(job, &error, &result), qPrintable(error));

        QCOMPARE(result.chapters.size(), 3);
        QCOMPARE(result.chapters.at(0).first, QStringLiteral("One"));
        // Page numbers count the title page as 1. The short first chapter leaves room, so the
        // second starts on page 2 as well.
        QCOMPARE(result.chapters.at(0).second, 2);
        QCOMPARE(result.chapters.at(1).first, QStringLiteral("Two"));
        QCOMPARE(result.chapters.at(1).second, 2);
        QCOMPARE(result.chapters.at(2).first, QStringLiteral("Three"));
        QVERIFY(result.chapters.at(2).second > 3);
        // The last chapter is a single line, so the page it starts on is also the last of the
        // document.
        QCOMPARE(result.chapters.at(2).second, result.pageCount);

        const QByteArray pdf = readAll(job.outputPath);
        QVERIFY(pdf.startsWith("%PDF-"));
        // The line break in the pattern matters: without it "/Type /Pages", the node of the page
        // tree, would be counted too.
        QCOMPARE(int(pdf.count("/Type /Page\n")), result.pageCount);
    }

    // A picture that cannot be found stops the render, names the picture,
    // and leaves the earlier file in place.
    void missingImageKeepsEarlierFile()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out.pdf"));
        {
            // The inner block closes the file before the render starts. Otherwise "earlier" could
            // still sit in the buffer and be written later, which would hide a file that had been
            // replaced.
            QFile earlier(out);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        MarkdownPdfJob job;
        job.markdown = QStringLiteral("# Title\n\n![A caption](nowhere.png)\n");
        // The folder exists but does not hold the picture, so the search itself has to fail.
        job.imageFolders << dir.path();
        job.outputPath = out;
        QString error;
        QVERIFY(!renderMarkdownPdf(job, &error));
        QVERIFY2(error.contains(QLatin1String("nowhere.png")), qPrintable(error));
        // Comparing the content, not just the existence, also catches an output file that was
        // emptied before the render failed.
        QCOMPARE(readAll(out), QByteArray("earlier"));
    }

    // A picture that is found is embedded.
    void imageIsEmbedded()
    {
        QTemporaryDir dir;
        QImage image(1200, 400, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before it is saved.
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(dir.filePath(QStringLiteral("wide.png"))));
        MarkdownPdfJob job;
        job.markdown = QStringLiteral("# Title\n\n![A wide picture](wide.png)\n");
        job.imageFolders << dir.path();
        job.outputPath = dir.filePath(QStringLiteral("out.pdf"));
        QString error;
        MarkdownPdfResult result;
        QVERIFY2(renderMarkdownPdf(job, &error, &result), qPrintable(error));
        // The picture has to fit below the title: if it were moved to a page of its own, the count
        // would be 2.
        QCOMPARE(result.pageCount, 1);
        QVERIFY(readAll(job.outputPath).contains("/Subtype /Image"));
    }
};

QTEST_MAIN(TestMarkdownPdf)
#include "tst_markdownpdf.moc"

// Renders the user manual from its Markdown source into a PDF.
//
//   k5206-manualpdf INPUT.md OUTPUT.pdf [--images DIR]... [--title TEXT]
//                   [--set NAME=VALUE]... [--preview DIR]
//
// {{NAME}} in the source is replaced by the VALUE given with --set.

#include "markdownpdf.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

// Returns 0 on success, 2 for a wrong command line and 1 when reading, replacing or rendering
// fails.
int main(int argc, char *argv[])
{
    // Laying out text needs Qt's font database, which exists only with a QGuiApplication.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a Markdown document into an A4 PDF."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("the Markdown source"));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("the PDF to write"));
    const QCommandLineOption images(QStringLiteral("images"), QStringLiteral("folder to look up images in"),
                                    QStringLiteral("dir"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("document title"), QStringLiteral("text"));
    const QCommandLineOption set(QStringLiteral("set"), QStringLiteral("replace {{NAME}} by VALUE"),
                                 QStringLiteral("NAME=VALUE"));
    const QCommandLineOption preview(QStringLiteral("preview"), QStringLiteral("also write the pages as PNG here"),
                                     QStringLiteral("dir"));
    parser.addOptions({ images, title, set, preview });
    // Ends the program by itself for --help and for unknown options.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        err << "usage: k5206-manualpdf INPUT.md OUTPUT.pdf [--images DIR]... [--title TEXT] [--set NAME=VALUE]...\n";
        return 2;
    }

    QFile input(positional.at(0));
    if (!input.open(QIODevice::ReadOnly)) {
        err << "cannot read " << positional.at(0) << ": " << input.errorString() << "\n";
        return 1;
    }
    QString markdown = QString::fromUtf8(input.readAll());

    for (const QString &assignment : parser.values(set)) {
        const int eq = assignment.indexOf(QLatin1Char('='));
        // Refuses a missing "=" as well as an empty name. The first "=" splits, so "A=b=c" sets A
        // to "b=c", and "A=" replaces the placeholder by nothing.
        if (eq <= 0) {
            err << "--set wants NAME=VALUE, not " << assignment << "\n";
            return 2;
        }
        // Assignments run in the order given over the whole text, so a value that contains {{B}}
        // is itself filled in by a later --set B=...
        markdown.replace(QStringLiteral("{{%1}}").arg(assignment.left(eq)), assignment.mid(eq + 1));
    }
    // Stops before anything is written, so a forgotten --set cannot end up as raw braces in the
    // PDF.
    if (markdown.contains(QStringLiteral("{{"))) {
        const int at = markdown.indexOf(QStringLiteral("{{"));
        err << "unreplaced placeholder: " << markdown.mid(at, markdown.indexOf(QStringLiteral("}}"), at) - at + 2)
            << "\n";
        return 1;
    }

    MarkdownPdfJob job;
    job.markdown = markdown;
    job.imageFolders = parser.values(images);
    // The source's own folder goes last: a picture found in an --images folder wins over one of
    // the same name beside the source.
    job.imageFolders << QFileInfo(positional.at(0)).absolutePath();
    // Without --title, "out/manual.v2.pdf" is titled "manual.v2".
    job.title = parser.isSet(title) ? parser.value(title) : QFileInfo(positional.at(1)).completeBaseName();
    job.outputPath = positional.at(1);
    // Empty without --preview, which turns the preview off.
    job.previewFolder = parser.value(preview);

    QString error;
    // Also false when just the preview fails, although the PDF is in place by then.
    if (!renderMarkdownPdf(job, &error)) {
        err << "k5206-manualpdf: " << error << "\n";
        return 1;
    }
    return 0;
}

#ifndef K5206_MARKDOWNPDF_H
#define K5206_MARKDOWNPDF_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Turns one Markdown document into a paginated A4 PDF with the toolkit's own
// text engine. Chapters ("## ") start on a new page; a paragraph that holds
// only the marker [[CONTENTS]] becomes a list of the chapters with their page
// numbers; images are looked up in the given folders and scaled down to the
// width of the text. Every page but the first carries a footer with the title
// and the page number.
struct MarkdownPdfJob
{
    QString markdown;           // the document's text
    QStringList imageFolders;   // where relative image names are looked up, in order
    QString title;              // PDF title and footer text
    QString outputPath;
    QString previewFolder;      // when set, the pages also go there as PNG pictures
};

struct MarkdownPdfResult
{
    int pageCount = 0;
    QList<QPair<QString, int>> chapters; // title and first page (from 1) of each chapter
};

// Writes the PDF; on failure returns false, says why in `error` and leaves
// any earlier file at the output path as it was (a missing image is a
// failure: a manual with holes in it is not written).
bool renderMarkdownPdf(const MarkdownPdfJob &job, QString *error, MarkdownPdfResult *result = nullptr);

#endif

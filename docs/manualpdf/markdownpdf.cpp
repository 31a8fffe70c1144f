/*
 * Turns Markdown into an A4 PDF by way of one QTextDocument: renderMarkdownPdf() imports the text,
 * a chain of passes edits the document in place, and the finished layout is painted page by page.
 * The passes depend on their order: pictures, styles and the contents table change heights,
 * keepTogether() then adds page breaks, and page numbers are read after that. Block margins and
 * page geometry are in pixels at kDpi, while picture and table sizes are in 96-dpi units. The
 * functions that can fail return false and put the reason in error, which must not be null.
 */
#include "markdownpdf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>

namespace {

const int kDpi = 300;
// The character a QTextDocument stores in its text where an inline picture stands.
const QChar kObjectReplacement(0xfffc);
const QString kContentsMarker = QStringLiteral("[[CONTENTS]]");
// Marks the caption blocks this renderer adds below figures.
const int kCaptionProperty = QTextFormat::UserProperty + 1;

// Page geometry in device pixels at kDpi.
struct Page
{
    qreal width = 0;
    qreal height = 0;
    QMarginsF margins;
    // The part of the sheet that holds text. The document is laid out in pages of exactly this
    // size, one below the other, so page i covers the heights from i * body().height() onward.
    QSizeF body() const
    {
        return QSizeF(width - margins.left() - margins.right(), height - margins.top() - margins.bottom());
    }
};

qreal pt(qreal points)
{
    // pt(6) is 6 * 300 / 72 = 25 pixels.
    return points * kDpi / 72.0;
}

qreal mm(qreal millimetres)
{
    return millimetres * kDpi / 25.4;
}

// Table borders and paddings are given in the toolkit's 96-dpi pixels; the
// layout scales them to the page.
qreal tablePt(qreal points)
{
    // tablePt(3) is 4; using pt() here would scale a table's measures twice.
    return points * 96.0 / 72.0;
}

const QColor kHeadingColour(0x1d, 0x57, 0xa3);
const QColor kRuleColour(0x9a, 0xa4, 0xb0);
const QColor kHeaderCellColour(0xe8, 0xee, 0xf4);
const QColor kCodeBackground(0xf2, 0xf4, 0xf6);
const QColor kFooterColour(0x60, 0x6a, 0x76);

// A list taken beforehand, so that callers can insert, join or reformat blocks while they loop
// without visiting the blocks they add.
QList<QTextBlock> allBlocks(const QTextDocument &doc)
{
    QList<QTextBlock> blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b;
    return blocks;
}

bool isCode(const QTextBlock &block)
{
    // Any one of these marks is enough, as a code block may carry neither a fence nor a language.
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(QTextFormat::BlockCodeFence) || format.hasProperty(QTextFormat::BlockCodeLanguage)
        || format.nonBreakableLines();
}

bool isImageOnly(const QTextBlock &block)
{
    const QString text = block.text().trimmed();
    // Without this test an empty paragraph would pass the loop below and count as a picture.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c != kObjectReplacement)
            return false;
    }
    return true;
}

QString findImage(const QString &name, const QStringList &folders)
{
    // Reading the name as a URL decodes escapes, so "my%20plot.png" finds "my plot.png". An
    // absolute path is tried as it is and never looked for in the folders; an empty result means
    // not found.
    const QUrl url(name);
    const QString relative = url.isLocalFile() ? url.toLocalFile() : url.path();
    if (QFileInfo(relative).isAbsolute())
        return QFileInfo(relative).isFile() ? relative : QString();
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(relative);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

// Loads every image the document names and gives it a size that fits the
// text column (sizes are in the toolkit's 96-dpi units, the layout scales them
// to the page). Centres paragraphs that hold nothing but an image.
bool placeImages(QTextDocument &doc, const QStringList &folders, const QSizeF &body, QString *error)
{
    // The A4 body of 170 by 257 mm gives about 642 by 369 units, the height being limited to 38
    // percent of the page. A picture of 1280 by 600 is scaled by 0.502 to about 642 by 301.
    const qreal maxWidth = body.width() * 96.0 / kDpi;
    const qreal maxHeight = body.height() * 0.38 * 96.0 / kDpi;
    QStringList missing;
    QList<QTextBlock> captions;
    for (const QTextBlock &block : allBlocks(doc)) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString path = findImage(format.name(), folders);
            const QImage image = path.isEmpty() ? QImage() : QImage(path);
            if (image.isNull()) {
                // Collected rather than reported at once, so one run names all pictures that are
                // absent or cannot be decoded.
                missing << format.name();
                continue;
            }
            // Stored under the name used in the text, because the layout asks for the picture by
            // that name and not by the path found.
            doc.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
            qreal w = image.width();
            qreal h = image.height();
            // The 1.0 keeps small pictures at their own size instead of enlarging them.
            const qreal scale = std::min({ 1.0, maxWidth / w, maxHeight / h });
            format.setWidth(w * scale);
            format.setHeight(h * scale);
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
        if (isImageOnly(block))
            captions << block;
    }
    // A picture on its own line is a figure: centred, with its alternative
    // text as the caption below it.
    for (const QTextBlock &block : qAsConst(captions)) {
        QString caption;
        // Several pictures in one paragraph share one caption, the first alternative text that is
        // not empty.
        for (auto it = block.begin(); !it.atEnd() && caption.isEmpty(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                caption = it.fragment().charFormat().property(QTextFormat::ImageAltText).toString().trimmed();
        }
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setAlignment(Qt::AlignHCenter);
        format.setTopMargin(pt(6));
        // With a caption the gap below the picture is small and the caption carries the larger
        // one, so the two read as a unit.
        format.setBottomMargin(caption.isEmpty() ? pt(8) : pt(3));
        format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        cursor.setBlockFormat(format);
        if (caption.isEmpty())
            continue;
        cursor.movePosition(QTextCursor::EndOfBlock);
        QTextBlockFormat captionFormat;
        captionFormat.setAlignment(Qt::AlignHCenter);
        captionFormat.setTopMargin(0);
        captionFormat.setBottomMargin(pt(10));
        // styleBlocks() leaves blocks with this mark alone, and keepTogether() finds a figure's
        // caption by it.
        captionFormat.setProperty(kCaptionProperty, true);
        QTextCharFormat captionChars;
        captionChars.setFontItalic(true);
        captionChars.setFontPointSize(9);
        captionChars.setForeground(kFooterColour);
        cursor.insertBlock(captionFormat, captionChars);
        cursor.insertText(caption);
    }
    if (!missing.isEmpty()) {
        *error = QStringLiteral("images not found: %1 (looked in %2)")
                     .arg(missing.join(QStringLiteral(", ")), folders.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

// Expects the column titles in row 0, which is shaded and repeated at the top of each page the
// table runs onto.
void styleTable(QTextTable *table)
{
    QTextTableFormat format = table->format();
    format.setBorder(tablePt(0.75));
    format.setBorderBrush(kRuleColour);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(tablePt(3));
    format.setMargin(0);
    format.setTopMargin(tablePt(2));
    format.setBottomMargin(tablePt(8));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setHeaderRowCount(1);
    table->setFormat(format);
    for (int column = 0; column < table->columns(); ++column) {
        QTextTableCell cell = table->cellAt(0, column);
        QTextCharFormat cellFormat = cell.format();
        cellFormat.setBackground(kHeaderCellColour);
        cell.setFormat(cellFormat);
    }
}

// Goes down through nested frames as well. It has to run before insertContents(), whose table
// would otherwise get borders and a shaded first row.
void styleFrames(QTextFrame *frame)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            styleTable(table);
        styleFrames(child);
    }
}

// Spacing in points rather than in screen pixels, headings in the manual's
// colour, code in a monospaced font.
void styleBlocks(QTextDocument &doc)
{
    bool firstChapterSeen = false;
    for (const QTextBlock &block : allBlocks(doc)) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        const int level = format.headingLevel();
        const bool inTable = cursor.currentTable() != nullptr;
        if (level > 0) {
            QTextCharFormat chars;
            chars.setForeground(kHeadingColour);
            // This selection can begin at the end of the block before. The colour is therefore
            // merged first, and a fresh cursor without a selection is taken so that the block
            // format set at the end touches this heading alone.
            cursor.select(QTextCursor::BlockUnderCursor);
            cursor.mergeCharFormat(chars);
            cursor = QTextCursor(block);
            format.setTopMargin(level <= 2 ? 0 : level == 3 ? pt(8) : pt(6));
            format.setBottomMargin(level == 1 ? pt(14) : level == 2 ? pt(10) : pt(4));
            // Applies to the first level 2 heading alone; later chapters follow on the same page
            // unless keepTogether() moves them.
            if (level == 2 && !firstChapterSeen) {
                // The title page stands alone.
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                firstChapterSeen = true;
            }
            // isCode() takes unbreakable lines for code, and monospaceCode() runs later: a heading
            // with this flag left on would be set in the small code font.
            format.setNonBreakableLines(false);
        } else if (inTable) {
            // The cell padding already gives the spacing, so margins would only make the rows
            // taller.
            format.setTopMargin(0);
            format.setBottomMargin(0);
        } else if (block.textList()) {
            const QTextList *list = block.textList();
            // The larger gap belongs to the end of the list; between items it is 2 points.
            const bool last = list->itemNumber(block) == list->count() - 1;
            format.setTopMargin(0);
            format.setBottomMargin(last ? pt(6) : pt(2));
        } else if (isCode(block)) {
            // A fenced code block: one block per line.
            format.setBackground(kCodeBackground);
            format.setLeftMargin(pt(8));
            format.setRightMargin(pt(8));
            // Only the outer lines of a run get a margin. A gap between two code lines would show
            // as a white stripe in the background.
            const bool previousIsCode = block.previous().isValid() && isCode(block.previous());
            const bool nextIsCode = block.next().isValid() && isCode(block.next());
            format.setTopMargin(previousIsCode ? 0 : pt(2));
            format.setBottomMargin(nextIsCode ? 0 : pt(8));
        } else if (!isImageOnly(block) && !format.hasProperty(kCaptionProperty)) {
            // Ordinary paragraphs; figures and captions keep the margins placeImages() gave them.
            format.setTopMargin(0);
            format.setBottomMargin(pt(6));
        }
        cursor.setBlockFormat(format);
    }
}

// The importer marks code with the platform's fixed font, which a headless
// platform may map to a proportional one: name a monospaced font outright.
void monospaceCode(QTextDocument &doc)
{
    QTextCharFormat mono;
    mono.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
    mono.setFontFamilies({ QStringLiteral("DejaVu Sans Mono") });
    mono.setFontStyleHint(QFont::Monospace);
    mono.setFontFixedPitch(true);
    mono.setFontPointSize(9);
    for (const QTextBlock &block : allBlocks(doc)) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Code spans are the only text the importer gives a font family.
            if (!fragment.charFormat().hasProperty(QTextFormat::FontFamily) && !isCode(block))
                continue;
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // Merging changes the font properties named above and keeps the rest, so bold code
            // stays bold.
            cursor.mergeCharFormat(mono);
        }
    }
}

// The importer ends every fenced block with an empty line of its own.
void trimCodeBlocks(QTextDocument &doc)
{
    for (const QTextBlock &block : allBlocks(doc)) {
        // Looks for an empty code line right after another code line. It has to happen before
        // styleBlocks(), which puts the bottom margin on the last line of the run.
        if (!isCode(block) || !block.text().isEmpty() || !block.previous().isValid() || !isCode(block.previous()))
            continue;
        // More code follows, so the empty line belongs to the listing and stays. Of several empty
        // lines at the end, just the last goes.
        if (block.next().isValid() && isCode(block.next()))
            continue;
        QTextCursor cursor(block);
        // Selects the break between the two blocks; removing it joins the empty line to the one
        // before.
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

int pageOf(const QTextDocument &doc, const QTextBlock &block, qreal bodyHeight);

// Moves a heading that would end a page, and a figure whose caption would
// start the next one, to the top of the next page. Each move shifts what
// follows, so the blocks are checked in order against the current layout.
void keepTogether(QTextDocument &doc, qreal bodyHeight)
{
    const qreal minRoomBelowHeading = bodyHeight * 0.12;
    for (const QTextBlock &block : allBlocks(doc)) {
        QTextBlockFormat format = block.blockFormat();
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        bool move = false;
        // Level 1, the document title, is never moved. With a body height of 3000 the room needed
        // is 360: a heading on page 2 that ends at 5700 has 300 left before 6000 and goes to page
        // 3.
        if (format.headingLevel() >= 2) {
            const QRectF rect = doc.documentLayout()->blockBoundingRect(block);
            const qreal pageEnd = pageOf(doc, block, bodyHeight) * bodyHeight;
            move = pageEnd - rect.bottom() < minRoomBelowHeading;
        } else if (isImageOnly(block) && block.next().isValid()
                   && block.next().blockFormat().hasProperty(kCaptionProperty)) {
            // The break is set on the picture, so the caption follows it over. The height limit in
            // placeImages() leaves room for both on one page.
            move = pageOf(doc, block.next(), bodyHeight) != pageOf(doc, block, bodyHeight);
        }
        if (move) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
    }
}

// Keeps the block rather than a page number, since the page is not settled until the contents
// table and all breaks are in.
struct Chapter
{
    QTextBlock heading;
    QString title;
};

QList<Chapter> chapters(const QTextDocument &doc)
{
    QList<Chapter> found;
    for (const QTextBlock &block : allBlocks(doc)) {
        if (block.blockFormat().headingLevel() == 2)
            found << Chapter { block, block.text().trimmed() };
    }
    return found;
}

// Replaces the marker paragraph with a two-column table of chapter titles and
// page numbers (filled in once the document is laid out).
QTextTable *insertContents(QTextDocument &doc, const QList<Chapter> &list)
{
    QTextBlock marker;
    for (const QTextBlock &block : allBlocks(doc)) {
        if (block.text().trimmed() == kContentsMarker) {
            marker = block;
            break;
        }
    }
    // Null tells the caller that there is no table to fill; the document is unchanged.
    if (!marker.isValid() || list.isEmpty())
        return nullptr;

    QTextCursor cursor(marker);
    // Selects the marker's text but not the paragraph break, so the following paragraph is not
    // pulled up.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();

    QTextTableFormat format;
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(tablePt(2));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({ QTextLength(QTextLength::PercentageLength, 90),
                                       QTextLength(QTextLength::PercentageLength, 10) });
    QTextTable *table = cursor.insertTable(list.size(), 2, format);
    for (int row = 0; row < list.size(); ++row) {
        QTextCursor title = table->cellAt(row, 0).firstCursorPosition();
        title.insertText(list.at(row).title);
        QTextCursor number = table->cellAt(row, 1).firstCursorPosition();
        QTextBlockFormat right = number.blockFormat();
        right.setAlignment(Qt::AlignRight);
        number.setBlockFormat(right);
        // Holds the place until fillContents(). A page number fits on the same single line, so
        // replacing the zero does not move the chapters.
        number.insertText(QStringLiteral("0"));
    }
    return table;
}

int pageOf(const QTextDocument &doc, const QTextBlock &block, qreal bodyHeight)
{
    const QRectF rect = doc.documentLayout()->blockBoundingRect(block);
    // Pages count from 1. The extra pixel absorbs rounding at a page edge: with a body height of
    // 3000, a block at 2999.5 belongs to page 2, not page 1.
    return int(std::floor((rect.top() + 1.0) / bodyHeight)) + 1;
}

// Needs the list the table was built from, since row and chapter are matched by position.
void fillContents(QTextDocument &doc, QTextTable *table, const QList<Chapter> &list, qreal bodyHeight)
{
    for (int row = 0; row < list.size(); ++row) {
        const QTextTableCell cell = table->cellAt(row, 1);
        QTextCursor cursor = cell.firstCursorPosition();
        // Selects the whole cell text, so that inserting replaces the zero instead of adding to
        // it.
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        cursor.insertText(QString::number(pageOf(doc, list.at(row).heading, bodyHeight)));
    }
}

void drawFooter(QPainter &painter, const Page &page, const QString &title, int number, int count)
{
    QFont font(painter.font());
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(QPen(kRuleColour, pt(0.5)));
    // The rule lies 6 mm below the text body, inside the 22 mm bottom margin, and the text starts
    // 1 mm under it.
    const qreal y = page.height - page.margins.bottom() + mm(6);
    painter.drawLine(QPointF(page.margins.left(), y), QPointF(page.width - page.margins.right(), y));
    painter.setPen(kFooterColour);
    const QRectF box(page.margins.left(), y + mm(1), page.body().width(), mm(6));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, title);
    painter.drawText(box, Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1 / %2").arg(number).arg(count));
}

void paintPage(QPainter &painter, QTextDocument &doc, const Page &page, int index, int count, const QString &title)
{
    const QSizeF body = page.body();
    painter.save();
    // Shifts the tall document up so that page index starts at the top margin: with a body height
    // of 3000, page index 2 brings height 6000 there. The clip then hides the neighbouring pages.
    painter.translate(page.margins.left(), page.margins.top() - index * body.height());
    const QRectF view(0, index * body.height(), body.width(), body.height());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Set outright, as the default comes from the platform's palette and could be light.
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
    // Has to come before the footer, which is placed in sheet coordinates and lies outside the
    // clip.
    painter.restore();
    // The title page has no footer but is counted, so the next page reads "2 / count".
    if (index > 0)
        drawFooter(painter, page, title, index + 1, count);
}

// The pages as pictures, a third of the PDF's resolution: for looking at the
// layout without a PDF viewer.
bool writePreview(QTextDocument &doc, const Page &page, const QString &title, const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const int count = doc.pageCount();
    for (int i = 0; i < count; ++i) {
        QImage image(int(page.width), int(page.height), QImage::Format_RGB32);
        // Gives the picture the PDF's 300 dpi, so that fonts sized in points, such as the
        // footer's, match the page geometry.
        image.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        paintPage(painter, doc, page, i, count, title);
        painter.end();
        const QString path = QDir(folder).filePath(QStringLiteral("page-%1.png").arg(i + 1, 2, 10, QLatin1Char('0')));
        // Drawn at full size and then reduced, because the layout is fixed in pixels at kDpi.
        if (!image.scaledToWidth(image.width() / 3, Qt::SmoothTransformation).save(path)) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace

bool renderMarkdownPdf(const MarkdownPdfJob &job, QString *error, MarkdownPdfResult *result)
{
    // Writes to a temporary file that replaces the output at commit(), so a failure before that
    // leaves an earlier PDF as it was.
    QSaveFile file(job.outputPath);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(job.outputPath, file.errorString());
        return false;
    }

    QPdfWriter writer(&file);
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Without margins of its own the writer reports the full sheet as width and height, and Page
    // takes off the real ones. The resolution must be set before these are read.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(job.title);
    writer.setCreator(QStringLiteral("k5206 manual renderer"));

    Page page;
    page.width = writer.width();
    page.height = writer.height();
    page.margins = QMarginsF(mm(20), mm(18), mm(20), mm(22));

    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(job.markdown, QTextDocument::MarkdownDialectGitHub);

    // Makes the layout measure fonts at the PDF's resolution. The document's own margin is cleared
    // because the page geometry already provides one.
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    doc.setPageSize(page.body());

    if (!placeImages(doc, job.imageFolders, page.body(), error)) {
        file.cancelWriting();
        return false;
    }
    styleFrames(doc.rootFrame());
    trimCodeBlocks(doc);
    styleBlocks(doc);
    monospaceCode(doc);
    // The order from here on matters: the contents table pushes the chapters down, so breaks are
    // decided with it in place, and numbers are filled in last.
    const QList<Chapter> chapterList = chapters(doc);
    QTextTable *contents = insertContents(doc, chapterList);
    keepTogether(doc, page.body().height());
    if (contents)
        fillContents(doc, contents, chapterList, page.body().height());

    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = QStringLiteral("cannot start the PDF");
        file.cancelWriting();
        return false;
    }
    const int count = doc.pageCount();
    for (int i = 0; i < count; ++i) {
        // The writer opens with a first page, so a new one is begun only between pages.
        if (i > 0)
            writer.newPage();
        paintPage(painter, doc, page, i, count, job.title);
    }
    // Ending the painter completes the PDF data and must precede commit().
    if (!painter.end()) {
        *error = QStringLiteral("cannot finish the PDF");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(job.outputPath, file.errorString());
        return false;
    }
    if (result) {
        result->pageCount = count;
        result->chapters.clear();
        for (const Chapter &chapter : chapterList)
            result->chapters << qMakePair(chapter.title, pageOf(doc, chapter.heading, page.body().height()));
    }
    // Comes after the commit, so a preview that fails returns false with the PDF already written.
    if (!job.previewFolder.isEmpty())
        return writePreview(doc, page, job.title, job.previewFolder, error);
    return true;
}

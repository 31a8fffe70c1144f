/*
 * Writes the report as a PDF file, or paints its first page into an image. Both set up a paint
 * device, build a ReportDocument on it and let that paint the pages. The device's size and
 * resolution have to be set before the document is built, because the layout takes its lengths
 * from them. When writing, each failure or cancellation once the file is open leaves before the
 * commit, so the target is replaced only by a complete report.
 */
#include "testreport.h"

#include "reportdocument.h"
#include "reportformat.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace {

QString failure(const QString &path, const QString &reason)
{
    return ReportFormat::tr("The report could not be written to %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

bool TestReport::write(const ReportInput &input, const QString &path, QString *error, const Progress &progress)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const qint64 total = input.rows.size();
    // Asked before the file is opened, so cancelling here touches nothing on disk.
    if (progress && !progress(0, total))
        return fail(ReportFormat::tr("The report was cancelled."));

    // Written beside the file and renamed over it at the end: a cut-short
    // report never takes the place of a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(failure(path, file.errorString()));

    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    writer.setCreator(input.programName + QLatin1Char(' ') + input.programVersion);

    const ReportDocument document(input, &writer);
    writer.setTitle(document.title());
    QPainter painter;
    if (!painter.begin(&writer)) {
        file.cancelWriting();
        return fail(failure(path, ReportFormat::tr("the PDF could not be started")));
    }
    const int pages = document.pageCount();
    // At least 1, as it is the divisor below and a report may have no counted rows.
    const int rows = std::max(1, document.rowsThrough(pages - 1));
    for (int p = 0; p < pages; ++p) {
        // Starting the painter has already opened the first page.
        if (p > 0 && !writer.newPage()) {
            painter.end();
            file.cancelWriting();
            return fail(failure(path, ReportFormat::tr("the PDF could not be written")));
        }
        document.paintPage(painter, p);
        // Scales the rows laid out to the rows of the table, as the two counts can differ: 40 of
        // 80 laid out, in a table of 100, gives 50. The full total is kept for the last page.
        const qint64 done = total * document.rowsThrough(p) / rows;
        if (progress && !progress(p + 1 < pages ? std::min(done, total - 1) : total, total)) {
            painter.end();
            file.cancelWriting();
            return fail(ReportFormat::tr("The report was cancelled."));
        }
    }
    // Ending the painter completes the PDF in the file, so it has to come before the commit.
    if (!painter.end()) {
        file.cancelWriting();
        return fail(failure(path, ReportFormat::tr("the PDF could not be finished")));
    }
    if (!file.commit())
        return fail(failure(path, file.errorString()));
    return true;
}

QImage TestReport::firstPage(const ReportInput &input, int width)
{
    width = std::clamp(width, 100, 10000);
    QImage image(width, int(std::lround(width * 297.0 / 210.0)), QImage::Format_RGB32);
    // The fonts are sized in points, so the resolution must match the width for text to keep its
    // proportion to the page. A width of 840 gives a height of 1188 and 4000 dots per metre.
    const int dotsPerMeter = int(std::lround(width / 0.210));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    const ReportDocument document(input, &image);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    document.paintPage(painter, 0);
    return image;
}

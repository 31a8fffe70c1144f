#include "testreport.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

// A first page with the header only; the full layout comes later.
static void paintHeader(QPainter &painter, const ReportInput &input, const QRect &area)
{
    painter.drawText(area, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("%1 %2\n%3\n%4 rows")
                         .arg(input.programName, input.programVersion, input.details.asset)
                         .arg(input.rows.size()));
}

bool TestReport::write(const ReportInput &input, const QString &path, QString *error,
                       const Progress &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        paintHeader(painter, input, QRect(0, 0, writer.width(), writer.height()));
    }
    if (progress && !progress(input.rows.size(), input.rows.size())) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QImage TestReport::firstPage(const ReportInput &input, int width)
{
    QImage image(width, int(width * 297.0 / 210.0), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintHeader(painter, input, image.rect());
    return image;
}

/*
 * Writes a table model to a comma-separated file piece by piece, without holding the whole text in
 * memory. Each cell becomes text in fieldText() and passes csvCellText() and csvField() on its way
 * into the current line; endLine() moves the line to a byte buffer and writes that out once it is
 * large enough. QSaveFile keeps the output apart from the target until commit(), so a failure
 * leaves an earlier file in place.
 */
#include "csvfile.h"

#include "celltext.h"
#include "datetimetext.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QSaveFile>

namespace {

constexpr int kProgressStep = 1024;
// The buffer is written out once it holds at least this many bytes (65536). Lines are added whole,
// so it can grow beyond that.
constexpr int kFlushSize = 1 << 16;

QString fieldText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::QDateTime:
        return DateTimeText::dateTime(value.toDateTime());
    case QMetaType::QDate:
        return DateTimeText::date(value.toDate());
    default:
        return value.toString();
    }
}

} // namespace

QString csvField(const QString &text)
{
    bool quote = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool writeCsvFile(const QAbstractItemModel &model, const QStringList &headers, const QString &fileName,
                  const ExportProgress &progress)
{
    if (fileName.isEmpty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    QByteArray buffer("\xEF\xBB\xBF");
    QString line;
    auto endLine = [&] {
        line += QLatin1String("\r\n");
        buffer += line.toUtf8();
        line.clear();
        if (buffer.size() >= kFlushSize) {
            if (file.write(buffer) != buffer.size())
                return false;
            buffer.clear();
        }
        return true;
    };

    for (int k = 0; k < headers.size(); ++k) {
        if (k > 0)
            line += QLatin1Char(',');
        line += csvField(headers.at(k));
    }
    bool ok = endLine();

    const int rows = model.rowCount();
    // The model's row count is read again on each pass: `rows` leaves out rows added since the
    // start, and removed rows end the loop early.
    for (int row = 0; ok && row < model.rowCount() && row < rows; ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            if (column > 0)
                line += QLatin1Char(',');
            line += csvField(csvCellText(fieldText(model.data(model.index(row, column), Qt::DisplayRole))));
        }
        ok = endLine();
        if (progress && (row + 1) % kProgressStep == 0)
            progress(ExportStage::Collecting, row + 1, rows);
    }
    // What endLine() left below the flush size is still in the buffer.
    if (ok && !buffer.isEmpty())
        ok = file.write(buffer) == buffer.size();
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

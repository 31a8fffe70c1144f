/*
 * Builds a comma-separated file in memory, driven by exportTable(). The header and the blocks of
 * rows are appended as finished UTF-8 lines to one byte array, so the order of the calls is the
 * order in the file. Only save() touches the disk.
 */
#include "datetimetext.h"
#include "tableexport.h"

#include <QDateTime>
#include <QSaveFile>

#include <climits>

namespace {

QString fieldText(const QVariant &value)
{
    if (value.userType() == QMetaType::QDateTime)
        return DateTimeText::dateTime(value.toDateTime());
    if (value.userType() == QMetaType::QDate)
        return DateTimeText::date(value.toDate());
    return value.toString();
}

// Holds the file in memory until it is saved in one go. The formats of the
// columns do not apply: every field is a text.
class CsvTableWriter : public TableWriter
{
public:
    // With this limit exportTable() plans a single sheet unless its caller asks for fewer rows per
    // sheet; a plan of several sheets is turned down by startFile().
    int sheetRows() const override { return INT_MAX; }
    // A comma-separated file holds one table.
    bool startFile(int sheets) override { return sheets == 1; }
    bool addSheet(int) override { return true; }
    bool setColumnFormat(int, ColumnFormat) override { return true; }

    bool writeHeader(const QStringList &texts) override
    {
        QStringList fields;
        for (const QString &text : texts)
            fields << csvField(text);
        bytes_ += (fields.join(QLatin1Char(',')) + QLatin1String("\r\n")).toUtf8();
        return true;
    }

    bool writeRows(const QVector<QVariantList> &rows) override
    {
        for (const QVariantList &cells : rows) {
            QStringList fields;
            for (const QVariant &value : cells)
                fields << csvField(csvCellText(fieldText(value)));
            bytes_ += (fields.join(QLatin1Char(',')) + QLatin1String("\r\n")).toUtf8();
        }
        return true;
    }

    bool save(const QString &fileName) override
    {
        QSaveFile file(fileName);
        // The chain stops at the first failure. Without commit() QSaveFile discards what was
        // written and an earlier file stays.
        return file.open(QIODevice::WriteOnly) && file.write(bytes_) == bytes_.size() && file.commit();
    }

private:
    QByteArray bytes_ { "\xEF\xBB\xBF" };
};

} // namespace

std::unique_ptr<TableWriter> makeCsvWriter()
{
    return std::make_unique<CsvTableWriter>();
}

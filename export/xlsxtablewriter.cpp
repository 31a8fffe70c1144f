#include "datetimetext.h"
#include "tableexport.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The rows below the header of a sheet of 1,048,576 rows.
constexpr int kXlsxSheetRows = 1048575;

// Reads "yyyy-MM-dd", "yyyy-MM-dd hh:mm" or "yyyy-MM-dd hh:mm:ss", dates from
// 1900 on as the workbook's date system holds them.
bool parseDateTimeText(const QString &text, lxw_datetime *out)
{
    static const char form[] = "dddd-dd-dd dd:dd:dd"; // d: a digit
    const int n = text.size();
    if (n != 10 && n != 16 && n != 19)
        return false;
    int part[6] = {}; // year, month, day, hour, minute, second
    for (int i = 0, k = 0; i < n; ++i) {
        const ushort u = text.at(i).unicode();
        if (form[i] != 'd' ? u != ushort(form[i]) : (u < '0' || u > '9'))
            return false;
        if (form[i] == 'd')
            part[k] = part[k] * 10 + (u - '0');
        else
            ++k;
    }
    if (part[0] < 1900 || !QDate::isValid(part[0], part[1], part[2]) || part[3] > 23 || part[4] > 59 || part[5] > 59)
        return false;
    *out = lxw_datetime { part[0], part[1], part[2], part[3], part[4], double(part[5]) };
    return true;
}

bool toDateTime(const QVariant &value, lxw_datetime *out)
{
    if (value.userType() == QMetaType::QString)
        return parseDateTimeText(value.toString(), out);
    const QDateTime dt = value.userType() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
    const QDate d = value.userType() == QMetaType::QDate ? value.toDate() : (dt.isValid() ? dt.date() : QDate());
    const QTime t = dt.isValid() ? dt.time() : QTime(0, 0);
    if (!d.isValid() || d.year() < 1900 || d.year() > 9999)
        return false;
    *out = lxw_datetime { d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0 };
    return true;
}

bool isNumber(int type)
{
    static const int numbers[] = { QMetaType::Int, QMetaType::UInt, QMetaType::LongLong, QMetaType::ULongLong,
                                   QMetaType::Double, QMetaType::Float, QMetaType::Short, QMetaType::UShort,
                                   QMetaType::Long, QMetaType::ULong, QMetaType::SChar, QMetaType::UChar };
    return std::find(std::begin(numbers), std::end(numbers), type) != std::end(numbers);
}

// The time column's number format.
const QByteArray kDateTimeFormat = DateTimeText::dateTimePattern().toLatin1();

// Stores each cell the way the spreadsheet application does once a value is
// assigned to it: in a date-time column a text of the form
// "yyyy-MM-dd hh:mm:ss" (or just the date) becomes a date-time; numbers are
// numbers (one that is not finite is kept as its text), booleans booleans,
// date-time values date-times, everything else text as workbookCellText()
// makes it, so the text columns keep their texts exactly.
//
// The workbook is assembled in a private temporary file, then copied into the
// target's own temporary file, which replaces the target when it is complete.
class XlsxTableWriter : public TableWriter
{
public:
    ~XlsxTableWriter() override
    {
        // An unsaved workbook is closed to free it; its file goes with the writer.
        if (workbook_)
            workbook_close(workbook_);
    }

    int sheetRows() const override { return kXlsxSheetRows; }

    bool startFile(int) override
    {
        if (!assembled_.open())
            return false;
        assembled_.close();
        workbook_ = workbook_new(QFile::encodeName(assembled_.fileName()).constData());
        return workbook_;
    }

    bool addSheet(int) override
    {
        const QByteArray name = QStringLiteral("Sheet%1").arg(++sheets_).toUtf8();
        sheet_ = workbook_add_worksheet(workbook_, name.constData());
        columns_.clear();
        row_ = 0;
        return sheet_;
    }

    // Before the columns have their formats: texts of the general format.
    bool writeHeader(const QStringList &texts) override
    {
        return writeRows({ QVariantList(texts.begin(), texts.end()) });
    }

    bool setColumnFormat(int column, ColumnFormat format) override
    {
        columns_.resize(qMax(columns_.size(), size_t(column) + 1), nullptr);
        columns_[size_t(column)] = numberFormat(format == ColumnFormat::DateTime ? kDateTimeFormat.constData() : "@");
        dateTime_ = formats_.value(kDateTimeFormat);
        return true;
    }

    bool writeRows(const QVector<QVariantList> &rows) override
    {
        for (const QVariantList &cells : rows) {
            for (int c = 0; c < cells.size(); ++c) {
                if (row_ > kXlsxSheetRows || (cells.at(c).isValid() && writeCell(c, cells.at(c)) != LXW_NO_ERROR))
                    return false;
            }
            ++row_;
        }
        return true;
    }

    bool save(const QString &fileName) override
    {
        const lxw_error closed = workbook_close(std::exchange(workbook_, nullptr));
        QFile source(assembled_.fileName());
        QSaveFile target(fileName);
        if (closed != LXW_NO_ERROR || !source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
            return false;
        const QByteArray bytes = source.readAll();
        return source.error() == QFileDevice::NoError && target.write(bytes) == bytes.size() && target.commit();
    }

    QString cellText(const QString &text, int *change) const override { return workbookCellText(text, change); }

private:
    lxw_format *numberFormat(const char *code)
    {
        lxw_format *&format = formats_[QByteArray(code)];
        if (!format) {
            format = workbook_add_format(workbook_);
            format_set_num_format(format, code);
        }
        return format;
    }

    lxw_error writeText(int c, const QString &text, lxw_format *f)
    {
        const QByteArray utf8 = workbookCellText(text).toUtf8();
        return worksheet_write_string(sheet_, lxw_row_t(row_), lxw_col_t(c), utf8.constData(), f);
    }

    lxw_error writeCell(int c, const QVariant &value)
    {
        lxw_format *f = size_t(c) < columns_.size() ? columns_[size_t(c)] : nullptr;
        const int type = value.userType();
        lxw_datetime dt;
        if ((type == QMetaType::QDateTime || type == QMetaType::QDate
             || (type == QMetaType::QString && f && f == dateTime_))
            && toDateTime(value, &dt)) {
            if (!f)
                f = numberFormat(type == QMetaType::QDate ? "yyyy-mm-dd" : "yyyy-mm-dd hh:mm:ss");
            return worksheet_write_datetime(sheet_, lxw_row_t(row_), lxw_col_t(c), &dt, f);
        }
        if (type == QMetaType::Bool)
            return worksheet_write_boolean(sheet_, lxw_row_t(row_), lxw_col_t(c), value.toBool() ? 1 : 0, f);
        if (isNumber(type) && std::isfinite(value.toDouble()))
            return worksheet_write_number(sheet_, lxw_row_t(row_), lxw_col_t(c), value.toDouble(), f);
        return value.canConvert<QString>() ? writeText(c, value.toString(), f) : LXW_NO_ERROR;
    }

    QTemporaryFile assembled_ { QDir::tempPath() + QStringLiteral("/k5206-export-XXXXXX.xlsx") };
    lxw_workbook *workbook_ = nullptr;
    lxw_worksheet *sheet_ = nullptr;
    int sheets_ = 0;
    int row_ = 0;
    std::vector<lxw_format *> columns_; // the formats of the sheet's columns; null: general
    QHash<QByteArray, lxw_format *> formats_;
    lxw_format *dateTime_ = nullptr;
};

} // namespace

std::unique_ptr<TableWriter> makeXlsxWriter()
{
    return std::make_unique<XlsxTableWriter>();
}

/*
 * Turns sheets of loosely typed values into a workbook file. XlsxBuilder wraps the xlsxwriter
 * workbook: sheets are added in order, each valid cell is sent to the write call that suits its
 * type and number format, and close() produces the file. The helpers before it decide whether a
 * format shows dates and whether a value can be stored as one. The function at the end runs these
 * steps on a temporary file and copies the result to the target only after they have all
 * succeeded.
 */
#include "xlsxfile.h"

#include "celltext.h"
#include "worksheetdata.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cmath>
#include <vector>

namespace {

// True for number formats that show a date or a time: they hold one of the
// date-time letters outside quoted literals and escaped characters.
bool isDateTimeFormat(const QString &format)
{
    // The first date-time letter outside quotes settles the answer: "yyyy-mm-dd" is true at once,
    // while a format whose only such letters stand in a quoted word like "days" is false.
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // These three characters act on the one after them, so that one is skipped too: in \d0
            // the d is a literal.
            ++i;
        } else if (c == QLatin1Char('[')) {
            // Colours and conditions in brackets; elapsed-time codes such as [h] count.
            const int end = format.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                return false;
            const QString inside = format.mid(i + 1, end - i - 1).toLower();
            // Only a bracket made of one repeated letter counts, such as [hh] or [mm]. [Red] is
            // passed over whole, otherwise its d would make a colour look like a date.
            if (!inside.isEmpty() && (inside.count(QLatin1Char('h')) == inside.size() || inside.count(QLatin1Char('m')) == inside.size() || inside.count(QLatin1Char('s')) == inside.size()))
                return true;
            i = end;
        } else {
            switch (c.toLower().unicode()) {
            case 'y': case 'm': case 'd': case 'h': case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

// Reads exactly `count` characters, which the caller must know to exist. A non-digit gives -1,
// which the range checks in parseDateTimeText() turn down, so no separate error flag is needed.
int digitsAt(const QChar *p, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const ushort u = p[i].unicode();
        if (u < '0' || u > '9')
            return -1;
        value = value * 10 + (u - '0');
    }
    return value;
}

// Reads "yyyy-MM-dd", "yyyy-MM-dd hh:mm" or "yyyy-MM-dd hh:mm:ss", dates from
// 1900 on as the workbook's date system holds them.
bool parseDateTimeText(const QString &text, lxw_datetime *out)
{
    const int n = text.size();
    // The length is settled first because the fixed positions read below, up to p[18], are not
    // checked against the end of the text.
    if (n != 10 && n != 16 && n != 19)
        return false;
    const QChar *p = text.constData();
    if (p[4] != QLatin1Char('-') || p[7] != QLatin1Char('-'))
        return false;
    const int year = digitsAt(p, 4), month = digitsAt(p + 5, 2), day = digitsAt(p + 8, 2);
    int hour = 0, minute = 0, second = 0;
    if (n > 10) {
        if (p[10] != QLatin1Char(' ') || p[13] != QLatin1Char(':'))
            return false;
        hour = digitsAt(p + 11, 2);
        minute = digitsAt(p + 14, 2);
        if (n == 19) {
            if (p[16] != QLatin1Char(':'))
                return false;
            second = digitsAt(p + 17, 2);
        }
    }
    if (year < 1900 || !QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59)
        return false;
    *out = lxw_datetime { year, month, day, hour, minute, double(second) };
    return true;
}

// Fills `out` only when it returns true. Date and time are taken as the value shows them, with no
// time zone conversion.
bool toDateTime(const QVariant &value, lxw_datetime *out)
{
    switch (value.userType()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid() || dt.date().year() < 1900 || dt.date().year() > 9999)
            return false;
        const QTime t = dt.time();
        *out = lxw_datetime { dt.date().year(), dt.date().month(), dt.date().day(), t.hour(), t.minute(),
                              t.second() + t.msec() / 1000.0 };
        return true;
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid() || d.year() < 1900 || d.year() > 9999)
            return false;
        *out = lxw_datetime { d.year(), d.month(), d.day(), 0, 0, 0.0 };
        return true;
    }
    case QMetaType::QString:
        return parseDateTimeText(value.toString(), out);
    default:
        return false;
    }
}

bool isNumber(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// A range's number format made ready for the cell loop, so that its text is not scanned again for
// each cell.
struct CellFormat
{
    lxw_format *format = nullptr; // null: the general format
    bool isDateTime = false;
};

class XlsxBuilder
{
public:
    // When the workbook cannot be created the pointer stays null, and addSheet() and close() then
    // return false.
    explicit XlsxBuilder(const QString &path)
        : workbook_(workbook_new(QFile::encodeName(path).constData()))
    {
    }

    ~XlsxBuilder()
    {
        // A workbook that was not finished is still closed to free it; the
        // half-written temporary file is thrown away by its owner.
        if (workbook_)
            workbook_close(workbook_);
    }

    bool addSheet(const WorksheetData &sheet)
    {
        if (!workbook_)
            return false;
        lxw_worksheet *ws = workbook_add_worksheet(workbook_, sheet.name().toUtf8().constData());
        if (!ws)
            return false;
        // The sheet's number formats, resolved once each.
        std::vector<CellFormat> formats(size_t(sheet.numberFormatCount()));
        // Entries keep the sheet's own format order, because numberFormatIndex() below returns
        // positions in that order.
        for (int i = 0; i < sheet.numberFormatCount(); ++i) {
            const QString text = sheet.numberFormatText(i);
            formats[size_t(i)] = CellFormat { format(text), isDateTimeFormat(text) };
        }
        const CellFormat general;
        for (int r = 0; r < sheet.rowCount(); ++r) {
            const QVariantList &cells = sheet.rowValues(r);
            for (int c = 0; c < cells.size(); ++c) {
                const QVariant &value = cells.at(c);
                // Empty cells are skipped even where a number format covers them, so the format is
                // not stored for them.
                if (!value.isValid())
                    continue;
                // WorksheetData counts rows and columns from 1 and xlsxwriter from 0, hence the +
                // 1 here but not in the write call.
                const int index = sheet.numberFormatIndex(r + 1, c + 1);
                if (writeCell(ws, r, c, value, index < 0 ? general : formats[size_t(index)]) != LXW_NO_ERROR)
                    return false;
            }
        }
        return true;
    }

    bool close()
    {
        if (!workbook_)
            return false;
        const lxw_error result = workbook_close(workbook_);
        // workbook_close() frees the workbook even when it fails, so the pointer is cleared before
        // the result is looked at; otherwise the destructor would free it again.
        workbook_ = nullptr;
        return result == LXW_NO_ERROR;
    }

private:
    lxw_format *format(const QString &numberFormat)
    {
        if (numberFormat.isEmpty() || numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
            return nullptr;
        // Formats are shared by their exact text across all sheets of the workbook. They belong to
        // the workbook, so the pointers here must not be used after it is closed.
        auto it = formats_.constFind(numberFormat);
        if (it != formats_.constEnd())
            return it.value();
        lxw_format *f = workbook_add_format(workbook_);
        format_set_num_format(f, numberFormat.toUtf8().constData());
        formats_.insert(numberFormat, f);
        return f;
    }

    lxw_error writeText(lxw_worksheet *ws, int r, int c, const QString &text, lxw_format *f)
    {
        const QByteArray utf8 = workbookCellText(text).toUtf8();
        return worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), utf8.constData(), f);
    }

    lxw_error writeCell(lxw_worksheet *ws, int r, int c, const QVariant &value, const CellFormat &cellFormat)
    {
        lxw_format *f = cellFormat.format;
        const int type = value.userType();
        if (type == QMetaType::QString || type == QMetaType::QDateTime || type == QMetaType::QDate) {
            lxw_datetime dt;
            // A text is tried as a date only under a date-time format: "2024-03-05 14:30" becomes
            // a date-time under "yyyy-mm-dd hh:mm" but stays text under "@". Date values are
            // always tried, and one that does not fit, such as a day in 1850, falls through to
            // text.
            if ((type != QMetaType::QString || cellFormat.isDateTime) && toDateTime(value, &dt)) {
                // A date is stored as a serial number, so without a date format the cell would
                // show a bare number.
                if (!f)
                    f = format(type == QMetaType::QDate ? QStringLiteral("yyyy-mm-dd")
                                                        : QStringLiteral("yyyy-mm-dd hh:mm:ss"));
                return worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &dt, f);
            }
            return writeText(ws, r, c, value.toString(), f);
        }
        if (type == QMetaType::Bool)
            return worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), value.toBool() ? 1 : 0, f);
        if (isNumber(value)) {
            const double number = value.toDouble();
            // A cell number cannot hold infinity or NaN.
            if (!std::isfinite(number))
                return writeText(ws, r, c, value.toString(), f);
            return worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), number, f);
        }
        if (value.canConvert<QString>())
            return writeText(ws, r, c, value.toString(), f);
        // A value with no text form leaves its cell empty and does not fail the export.
        return LXW_NO_ERROR;
    }

    lxw_workbook *workbook_;
    QHash<QString, lxw_format *> formats_;
};

bool copyInto(QFile &from, QSaveFile &to)
{
    QByteArray chunk;
    for (;;) {
        chunk = from.read(1 << 20);
        // An empty read means either the end or an error, so both are checked before the copy
        // counts as complete.
        if (chunk.isEmpty())
            return from.atEnd() && from.error() == QFileDevice::NoError;
        if (to.write(chunk) != chunk.size())
            return false;
    }
}

} // namespace

bool writeXlsxFile(const QList<const WorksheetData *> &sheets, const QString &fileName)
{
    if (fileName.isEmpty() || sheets.isEmpty())
        return false;

    // The workbook is assembled in a private temporary file, then copied into
    // the target's own temporary file, which replaces the target on commit.
    QTemporaryFile assembled(QDir::tempPath() + QStringLiteral("/k5206-export-XXXXXX.xlsx"));
    if (!assembled.open())
        return false;
    // Opening served to create the file under a unique name; xlsxwriter opens it again by that
    // name. It is removed when `assembled` goes out of scope.
    assembled.close();

    {
        // The builder lives in an inner scope so that an early return closes the workbook before
        // the temporary file is removed.
        XlsxBuilder builder(assembled.fileName());
        for (const WorksheetData *sheet : sheets) {
            if (!builder.addSheet(*sheet))
                return false;
        }
        // The workbook file is written during this call, so its result must be known before the
        // file is read back.
        if (!builder.close())
            return false;
    }

    QFile source(assembled.fileName());
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(fileName);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    if (!copyInto(source, target)) {
        target.cancelWriting();
        return false;
    }
    return target.commit();
}

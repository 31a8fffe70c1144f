#include "datetimetext.h"
#include "tableexport.h"

#include <QAxObject>
#include <QDir>

namespace {

// The rows below the header of a sheet of the .xls workbook (65,536 rows).
constexpr int kXlsSheetRows = 65535;
// The file format code that "SaveAs" takes for the normal (.xls) workbook.
constexpr int kNormalWorkbook = -4143;

// The letters of column `column` counted from 0: "A", ..., "Z", "AA".
QString columnLetters(int column)
{
    QString letters;
    for (++column; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar('A' + (column - 1) % 26));
    return letters;
}

// Fills a new workbook of the spreadsheet application through its automation
// server: the texts of the server's members appear only here. Objects are
// released in the reverse order they were obtained, the application last.
class AutomationTableWriter : public TableWriter
{
public:
    explicit AutomationTableWriter(std::unique_ptr<QAxObject> application) : app_(std::move(application)) {}

    ~AutomationTableWriter() override
    {
        // The workbook was saved with "SaveAs" or is not to be saved.
        if (workbook_)
            workbook_->dynamicCall("Close(Boolean)", false);
        app_->dynamicCall("Quit(void)");
    }

    int sheetRows() const override { return kXlsSheetRows; }

    bool startFile(int sheets) override
    {
        app_->dynamicCall("SetVisible(bool)", false);
        app_->setProperty("DisplayAlerts", false);
        const std::unique_ptr<QAxObject> workbooks(app_->querySubObject("Workbooks"));
        if (!workbooks)
            return false;
        // A new workbook comes with as many sheets as the application's
        // setting says; the setting is the user's and is put back at once.
        const QVariant usual = app_->dynamicCall("SheetsInNewWorkbook");
        app_->setProperty("SheetsInNewWorkbook", sheets);
        workbooks->dynamicCall("Add");
        if (usual.isValid())
            app_->setProperty("SheetsInNewWorkbook", usual);
        workbook_.reset(app_->querySubObject("ActiveWorkBook"));
        sheets_.reset(workbook_ ? workbook_->querySubObject("Sheets") : nullptr);
        return bool(sheets_);
    }

    bool addSheet(int rows) override
    {
        sheet_.reset(sheets_->querySubObject("Item(int)", ++sheetCount_));
        rows_ = rows;
        nextRow_ = 2;
        return bool(sheet_);
    }

    bool writeHeader(const QStringList &texts) override
    {
        return assign(1, { QVariantList(texts.begin(), texts.end()) });
    }

    bool setColumnFormat(int column, ColumnFormat format) override
    {
        const QString code = format == ColumnFormat::DateTime ? DateTimeText::dateTimePattern() : QStringLiteral("@");
        std::unique_ptr<QAxObject> range(rangeObject(2, column, rows_ + 1, column));
        if (range)
            range->dynamicCall("SetNumberFormat(const QString&)", code);
        return bool(range);
    }

    bool writeRows(const QVector<QVariantList> &rows) override
    {
        nextRow_ += rows.size();
        return assign(nextRow_ - rows.size(), rows);
    }

    bool save(const QString &fileName) override
    {
        const QString native = QDir::toNativeSeparators(fileName);
        QVariantList args { native, kNormalWorkbook, QStringLiteral(""), QStringLiteral(""), false, false };
        workbook_->dynamicCall("SaveAs(const QString &,int,QString,QString,bool,bool)", args);
        // "SaveAs" returns nothing and a failure only raises an exception
        // event, but the workbook takes the file's name once it is saved.
        return !fileName.isEmpty()
            && workbook_->dynamicCall("FullName").toString().compare(native, Qt::CaseInsensitive) == 0;
    }

    QString cellText(const QString &text, int *change) const override { return workbookCellText(text, change); }

private:
    QAxObject *rangeObject(int firstRow, int firstColumn, int lastRow, int lastColumn)
    {
        const QString address = QStringLiteral("%1%2:%3%4").arg(columnLetters(firstColumn)).arg(firstRow)
                                    .arg(columnLetters(lastColumn)).arg(lastRow);
        return sheet_->querySubObject("Range(const QString&)", address);
    }

    // Assigns `rows` to the cells from column A of row `row` on.
    bool assign(int row, const QVector<QVariantList> &rows)
    {
        QVariantList block;
        int width = 0;
        for (const QVariantList &cells : rows) {
            block.append(QVariant(cells));
            width = qMax(width, int(cells.size()));
        }
        std::unique_ptr<QAxObject> range(width ? rangeObject(row, 0, row + int(rows.size()) - 1, width - 1) : nullptr);
        return width == 0 || (range && range->setProperty("Value", QVariant(block)));
    }

    std::unique_ptr<QAxObject> app_;
    std::unique_ptr<QAxObject> workbook_;
    std::unique_ptr<QAxObject> sheets_;
    std::unique_ptr<QAxObject> sheet_;
    int sheetCount_ = 0;
    int rows_ = 0;
    int nextRow_ = 2;
};

} // namespace

std::unique_ptr<TableWriter> makeAutomationWriter()
{
    auto application = std::make_unique<QAxObject>();
    if (!application->setControl(QStringLiteral("Excel.Application")))
        return nullptr;
    return std::make_unique<AutomationTableWriter>(std::move(application));
}

#include "tableexport.h"

#include "cellrange.h"
#include "celltext.h"
#include "datetimetext.h"

#include <QAbstractItemModel>
#include <QDir>

namespace {

const char kServer[] = "Excel.Application";
// The spreadsheet application's normal workbook format.
constexpr int kWorkbookFormat = -4143;
constexpr int kProgressStep = 1024;

void call(AutomationObject *object, const char *member, const QVariantList &args = QVariantList())
{
    if (object)
        object->dynamicCall(QLatin1String(member), args);
}

AutomationObject *sub(AutomationObject *object, const char *member, const QVariantList &args = QVariantList())
{
    return object ? object->querySubObject(QLatin1String(member), args) : nullptr;
}

// Where the rows of the table go and what was done to fit them in.
struct SheetFill
{
    const QAbstractItemModel &model;
    int rows;    // rows of the table as the export began
    int columns;
    const ExportProgress &progress;
    int collected = 0;
    WorkbookExportSummary summary;
};

// A cell value as the workbook can hold it.
QVariant cellValue(const QVariant &value, WorkbookExportSummary *summary)
{
    if (value.userType() != QMetaType::QString)
        return value;
    int change = CellTextUnchanged;
    const QString text = workbookCellText(value.toString(), &change);
    if (change == CellTextUnchanged)
        return value;
    if (change & CellTextCut)
        ++summary->cutTexts;
    if (change & CellTextReplaced)
        ++summary->replacedTexts;
    return text;
}

// Writes the header and the table rows first to first + count - 1 to one
// worksheet. False when rows were to be written but the worksheet or its
// range was not delivered, or the range refused them.
bool fillSheet(AutomationObject *sheet, const QStringList &headers, int first, int count, SheetFill *fill)
{
    for (int k = 0; k < headers.size(); ++k) {
        AutomationObject *cell = sub(sheet, "Cells(int,int)", { 1, k + 1 });
        call(cell, "Value", { headers.at(k) });
    }

    const QString lastRow = QString::number(count + 1);
    const QString lastColumn = columnLetters(fill->columns);

    AutomationObject *timeRange = sub(sheet, "Range(const QString&)",
                                      { QStringLiteral("B2:%1%2").arg(QLatin1Char('B')).arg(lastRow) });
    call(timeRange, "SetNumberFormat(const QString&)", { DateTimeText::dateTimePattern() });
    AutomationObject *textRange = sub(sheet, "Range(const QString&)",
                                      { QStringLiteral("C2:%1%2").arg(lastColumn, lastRow) });
    call(textRange, "SetNumberFormat(const QString&)", { QStringLiteral("@") });
    AutomationObject *dataRange = sub(sheet, "Range(const QString&)",
                                      { QStringLiteral("A2:%1%2").arg(lastColumn, lastRow) });

    // Rows that arrive while the export runs are left out: the block fills
    // exactly the range taken above.
    const QAbstractItemModel &model = fill->model;
    QVariantList block;
    block.reserve(count);
    for (int row = first; row < model.rowCount() && row < first + count; ++row) {
        QVariantList cells;
        cells.reserve(model.columnCount());
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(cellValue(model.data(model.index(row, column), Qt::DisplayRole), &fill->summary));
        block.append(QVariant(cells));
        ++fill->collected;
        if (fill->progress && fill->collected % kProgressStep == 0)
            fill->progress(ExportStage::Collecting, fill->collected, fill->rows);
    }
    const bool written = dataRange && dataRange->setProperty(QStringLiteral("Value"), QVariant(block));
    return written || count == 0;
}

} // namespace

QStringList resistanceExportHeaders()
{
    return { QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"),
             QStringLiteral("Unit"), QStringLiteral("Voltage"), QStringLiteral("Type") };
}

QStringList voltageExportHeaders()
{
    return { QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"), QStringLiteral("Unit") };
}

ExportResult exportTableToWorkbook(const QAbstractItemModel &model, const QStringList &headers,
                                   const QString &fileName, const AutomationFactory &factory,
                                   const ExportProgress &progress, int rowsPerSheet, WorkbookExportSummary *summary)
{
    std::unique_ptr<AutomationObject> application = factory ? factory() : nullptr;
    if (!application || !application->setControl(QLatin1String(kServer)))
        return ExportResult::ServerUnavailable;

    SheetFill fill { model, model.rowCount(), model.columnCount(), progress, 0, WorkbookExportSummary() };
    const int perSheet = qBound(1, rowsPerSheet, kMaxSheetRows - 1);
    const int sheetCount = fill.rows == 0 ? 1 : int((qint64(fill.rows) + perSheet - 1) / perSheet);
    if (sheetCount > kMaxWorkbookSheets) {
        call(application.get(), "Quit(void)");
        return ExportResult::SaveFailed;
    }

    call(application.get(), "SetVisible(bool)", { false });
    application->setProperty(QStringLiteral("DisplayAlerts"), false);

    AutomationObject *workbooks = sub(application.get(), "Workbooks");
    if (sheetCount == 1) {
        call(workbooks, "Add");
    } else {
        // A new workbook comes with as many sheets as the application's
        // setting says; the setting is the user's and is put back at once.
        const QVariant usual = application->dynamicCall(QStringLiteral("SheetsInNewWorkbook"));
        application->setProperty(QStringLiteral("SheetsInNewWorkbook"), sheetCount);
        call(workbooks, "Add");
        if (usual.isValid())
            application->setProperty(QStringLiteral("SheetsInNewWorkbook"), usual);
    }
    AutomationObject *workbook = sub(application.get(), "ActiveWorkBook");
    AutomationObject *sheets = sub(workbook, "Sheets");

    bool complete = true;
    for (int s = 0; s < sheetCount; ++s) {
        const int first = s * perSheet;
        const int count = qMin(perSheet, fill.rows - first);
        AutomationObject *sheet = sub(sheets, "Item(int)", { s + 1 });
        if (!fillSheet(sheet, headers, first, count, &fill))
            complete = false;
    }
    fill.summary.sheets = sheetCount;

    if (progress)
        progress(ExportStage::Saving, fill.rows, fill.rows);
    // A workbook that lacks rows is not saved: the earlier file stays.
    QVariant saved;
    if (workbook && complete) {
        saved = workbook->dynamicCall(QStringLiteral("SaveAs(const QString &,int,QString,QString,bool,bool)"),
                                      { QDir::toNativeSeparators(fileName), kWorkbookFormat, QString(""),
                                        QString(""), false, false });
    }
    const bool success = saved.isValid() && saved.toBool();

    call(workbook, "Close(Boolean)", { false });
    call(application.get(), "Quit(void)");
    application.reset();

    if (summary)
        *summary = fill.summary;
    return success ? ExportResult::Saved : ExportResult::SaveFailed;
}

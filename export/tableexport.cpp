#include "tableexport.h"

#include "cellrange.h"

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
                                   const ExportProgress &progress)
{
    std::unique_ptr<AutomationObject> application = factory ? factory() : nullptr;
    if (!application || !application->setControl(QLatin1String(kServer)))
        return ExportResult::ServerUnavailable;

    call(application.get(), "SetVisible(bool)", { false });
    application->setProperty(QStringLiteral("DisplayAlerts"), false);

    AutomationObject *workbooks = sub(application.get(), "Workbooks");
    call(workbooks, "Add");
    AutomationObject *workbook = sub(application.get(), "ActiveWorkBook");
    AutomationObject *sheets = sub(workbook, "Sheets");
    AutomationObject *sheet = sub(sheets, "Item(int)", { 1 });

    for (int k = 0; k < headers.size(); ++k) {
        AutomationObject *cell = sub(sheet, "Cells(int,int)", { 1, k + 1 });
        call(cell, "Value", { headers.at(k) });
    }

    const int rows = model.rowCount();
    const QString lastRow = QString::number(rows + 1);
    const QString lastColumn = columnLetters(model.columnCount());

    AutomationObject *timeRange = sub(sheet, "Range(const QString&)",
                                      { QStringLiteral("B2:%1%2").arg(QLatin1Char('B')).arg(lastRow) });
    call(timeRange, "SetNumberFormat(const QString&)", { QStringLiteral("yyyy-MM-dd hh:mm:ss") });
    AutomationObject *textRange = sub(sheet, "Range(const QString&)",
                                      { QStringLiteral("C2:%1%2").arg(lastColumn, lastRow) });
    call(textRange, "SetNumberFormat(const QString&)", { QStringLiteral("@") });
    AutomationObject *dataRange = sub(sheet, "Range(const QString&)",
                                      { QStringLiteral("A2:%1%2").arg(lastColumn, lastRow) });

    // Rows that arrive while the export runs are left out: the block fills
    // exactly the range taken above.
    QVariantList block;
    block.reserve(rows);
    for (int row = 0; row < model.rowCount() && row < rows; ++row) {
        QVariantList cells;
        cells.reserve(model.columnCount());
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(model.data(model.index(row, column), Qt::DisplayRole));
        block.append(QVariant(cells));
        if (progress && (row + 1) % kProgressStep == 0)
            progress(ExportStage::Collecting, row + 1, rows);
    }
    if (dataRange)
        dataRange->setProperty(QStringLiteral("Value"), QVariant(block));
    block.clear();

    if (progress)
        progress(ExportStage::Saving, rows, rows);
    QVariant saved;
    if (workbook) {
        saved = workbook->dynamicCall(QStringLiteral("SaveAs(const QString &,int,QString,QString,bool,bool)"),
                                      { QDir::toNativeSeparators(fileName), kWorkbookFormat, QString(""),
                                        QString(""), false, false });
    }
    const bool success = saved.isValid() && saved.toBool();

    call(workbook, "Close(Boolean)", { false });
    call(application.get(), "Quit(void)");
    application.reset();

    return success ? ExportResult::Saved : ExportResult::SaveFailed;
}

#include "exportflow.h"

#include "celltext.h"
#include "savefiledialog.h"
#include "tableexport.h"
#include "widget.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

using WriterFactory = std::function<std::unique_ptr<TableWriter>(ExportFileKind)>;

WriterFactory &installedFactory()
{
    static WriterFactory factory;
    return factory;
}

// Tables from this size on may take long enough to show their progress.
constexpr int kProgressRows = 2000;
constexpr int kProgressDelayMs = 500;
// Saving a workbook takes about twice as long as writing its rows; a CSV file
// is saved in a moment.
constexpr int kWorkbookSaveToWriteRatio = 2;

} // namespace

ExportFileChoice chooseExportFile(QWidget *parent)
{
    const SaveFileAnswer answer = askSaveFileName(parent, Widget::tr("Export the datas to a excel file."),
                                                  exportNameFilters(), &withExportSuffix);
    const ExportFileChoice choice = exportFileChoice(answer.fileName, answer.nameFilter);
    // The suffix was added after a platform dialog closed: it has not asked
    // about the file of the completed name.
    if (choice.askBeforeReplacing && !confirmReplace(parent, choice.fileName))
        return ExportFileChoice();
    return choice;
}

namespace {

// What the workbook holds otherwise than the table shows it, for the message
// after a save; empty when nothing.
QString summaryText(const ExportSummary &summary)
{
    QStringList lines;
    if (summary.sheets > 1) {
        lines << Widget::tr("The table has more rows than a worksheet holds: they fill %1 worksheets of the "
                            "workbook, each beginning with the header row.")
                     .arg(summary.sheets);
    }
    if (summary.cutTexts > 0) {
        lines << Widget::tr("Texts cut to the %1 characters that a cell holds (they end in \"%2\"): %3.")
                     .arg(kMaxCellTextLength)
                     .arg(kCellTextCutMark)
                     .arg(summary.cutTexts);
    }
    if (summary.replacedTexts > 0) {
        lines << Widget::tr("Texts with characters that a workbook cannot hold (shown as \"%1\"): %2.")
                     .arg(QChar(QChar::ReplacementCharacter))
                     .arg(summary.replacedTexts);
    }
    return lines.join(QLatin1Char('\n'));
}

// Shows how far a long export has come, once it has run for a moment.
class ExportProgressView
{
public:
    ExportProgressView(QWidget *parent, int rows, int saveToWriteRatio)
        : parent_(parent)
        , rows_(rows)
        , saveToWriteRatio_(saveToWriteRatio)
    {
        clock_.start();
    }

    ExportProgress callback()
    {
        if (rows_ < kProgressRows)
            return ExportProgress();
        return [this](ExportStage stage, int done, int total) { update(stage, done, total); };
    }

private:
    void update(ExportStage stage, int done, int total)
    {
        if (!dialog_) {
            dialog_ = std::make_unique<QProgressDialog>(Widget::tr("Exporting the datas..."), QString(), 0,
                                                        total + 1, parent_);
            dialog_->setWindowModality(Qt::WindowModal);
            dialog_->setMinimumDuration(kProgressDelayMs);
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
        }
        if (stage == ExportStage::Saving) {
            dialog_->setLabelText(Widget::tr("Saving the file..."));
            // Nothing reports progress while the file is written: show the
            // dialog now if the whole export will outlast the delay.
            if (!dialog_->isVisible() && clock_.elapsed() * (1 + saveToWriteRatio_) >= kProgressDelayMs)
                dialog_->show();
        }
        dialog_->setValue(done);
    }

    QWidget *parent_;
    int rows_;
    int saveToWriteRatio_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace

std::unique_ptr<TableWriter> makeTableWriter(ExportFileKind kind)
{
    if (const WriterFactory &factory = installedFactory())
        return factory(kind);
    if (kind == ExportFileKind::Csv)
        return makeCsvWriter();
#ifdef Q_OS_WIN
    return makeAutomationWriter();
#else
    return makeXlsxWriter();
#endif
}

void setTableWriterFactory(WriterFactory factory)
{
    installedFactory() = std::move(factory);
}

void exportModel(QWidget *window, const QAbstractItemModel &model, const QStringList &headers,
                 const ExportFileChoice &target)
{
    ExportResult result;
    ExportSummary summary;
    {
        // The writer (on Windows the spreadsheet application) is gone before the message shows.
        ExportProgressView progress(window, model.rowCount(),
                                    target.kind == ExportFileKind::Csv ? 0 : kWorkbookSaveToWriteRatio);
        const std::unique_ptr<TableWriter> writer = makeTableWriter(target.kind);
        result = exportTable(writer.get(), model, headers, target.fileName, progress.callback(), &summary);
    }

    QString text;
    switch (result) {
    case ExportResult::Saved:
        text = Widget::tr("The datas is exported successfully.");
        break;
    case ExportResult::SaveFailed:
        text = Widget::tr("The datas is exported failed.");
        break;
    case ExportResult::ServerUnavailable:
        text = Widget::tr("The datas is exported failed, your computer may not have installed excel.");
        break;
    }
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, window);
    if (result == ExportResult::Saved)
        box.setInformativeText(summaryText(summary));
    box.exec();
}


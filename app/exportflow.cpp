#include "exportflow.h"

#include "automation.h"
#include "celltext.h"
#include "csvfile.h"
#include "savefiledialog.h"
#include "tableexport.h"
#include "widget.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>

#include <memory>

namespace {

// Tables from this size on may take long enough to show their progress.
constexpr int kProgressRows = 2000;
constexpr int kProgressDelayMs = 500;
// Writing a workbook takes about five times as long as reading its rows.
constexpr int kSaveToCollectRatio = 5;

ExportFileChoice chooseTarget(QWidget *parent)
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

// What the workbook holds otherwise than the table shows it, for the message
// after a save; empty when nothing.
QString summaryText(const WorkbookExportSummary &summary)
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
    ExportProgressView(QWidget *parent, int rows)
        : parent_(parent)
        , rows_(rows)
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
            if (!dialog_->isVisible() && clock_.elapsed() * (1 + kSaveToCollectRatio) >= kProgressDelayMs)
                dialog_->show();
        }
        dialog_->setValue(done);
    }

    QWidget *parent_;
    int rows_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace

ExportFileChoice chooseExportFile(QWidget *parent)
{
    return chooseTarget(parent);
}

void exportModel(QWidget *window, const QAbstractItemModel &model, const QStringList &headers,
                 const ExportFileChoice &target)
{
    ExportResult result;
    WorkbookExportSummary summary;
    {
        ExportProgressView progress(window, model.rowCount());
        if (target.kind == ExportFileKind::Csv) {
            result = writeCsvFile(model, headers, target.fileName, progress.callback()) ? ExportResult::Saved
                                                                                         : ExportResult::SaveFailed;
        } else {
            result = exportTableToWorkbook(model, headers, target.fileName, &createAutomationObject,
                                           progress.callback(), kWorkbookRowsPerSheet, &summary);
        }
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


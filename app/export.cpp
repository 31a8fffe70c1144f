#include "widget.h"
#include "ui_widget.h"

#include "automation.h"
#include "csvfile.h"
#include "datamodel.h"
#include "datamodelvolt.h"
#include "tableexport.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

#include <memory>

namespace {

// Tables from this size on may take long enough to show their progress.
constexpr int kProgressRows = 2000;
constexpr int kProgressDelayMs = 500;
// Writing a workbook takes about five times as long as reading its rows.
constexpr int kSaveToCollectRatio = 5;

enum class FileKind { Workbook, Csv };

struct ExportTarget
{
    QString fileName;
    FileKind kind = FileKind::Workbook;
};

#ifndef Q_OS_WIN
struct FileFormat
{
    const char *filter;
    const char *suffix;
    FileKind kind;
};

const FileFormat kFormats[] = {
    { "Excel File(*.xlsx)", "xlsx", FileKind::Workbook },
    { "CSV File(*.csv)", "csv", FileKind::Csv },
};

const FileFormat *formatOfSuffix(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    for (const FileFormat &f : kFormats) {
        if (suffix.compare(QLatin1String(f.suffix), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const FileFormat &formatOfFilter(const QString &filter)
{
    for (const FileFormat &f : kFormats) {
        if (filter == QLatin1String(f.filter))
            return f;
    }
    return kFormats[0];
}

// A name that does not end in one of the offered suffixes gets the suffix of
// the chosen filter, so that the file's name tells its format.
QString withSuffix(const QString &fileName, const FileFormat &format)
{
    if (formatOfSuffix(fileName))
        return fileName;
    QString name = fileName;
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name + QLatin1Char('.') + QLatin1String(format.suffix);
}

// Settles the suffix before the dialog accepts the name, so that its question
// before replacing a file asks about the file that will be written.
class ExportFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QFileInfo info(files.first());
            if (!info.fileName().isEmpty() && !info.isDir()) {
                const QString name = withSuffix(files.first(), formatOfFilter(selectedNameFilter()));
                if (name != files.first())
                    selectFile(name);
            }
        }
        QFileDialog::accept();
    }
};
#endif

ExportTarget chooseTarget(QWidget *parent)
{
    const QString caption = Widget::tr("Export the datas to a excel file.");
    ExportTarget target;
#ifdef Q_OS_WIN
    target.fileName = QFileDialog::getSaveFileName(parent, caption, QString(), QStringLiteral("Excel File(*.xls)"));
#else
    QStringList filters;
    for (const FileFormat &f : kFormats)
        filters << QLatin1String(f.filter);
    ExportFileDialog dialog(parent, caption, QString());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return target;
    const QString chosen = dialog.selectedFiles().first();
    if (chosen.isEmpty())
        return target;
    const FileFormat &filterFormat = formatOfFilter(dialog.selectedNameFilter());
    target.fileName = withSuffix(chosen, filterFormat);
    const FileFormat *format = formatOfSuffix(target.fileName);
    target.kind = format ? format->kind : filterFormat.kind;
#endif
    return target;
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

void exportTable(Widget *window, const QAbstractItemModel *model, const QStringList &headers)
{
    const ExportTarget target = chooseTarget(window);
    if (target.fileName.isEmpty() || !model)
        return;

    ExportResult result;
    {
        ExportProgressView progress(window, model->rowCount());
        if (target.kind == FileKind::Csv) {
            result = writeCsvFile(*model, headers, target.fileName, progress.callback()) ? ExportResult::Saved
                                                                                         : ExportResult::SaveFailed;
        } else {
            result = exportTableToWorkbook(*model, headers, target.fileName, &createAutomationObject,
                                           progress.callback());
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
    QMessageBox::information(window, QString(), text, QMessageBox::Ok);
}

} // namespace

void Widget::on_actionExport_triggered()
{
    if (ui->stackedWgtTable->currentIndex() == 0)
        exportResistanceTable();
    else
        exportVoltageTable();
}

void Widget::exportResistanceTable()
{
    exportTable(this, resModel, resistanceExportHeaders());
}

void Widget::exportVoltageTable()
{
    exportTable(this, voltModel, voltageExportHeaders());
}

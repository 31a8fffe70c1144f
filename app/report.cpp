#include "widget.h"
#include "ui_widget.h"

#include "datamodel.h"
#include "datamodelvolt.h"
#include "reportdetailsfile.h"
#include "reportdialog.h"
#include "reportinput.h"
#include "reportjob.h"
#include "savefiledialog.h"
#include "settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

namespace {

// `fileName` ending in .pdf: the suffix appended unless it is there, dots at
// the end dropped first.
QString withPdfSuffix(const QString &fileName)
{
    if (QFileInfo(fileName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return fileName;
    QString name = fileName;
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name + QStringLiteral(".pdf");
}

// The PDF file to write the report to; empty when the user cancelled.
QString chooseReportFile(QWidget *parent)
{
    const SaveFileAnswer answer =
        askSaveFileName(parent, Widget::tr("Save the test report"), { QStringLiteral("PDF File(*.pdf)") },
                        [](const QString &name, const QString &) { return withPdfSuffix(name); });
    if (answer.fileName.isEmpty() || QFileInfo(answer.fileName).fileName().isEmpty())
        return QString();
    const QString path = withPdfSuffix(answer.fileName);
    // The suffix was added after a platform dialog closed: it has not asked
    // about the file of the completed name.
    if (path != answer.fileName) {
        const QFileInfo completed(path);
        if ((completed.exists() || completed.isSymLink()) && !confirmReplace(parent, path))
            return QString();
    }
    return path;
}

// Keeps the details for the next report; a sentence for the user when they
// could not be kept, empty otherwise.
QString keepDetails(const ReportDetails &details)
{
    const QString path = ReportDetailsFile::pathBeside(settingsFilePath());
    switch (ReportDetailsFile::save(path, details)) {
    case SettingsStorage::SaveResult::Saved:
        return QString();
    case SettingsStorage::SaveResult::NotAFile:
        return Widget::tr("The details could not be kept for the next report: %1 is not a regular file.")
            .arg(QDir::toNativeSeparators(path));
    case SettingsStorage::SaveResult::CannotOpen:
    case SettingsStorage::SaveResult::CannotWrite:
        break;
    }
    return Widget::tr("The details could not be kept for the next report: %1 could not be written.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

void Widget::on_actionReport_triggered()
{
    const bool voltage = ui->stackedWgtTable->currentIndex() != 0;
    const RecordTableModel *table = voltage ? static_cast<RecordTableModel *>(voltModel) : resModel;
    if (!table || !hasLiveRows(*table)) {
        statusBar()->showMessage(tr("There is nothing to report: the table on show holds no live readings."));
        return;
    }

    ReportDetails details;
    ReportDetailsFile::load(ReportDetailsFile::pathBeside(settingsFilePath()), &details);
    ReportDialog dialog(this);
    dialog.setDetails(details);
    if (dialog.exec() != QDialog::Accepted)
        return;
    details = dialog.details();
    const QString detailsProblem = keepDetails(details);

    const QString path = chooseReportFile(this);
    if (path.isEmpty())
        return;

    // The rows as they are now, copied for the writer's thread: readings
    // that come in meanwhile are not part of this report.
    const ReportInput input = makeReportInput(*table, voltage ? DmmData::Voltage : DmmData::Resistance, details);
    auto *job = new ReportJob(
        [input, path](const TestReport::Progress &progress, QString *error) {
            return TestReport::write(input, path, error, progress);
        },
        tr("Writing the test report..."), this);
    ui->actionReport->setEnabled(false);
    connect(job, &ReportJob::finished, this,
            [this, job, path, detailsProblem](ReportJob::Outcome outcome, const QString &error) {
                job->deleteLater();
                ui->actionReport->setEnabled(true);
                const QString file = QDir::toNativeSeparators(path);
                QString text;
                switch (outcome) {
                case ReportJob::Outcome::Written:
                    text = tr("The test report was written to %1.").arg(file);
                    break;
                case ReportJob::Outcome::Cancelled:
                    text = tr("The test report was cancelled: %1 was not written.").arg(file);
                    break;
                case ReportJob::Outcome::Failed:
                    QMessageBox::warning(this, QString(),
                                         error.isEmpty()
                                             ? tr("The test report could not be written to %1.").arg(file)
                                             : tr("The test report could not be written to %1:\n%2").arg(file, error),
                                         QMessageBox::Ok);
                    break;
                }
                if (!detailsProblem.isEmpty())
                    text = text.isEmpty() ? detailsProblem : text + QLatin1Char(' ') + detailsProblem;
                if (!text.isEmpty())
                    statusBar()->showMessage(text);
            });
    job->start();
}

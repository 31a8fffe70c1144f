/*
 * Sets up the two chart widgets and saves the one on show as a JPEG image. Setup also puts them in
 * resChart and voltChart, which clearRecords() tests for null before it empties them. Saving asks
 * for a name, completes its suffix, confirms a replacement where the dialog could not, and reports
 * the outcome in a message box.
 */
#include "widget.h"
#include "ui_widget.h"

#include "dmmchart.h"
#include "imagefilename.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

void Widget::setupCharts()
{
    const int frameStyle = QFrame::StyledPanel | QFrame::Plain;

    ui->chart->setLeftMargin(70);
    ui->chart->setBottomMargin(50);
    ui->chart->setYAxisTitle(tr("Value(M)"));
    ui->chart->setXAxisTitle(tr("Time"));
    ui->chart->setFrameStyle(frameStyle);
    ui->chart->setYLabelDecimals(2);

    ui->chartVolt->setLeftMargin(70);
    ui->chartVolt->setBottomMargin(50);
    ui->chartVolt->setYAxisTitle(tr("Value(V)"));
    ui->chartVolt->setXAxisTitle(tr("Time"));
    ui->chartVolt->setFrameStyle(frameStyle);
    ui->chartVolt->setYLabelDecimals(2);

    resChart = ui->chart;
    voltChart = ui->chartVolt;
}

void Widget::on_actionSaveImage_triggered()
{
    // The dialog itself appends the suffix to a plain name (and asks before
    // replacing a file of the completed name); a platform dialog that does
    // not is covered below.
    QFileDialog dialog(this, tr("Export the chart to a JPEG file."), QString(), QStringLiteral("JPEG File(*.jpg)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return;

    const QString fileName = ImageFileName::withImageSuffix(chosen);
    // The dialog can only have asked about the name it returned, so a changed name that is already
    // taken needs a question of its own. No is the default button: pressing Enter keeps the
    // existing file.
    if (fileName != chosen && QFileInfo::exists(fileName)) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, QString(), tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(fileName).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }

    // The page index is the one slotDmmDisplay() sets, 0 for resistance, so the image shows the
    // chart in view.
    DMMChart *chart = ui->stackedWgtChart->currentIndex() == 0 ? ui->chart : ui->chartVolt;
    QString reason;
    if (chart->saveImage(fileName, &reason)) {
        QMessageBox::information(this, QString(), tr("The chart is exported successfully."));
        return;
    }
    QMessageBox::warning(this, QString(),
                         tr("The chart was not saved to %1.\n%2\nAny earlier file of that name is left as it was.")
                             .arg(QDir::toNativeSeparators(fileName), reason));
}

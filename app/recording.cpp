#include "widget.h"
#include "ui_widget.h"

#include "chartpoint.h"
#include "datamodel.h"
#include "datamodelvolt.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "idmm.h"
#include "imydmm.h"
#include "readingtext.h"

namespace {

// Whether a live reading becomes a row of a table that holds `rows` rows.
// The options are asked anew for every reading, and only as far as the
// decision needs them: infinite, then samplePoints, then skipRepeat.
bool keepLiveReading(IMyDmm *options, int rows, const QString &text, const QString &lastRecordedText)
{
    if (!options)
        return false;
    if (!options->infinite() && rows >= options->samplePoints())
        return false;
    if (options->skipRepeat() && text == lastRecordedText)
        return false;
    return true;
}

void plot(DMMChart *chart, double value, const QDateTime &time, const QString &label)
{
    if (chart)
        chart->appendPoint(new ChartPoint(value, time, QVariant(label)), 0);
}

} // namespace

void Widget::recordLiveReading(DmmData *data)
{
    const bool voltage = data->readingKind() == 1;
    const int rows = voltage ? voltModel->rowCount() : resModel->rowCount();
    if (!keepLiveReading(myDmm, rows, data->valueText(), lastRecordedText)) {
        delete data;
        return;
    }

    lastRecordedText = data->valueText();
    if (voltage) {
        const double value = data->numericValue();
        const QDateTime time = data->timeStamp();
        const QString label = ReadingText::voltageLabel(*data);
        voltModel->appendRecord(data);
        ui->tvVolt->scrollToBottom();
        plot(voltChart, value, time, label);
    } else {
        const double ohms = ReadingText::resistanceOhms(*data);
        const QDateTime time = data->timeStamp();
        const QString label = ReadingText::resistanceLabel(*data);
        resModel->appendRecord(data);
        ui->tv->scrollToBottom();
        plot(resChart, ohms, time, label);
    }
}

void Widget::recordStoredReading(DmmData *data)
{
    const double ohms = ReadingText::resistanceOhms(*data);
    const QDateTime time = data->meterTime();
    const QString label = ReadingText::resistanceLabel(*data);
    resModel->appendRecord(data);
    ui->tv->scrollToBottom();
    plot(resChart, ohms, time, label);
}

void Widget::on_actionStart_triggered()
{
    recording = true;
    ui->actionStart->setEnabled(false);
    ui->actionStop->setEnabled(recording);
}

void Widget::on_actionStop_triggered()
{
    recording = false;
    ui->actionStart->setEnabled(dmm && dmm->isOpen());
    ui->actionStop->setEnabled(recording);
}

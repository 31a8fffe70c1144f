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

#include <QLabel>

namespace {

enum class Decision { Record, TableFull, Repeat };

// A live reading that carries the loadInfo flag, and not storeInfo, is the
// meter showing a record recalled from its memory: not a measurement. It is
// shown, never recorded; the stored records come through their own path.
bool isRecalledRecord(const DmmData &data)
{
    return data.loadInfo().first && !data.storeInfo().first;
}

// Whether a live reading becomes a row of a table that holds `rows` rows.
// The options are asked anew for every reading, and only as far as the
// decision needs them: infinite, then samplePoints, then skipRepeat. A
// reading turned away for the limit leaves the limit in `limit`.
Decision decideLiveReading(IMyDmm *options, int rows, const QString &text, const QString &lastRecordedText,
                           int *limit)
{
    if (!options->infinite()) {
        *limit = options->samplePoints();
        if (rows >= *limit)
            return Decision::TableFull;
    }
    if (options->skipRepeat() && text == lastRecordedText)
        return Decision::Repeat;
    return Decision::Record;
}

void plot(DMMChart *chart, double value, const QDateTime &time, const QString &label)
{
    if (chart)
        chart->appendPoint(new ChartPoint(value, time, QVariant(label)), 0);
}

} // namespace

void Widget::recordLiveReading(DmmData *data)
{
    if (!myDmm || isRecalledRecord(*data)) {
        delete data;
        return;
    }

    const bool voltage = data->readingKind() == 1;
    const int table = voltage ? 1 : 0;
    const int rows = voltage ? voltModel->rowCount() : resModel->rowCount();
    int limit = 0;
    const Decision decision = decideLiveReading(myDmm, rows, data->valueText(), lastRecordedText, &limit);
    const bool full = decision == Decision::TableFull;
    if (full != tableFull[table] || (full && limit != tableFullAt[table])) {
        tableFull[table] = full;
        tableFullAt[table] = limit;
        showTableFull();
    }
    if (decision != Decision::Record) {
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

void Widget::recheckTableRoom()
{
    if (!myDmm || (!tableFull[0] && !tableFull[1]))
        return;
    const bool infinite = myDmm->infinite();
    const int limit = infinite ? 0 : myDmm->samplePoints();
    for (int table : {0, 1}) {
        if (!tableFull[table])
            continue;
        const int rows = table == 1 ? voltModel->rowCount() : resModel->rowCount();
        tableFull[table] = !infinite && rows >= limit;
        tableFullAt[table] = limit;
    }
    showTableFull();
}

void Widget::showTableFull()
{
    const QString advice = tr("Raise Sample points or set Infinite in Options, or Delete the table.");
    QString text;
    if (tableFull[0] && tableFull[1])
        text = tr("Both tables full: readings are shown but not recorded.");
    else if (tableFull[0])
        text = tr("Resistance table full (Sample points: %1): readings are shown but not recorded.")
                   .arg(tableFullAt[0]);
    else if (tableFull[1])
        text = tr("Voltage table full (Sample points: %1): readings are shown but not recorded.")
                   .arg(tableFullAt[1]);
    if (!text.isEmpty())
        text += QLatin1Char(' ') + advice;
    tableFullLabel->setText(text);
    tableFullLabel->setVisible(!text.isEmpty());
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

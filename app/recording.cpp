/*
 * Connects the window with its recorder: readings are passed on to it, and what it recorded is
 * drawn in the matching table and chart. Table 0 is resistance and table 1 voltage. Start and Stop
 * only flip the `recording` flag and the two actions that mirror it.
 */
#include "widget.h"
#include "ui_widget.h"

#include "chartpoint.h"
#include "datamodel.h"
#include "datamodelvolt.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "idmm.h"
#include "imydmm.h"
#include "recorder.h"

#include <QLabel>

void Widget::recordLiveReading(DmmData *data)
{
    recorder->takeLiveReading(data);
}

void Widget::recordStoredReading(DmmData *data)
{
    recorder->takeStoredReading(data);
}

void Widget::recheckTableRoom()
{
    recorder->recheckRoom();
}

void Widget::plotRecorded(int table, double value, const QDateTime &time, const QString &label)
{
    QTableView *view = table == Recorder::Voltage ? ui->tvVolt : ui->tv;
    view->scrollToBottom();
    // A chart may be absent; the point is then not even created, while the table still scrolls to
    // its newest row.
    DMMChart *chart = table == Recorder::Voltage ? voltChart : resChart;
    if (chart)
        chart->appendPoint(new ChartPoint(value, time, QVariant(label)), 0);
}

void Widget::showTableFull()
{
    const QString advice = tr("Raise Sample points or set Infinite in Options, or Delete the table.");
    QString text;
    const bool tableFull[2] = {recorder->isFull(0), recorder->isFull(1)};
    if (tableFull[0] && tableFull[1])
        text = tr("Both tables full: readings are shown but not recorded.");
    else if (tableFull[0])
        text = tr("Resistance table full (Sample points: %1): readings are shown but not recorded.")
                   .arg(recorder->fullAt(0));
    else if (tableFull[1])
        text = tr("Voltage table full (Sample points: %1): readings are shown but not recorded.")
                   .arg(recorder->fullAt(1));
    // The text is empty while neither table is full, and that also hides the label, so the same
    // call shows and withdraws the notice.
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
    // Start comes back only while the meter link is open.
    ui->actionStart->setEnabled(dmm && dmm->isOpen());
    ui->actionStop->setEnabled(recording);
}

/*
 * Shows each reading that arrives and hands it on for recording. slotDmmDisplay() turns the three
 * page stacks to the reading's kind, then sorts by kind and origin: live values go to the display,
 * the link watch and the recording, stored ones to the recording alone. updateDisplay() fills the
 * labels and the parameter table that setupParamTable() must have built before. showLinkState()
 * greys the same display when the link watch calls its values stale.
 */
#include "widget.h"
#include "ui_widget.h"

#include "dmmdata.h"
#include "linkwatch.h"
#include "readingtext.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QTableWidgetItem>

namespace {

// The values are row and column indexes of the parameter table, and the last one of each enum is
// its size. The captions in setupParamTable() are listed in the same order, so a new row needs a
// caption at the same place.
enum ParamRow { TimingRow, CompareRow, AbsorptionRow, PolarizationRow, ParamRowCount };
enum ParamColumn { CaptionColumn, ValueColumn, ResultColumn, ParamColumnCount };

} // namespace

// Fills every cell with an item once. updateDisplay() uses the items of the value column and the
// compare result without a null check, so this has to run before the first reading.
void Widget::setupParamTable()
{
    QTableWidget *table = ui->twParam;
    table->setRowCount(ParamRowCount);
    table->setColumnCount(ParamColumnCount);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setSectionsClickable(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setFocusPolicy(Qt::NoFocus);
    table->setFrameShape(QFrame::NoFrame);

    const QStringList captions = {tr("Timing"), tr("Compare"), tr("AbsorptionRatio"), tr("Polarization")};
    const Qt::Alignment alignment = Qt::AlignRight | Qt::AlignBottom;
    for (int row = 0; row < captions.size(); ++row) {
        auto *caption = new QTableWidgetItem(QStringLiteral("%1: ").arg(captions.at(row)));
        caption->setTextAlignment(alignment);
        table->setItem(row, CaptionColumn, caption);
        // Both cells start empty and bold; later only their text changes, so font and alignment
        // stay.
        for (int column : {ValueColumn, ResultColumn}) {
            auto *item = new QTableWidgetItem(QString());
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            item->setTextAlignment(alignment);
            table->setItem(row, column, item);
        }
    }

    table->resizeColumnsToContents();
    table->resizeRowsToContents();
}

// Takes a reading from the meter. Each one that is not null is either passed to a recording
// function or deleted here, so the caller must not use it afterwards.
void Widget::slotDmmDisplay(DmmData *data)
{
    if (!data)
        return;

    const int page = data->readingKind() == DmmData::Voltage ? 1 : 0;
    ui->stackedWgtDisplay->setCurrentIndex(page);
    ui->stackedWgtTable->setCurrentIndex(page);
    ui->stackedWgtChart->setCurrentIndex(page);

    if (data->readingKind() == DmmData::Resistance && data->origin() == DmmData::Live) {
        // The display reads the values before the recording gets the pointer, so nothing here
        // touches the reading after it is handed over.
        updateDisplay(data);
        linkWatch->reading();
        recordLiveReading(data);
    } else if (data->readingKind() == DmmData::Resistance && data->origin() == DmmData::Stored) {
        // A stored reading is no sign of a live link and no present value: the display texts and
        // the link watch stay as they are, though the pages have turned.
        recordStoredReading(data);
    } else if (data->readingKind() == DmmData::Voltage) {
        // The origin is not looked at for voltages: each one is shown and recorded as live.
        updateDisplay(data);
        linkWatch->reading();
        recordLiveReading(data);
    } else {
        delete data;
    }
}

void Widget::updateDisplay(DmmData *data)
{
    // The voltage page has only a value and a unit. The resistance labels keep their last texts on
    // the other page.
    if (data->readingKind() == DmmData::Voltage) {
        ui->edtLCDVolt->setText(data->valueText());
        ui->lblVoltUnit->setText(ReadingText::voltageUnit(*data));
        return;
    }
    if (data->readingKind() != DmmData::Resistance)
        return;

    ui->lblH3->setText(ReadingText::nominalVoltage(data->nominalVoltage()));
    ui->lblH4->setText(ReadingText::outputVoltage(data->outputVoltage()));
    ui->edtLCD->setText(data->valueText());
    ui->lblUnit->setText(ReadingText::resistanceUnit(*data));
    ui->lblTestCurrent->setText(
        ReadingText::testCurrent(tr("Test Current"), data->testCurrent(), data->currentPrefix()));

    const DmmData::Info &store = data->storeInfo();
    const DmmData::Info &load = data->loadInfo();
    // The label is visible when either flag is set, and Store wins if both are. With neither, the
    // old text stays but is hidden.
    ui->lblStoreNum->setVisible(store.first || load.first);
    if (store.first)
        ui->lblStoreNum->setText(ReadingText::memorySlot(tr("Store"), ReadingText::slotNumber(store)));
    else if (load.first)
        ui->lblStoreNum->setText(ReadingText::memorySlot(tr("Load"), ReadingText::slotNumber(load)));

    ui->lblDatetime->setText(ReadingText::meterDateTime(data->meterTime()));

    QTableWidget *table = ui->twParam;
    const DmmData::Info &timing = data->timingInfo();
    // The flag only hides or shows the row; the text is written in both cases, so a row that
    // appears again is up to date.
    table->setRowHidden(TimingRow, !timing.first);
    table->item(TimingRow, ValueColumn)->setText(ReadingText::timer(timing));

    const DmmData::Info &compare = data->compareInfo();
    table->setRowHidden(CompareRow, !compare.first);
    table->item(CompareRow, ValueColumn)->setText(ReadingText::compareLimit(compare));
    // Starts empty, so a result other than the three named clears the Pass or Fail of the reading
    // before.
    QString result;
    switch (ReadingText::compareResult(compare)) {
    case DmmData::CompareInvalid:
        result = tr("Invalid");
        break;
    case DmmData::ComparePass:
        result = tr("Pass");
        break;
    case DmmData::CompareFail:
        result = tr("Fail");
        break;
    default:
        break;
    }
    table->item(CompareRow, ResultColumn)->setText(result);

    // A ratio of 0 counts as not measured and hides its row.
    table->setRowHidden(AbsorptionRow, data->absorptionRatio() == 0);
    table->item(AbsorptionRow, ValueColumn)->setText(ReadingText::ratio(data->absorptionRatio()));
    table->setRowHidden(PolarizationRow, data->polarizationIndex() == 0);
    table->item(PolarizationRow, ValueColumn)->setText(ReadingText::ratio(data->polarizationIndex()));

    // The table goes as a whole when all four rows are hidden. With only a compare limit set, it
    // shows just that row.
    table->setVisible(timing.first || compare.first || data->absorptionRatio() != 0
                      || data->polarizationIndex() != 0);
}

void Widget::showLinkState()
{
    // Grey texts on both pages while the values are not live; the explicit
    // colours go again with the next reading, so the form's own come back.
    QPalette palette;
    if (linkWatch->valuesStale()) {
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(role, QColor(Qt::gray));
    }
    ui->stackedWgtDisplay->setPalette(palette);
    ui->stackedWgtDisplay->setToolTip(linkWatch->valuesStale() ? tr("Not live: these are the last values received.")
                                                               : QString());

    // The text is empty in states other than Lost and Stale, which hides the label. The values may
    // still be grey then: a link opened again after a loss keeps them stale until its first
    // reading.
    const QString text = linkWatch->statusText();
    linkStateLabel->setText(text);
    linkStateLabel->setVisible(!text.isEmpty());
}

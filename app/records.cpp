#include "widget.h"
#include "ui_widget.h"

#include "datamodel.h"
#include "datamodelvolt.h"
#include "dmmchart.h"
#include "journalwriter.h"
#include "plaindigitsdelegate.h"

#include <QEvent>
#include <QHeaderView>
#include <QMessageBox>

namespace {

// The row header of a record view. The tables give their rows no header
// texts, so every section measures like an empty one: it is measured once,
// instead of the up to 200 sections that a header samples for its size each
// time a row is appended.
class BlankRowHeader : public QHeaderView
{
public:
    explicit BlankRowHeader(QWidget *parent)
        : QHeaderView(Qt::Vertical, parent)
    {
        // As the view's own row header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (!blankSection.isValid())
            blankSection = QHeaderView::sectionSizeFromContents(logicalIndex);
        return blankSection;
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            blankSection = QSize();
        QHeaderView::changeEvent(event);
    }

private:
    mutable QSize blankSection;
};

void setupRecordView(QTableView *view, QAbstractItemModel *model, std::initializer_list<int> columnWidths)
{
    view->setVerticalHeader(new BlankRowHeader(view));
    // Scrolling by pixels keeps appending a row as cheap at the ten
    // thousandth row as at the tenth: scrolling by rows has the row header
    // recount every row's position on each append.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setSectionsClickable(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setModel(model);
    view->setItemDelegateForColumn(0, new PlainDigitsDelegate(view));
    int column = 0;
    for (int width : columnWidths)
        view->setColumnWidth(column++, width);
}

// A row header keeps the storage of as many sections as its table ever had
// rows. Once the table is cleared, a new header gives that memory back.
void renewRowHeader(QTableView *view)
{
    view->setVerticalHeader(new BlankRowHeader(view));
}

} // namespace

void Widget::setupRecordViews()
{
    setupRecordView(ui->tv, resModel, {60, 135, 60, 40, 60, 43});
    setupRecordView(ui->tvVolt, voltModel, {60, 135, 60, 40});
}

void Widget::on_actionDelete_triggered()
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QString(), tr("Are you sure you want to delete this data?"), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    const int table = ui->stackedWgtTable->currentIndex() == 0 ? DmmData::Resistance : DmmData::Voltage;
    if (table == DmmData::Resistance) {
        resModel->clearRecords();
        renewRowHeader(ui->tv);
        if (resChart)
            resChart->clearPoints();
    } else {
        voltModel->clearRecords();
        renewRowHeader(ui->tvVolt);
        if (voltChart)
            voltChart->clearPoints();
    }
    // The journal keeps the rows, marked cleared; once both tables are
    // empty a new recording begins.
    if (journal) {
        journal->markCleared(table);
        if (resModel->rowCount() == 0 && voltModel->rowCount() == 0)
            journal->startSession();
    }
}

void Widget::renewRowHeaders()
{
    renewRowHeader(ui->tv);
    renewRowHeader(ui->tvVolt);
}

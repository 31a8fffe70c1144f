/*
 * Lists the journal's recordings and lets the user open, name, export or remove the selected one.
 * Journal work goes through the asynchronous reader: an action checks the selection, calls
 * setBusy() with a text, starts the job, and the job's callback calls setBusy() with an empty one
 * before it updates the model or reports a problem. Opening is left to the owner through
 * openRequested(). The selected summary is copied before a job starts, since the list and the
 * selection may change before the answer comes.
 */
#include "recordingsdialog.h"

#include "asyncjournalreader.h"
#include "datamodel.h"
#include "datamodelvolt.h"
#include "exportflow.h"
#include "recordinglistmodel.h"
#include "tableexport.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {


// The journal's reason as a sentence of its own.
QString reason(JournalProblem problem)
{
    // An empty text must be caught before its first letter is touched, and gets no full stop
    // either.
    QString text = JournalStatus::problemText(problem);
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text.isEmpty() ? text : text + QLatin1Char('.');
}

// Splits readings into voltage and everything else, so a stored reading that is not a voltage goes
// with resistance: for a resistance export both sides are false and the row matches.
bool ofKind(const ReadingRow &row, int kind)
{
    return (row.readingKind == DmmData::Voltage) == (kind == DmmData::Voltage);
}

} // namespace

RecordingsDialog::RecordingsDialog(const QString &databasePath, std::function<bool()> tablesHoldRows,
                                   QWidget *parent)
    : QDialog(parent)
    , m_reader(new AsyncJournalReader(databasePath, this))
    , m_tablesHoldRows(std::move(tablesHoldRows))
    , m_model(new RecordingListModel(this))
{
    setObjectName(QStringLiteral("RecordingsDialog"));
    setWindowTitle(tr("Recordings"));

    auto *where = new QLabel(tr("Recordings are kept in %1").arg(QDir::toNativeSeparators(databasePath)), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setWordWrap(true);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("tvRecordings"));
    // Must come before the connection to selectionModel() below: setModel() creates the selection
    // model, and setting another model later would leave that connection on the old one.
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Column widths from the newest rows: sizing them by every row of a long
    // list would hold up the GUI thread.
    m_view->horizontalHeader()->setResizeContentsPrecision(100);
    m_view->setWordWrap(false);

    m_includeCleared = new QCheckBox(tr("Include the readings cleared by Delete"), this);
    m_includeCleared->setObjectName(QStringLiteral("chkIncludeCleared"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblRecordingsStatus"));
    m_status->setWordWrap(true);

    m_open = new QPushButton(tr("&Open"), this);
    m_open->setObjectName(QStringLiteral("btnOpen"));
    m_export = new QPushButton(tr("&Export"), this);
    m_export->setObjectName(QStringLiteral("btnExport"));
    auto *exportMenu = new QMenu(m_export);
    m_exportResistance = exportMenu->addAction(tr("Resistance readings..."));
    m_exportResistance->setObjectName(QStringLiteral("actionExportResistance"));
    m_exportVoltage = exportMenu->addAction(tr("Voltage readings..."));
    m_exportVoltage->setObjectName(QStringLiteral("actionExportVoltage"));
    m_export->setMenu(exportMenu);
    m_remove = new QPushButton(tr("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("btnRemove"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_open, QDialogButtonBox::ActionRole);
    buttons->addButton(m_export, QDialogButtonBox::ActionRole);
    buttons->addButton(m_remove, QDialogButtonBox::ActionRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_includeCleared);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    resize(900, 450);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_open, &QPushButton::clicked, this, &RecordingsDialog::openSelected);
    connect(m_remove, &QPushButton::clicked, this, &RecordingsDialog::removeSelected);
    connect(m_exportResistance, &QAction::triggered, this, [this] { exportSelected(DmmData::Resistance); });
    connect(m_exportVoltage, &QAction::triggered, this, [this] { exportSelected(DmmData::Voltage); });
    // A double-click on the name starts the editor; on another column it opens the recording.
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() != RecordingListModel::NameColumn)
            openSelected();
    });
    connect(m_model, &RecordingListModel::renameRequested, this, &RecordingsDialog::rename);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RecordingsDialog::updateButtons);
    // A model reset clears the selection without selectionChanged(), so the buttons have to follow
    // the reset themselves.
    connect(m_model, &QAbstractItemModel::modelReset, this, &RecordingsDialog::updateButtons);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &RecordingsDialog::updateButtons);

    updateButtons();
    refresh();
}

RecordingsDialog::~RecordingsDialog() = default;

void RecordingsDialog::refresh()
{
    setBusy(tr("Reading the list of recordings..."));
    m_reader->sessions([this](const QVector<SessionSummary> &sessions, JournalProblem problem, const QString &detail) {
        // Has to precede the messages below, because it empties the status label.
        setBusy(QString());
        if (problem != JournalProblem::None) {
            QString text = tr("The recordings cannot be read: %1").arg(JournalStatus::problemText(problem));
            if (!detail.isEmpty())
                text += QStringLiteral(" (%1)").arg(detail);
            m_status->setText(text);
        } else {
            // Read before setSessions(), whose reset clears the selection.
            const QString current = selected().session;
            m_model->setSessions(sessions);
            if (sessions.isEmpty())
                m_status->setText(tr("No recordings are kept yet."));
            // The same recording is selected again if it is still listed. Otherwise, or when
            // nothing was selected, row 0 is taken: rowOf() gives -1 for an unlisted session, and
            // qMax() turns that into 0.
            const int row = current.isEmpty() ? 0 : qMax(0, m_model->rowOf(current));
            if (m_model->rowCount() > 0)
                m_view->selectRow(row);
        }
        // Reached after a failure too: the list then keeps its former rows, and listed() tells
        // only that the attempt is over.
        m_view->resizeColumnsToContents();
        emit listed();
    });
}

SessionSummary RecordingsDialog::selected() const
{
    // Empty when nothing is selected; the null summary returned then disables the buttons and ends
    // each action early.
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? SessionSummary() : m_model->summary(rows.first().row());
}

void RecordingsDialog::updateButtons()
{
    const SessionSummary s = selected();
    // Nothing can be started from the buttons while a job is under way. The two menu entries
    // depend on the counts alone, as their menu hangs on the export button.
    const bool any = !s.isNull() && m_busy == 0;
    m_open->setEnabled(any);
    m_export->setEnabled(any);
    m_remove->setEnabled(any);
    // Stored readings are exported together with the resistance readings, so either kind is
    // enough.
    m_exportResistance->setEnabled(s.resistanceRows + s.storedRows > 0);
    m_exportVoltage->setEnabled(s.voltageRows > 0);
}

void RecordingsDialog::setBusy(const QString &text)
{
    // A text starts a job and an empty one ends it, so the calls must come in pairs. Jobs are
    // counted because a rename can begin while another job runs: with two under way the count is
    // 2, the first end leaves 1, and the buttons stay disabled until the second ends.
    m_busy += text.isEmpty() ? -1 : 1;
    m_busy = qMax(0, m_busy);
    m_status->setText(text);
    updateButtons();
}

void RecordingsDialog::showProblem(const QString &what, JournalProblem problem, const QString &detail)
{
    const QString text = what + QLatin1Char('\n') + reason(problem);
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box.setDetailedText(detail);
    // Blocks until the user closes the box, so callbacks that emit workDone() after a failure do
    // so only then.
    box.exec();
}

void RecordingsDialog::rename(const QString &session, const QString &name)
{
    // The model is left alone until the journal has confirmed the name; after a failure the list
    // still shows the old one and nothing has to be undone.
    setBusy(tr("Naming the recording..."));
    m_reader->renameSession(session, name, [this, session, name](bool ok, JournalProblem problem, const QString &detail) {
        setBusy(QString());
        if (ok)
            m_model->setName(session, name);
        else
            showProblem(tr("The recording could not be named."), problem, detail);
        emit workDone(QStringLiteral("rename"));
    });
}

void RecordingsDialog::openSelected()
{
    const SessionSummary s = selected();
    // Checked again here because a double-click gets here without passing the disabled button.
    if (s.isNull() || m_busy > 0)
        return;
    if (s.live) {
        QMessageBox::information(this, windowTitle(),
                                 tr("The recording %1 is being made now and cannot be opened.")
                                     .arg(RecordingListModel::title(s)));
        return;
    }
    const bool includeCleared = m_includeCleared->isChecked();
    // With the box unticked only the kept readings would be opened, and here there are none.
    if (!includeCleared && s.keptRows() == 0) {
        // The box's label is quoted in the message; a keyboard mnemonic's ampersand, which a
        // translation may add, must not show there.
        QMessageBox::information(this, windowTitle(),
                                 tr("Every reading of the recording %1 was cleared by Delete. Tick \"%2\" to "
                                    "open it.")
                                     .arg(RecordingListModel::title(s), m_includeCleared->text().remove('&')));
        return;
    }
    // The function is asked at this moment, not when the dialog was made, since the tables can
    // fill up meanwhile. If none was given, the question is skipped.
    if (m_tablesHoldRows && m_tablesHoldRows()) {
        const auto answer = QMessageBox::question(
            this, windowTitle(),
            tr("The tables hold readings. Open the recording %1 in their place?\n"
               "The current recording is closed and kept in Recordings.")
                .arg(RecordingListModel::title(s)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // No is the default button, and closing the box counts as No as well; the dialog stays
        // open.
        if (answer != QMessageBox::Yes)
            return;
    }
    // Emitted before accept(), while the dialog and its selection are still in place.
    emit openRequested(s.session, includeCleared);
    accept();
}

void RecordingsDialog::removeSelected()
{
    const SessionSummary s = selected();
    if (s.isNull() || m_busy > 0)
        return;
    if (s.live) {
        QMessageBox::information(this, windowTitle(),
                                 tr("The recording %1 is being made now and cannot be removed.")
                                     .arg(RecordingListModel::title(s)));
        return;
    }
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        tr("Remove the recording %1 and its %2 readings from the disk?\nIt cannot be brought back.")
            .arg(RecordingListModel::title(s))
            .arg(s.rows()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    setBusy(tr("Removing the recording..."));
    const QString session = s.session;
    // The whole summary is captured because the messages need its title after the row may have
    // gone.
    m_reader->removeSession(session, [this, s](bool ok, JournalProblem problem, const QString &detail) {
        setBusy(QString());
        if (ok) {
            // Only this row is taken out, with no new reading of the journal; the model's
            // rowsRemoved() then refreshes the buttons.
            m_model->removeSession(s.session);
        } else if (problem == JournalProblem::InUse) {
            // The live flag tested above is as old as the list, so the journal can still find the
            // recording in use. That is an ordinary answer, not an error, and gets a plain
            // message.
            QMessageBox::information(this, windowTitle(),
                                     tr("The recording %1 is being made now by a running copy of the program "
                                        "and cannot be removed.")
                                         .arg(RecordingListModel::title(s)));
        } else {
            showProblem(tr("The recording %1 could not be removed.").arg(RecordingListModel::title(s)), problem,
                        detail);
        }
        emit workDone(QStringLiteral("remove"));
    });
}

void RecordingsDialog::exportSelected(int kind)
{
    const SessionSummary s = selected();
    if (s.isNull() || m_busy > 0)
        return;
    // The file is chosen before anything is read, so cancelling costs nothing; an empty name means
    // cancelled.
    const ExportFileChoice target = chooseExportFile(this);
    if (target.fileName.isEmpty())
        return;
    const bool includeCleared = m_includeCleared->isChecked();
    const QString session = s.session;
    setBusy(tr("Reading the recording..."));
    // The first function gathers the rows and works only on captured copies, without touching the
    // dialog; the second receives them and may use widgets.
    m_reader->run<QVector<ReadingRow>>(
        [session, includeCleared, kind](JournalReader &reader) {
            QVector<ReadingRow> rows;
            reader.forEachReading(session, includeCleared, [&rows, kind](const ReadingRow &row) {
                if (ofKind(row, kind))
                    rows.append(row);
                return true;
            });
            return rows;
        },
        [this, kind, target, s](const QVector<ReadingRow> &rows, JournalProblem problem, const QString &detail) {
            setBusy(QString());
            if (problem != JournalProblem::None)
                showProblem(tr("The recording %1 could not be read.").arg(RecordingListModel::title(s)), problem,
                            detail);
            else
                writeExport(rows, kind, target);
            emit workDone(QStringLiteral("export"));
        });
}

void RecordingsDialog::writeExport(const QVector<ReadingRow> &rows, int kind, const ExportFileChoice &target)
{
    // The rows are put into a temporary model of the class that matches their kind, so that
    // exportModel() can write a recording from the journal as it writes a table. The model lives
    // only until this call returns.
    if (kind == DmmData::Voltage) {
        DataModelVolt model;
        for (const ReadingRow &row : rows)
            model.appendRecord(row.toReading());
        exportModel(this, model, voltageExportHeaders(), target);
    } else {
        DataModel model;
        for (const ReadingRow &row : rows)
            model.appendRecord(row.toReading());
        exportModel(this, model, resistanceExportHeaders(), target);
    }
}

#include "widget.h"
#include "ui_widget.h"

#include "asyncjournalreader.h"
#include "datamodel.h"
#include "datamodelvolt.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "journallocation.h"
#include "journalwriter.h"
#include "recorder.h"
#include "restorequestion.h"

#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <utility>


namespace {

// With K5206_JOURNAL_TRACE set, the journal's commits and the end of the
// check for a recording to restore are logged ("journal: ..." on stderr),
// for the tests that start the program as a process of its own.
void trace(const QString &line)
{
    static const bool on = qEnvironmentVariableIsSet("K5206_JOURNAL_TRACE");
    if (on)
        qInfo("journal: %s", qPrintable(line));
}

// Readings handed over by the reader's thread in blocks of this many, so
// that the GUI thread makes the DmmData of one block while the next is read.
const int kReadBackBlock = 2000;

// The readings of a recording being read back, made in the GUI thread block
// by block; those not taken at the end are deleted.
class ReadBack
{
public:
    ReadBack() = default;
    ReadBack(const ReadBack &) = delete;
    ReadBack &operator=(const ReadBack &) = delete;
    ~ReadBack() { qDeleteAll(m_readings); }

    void add(const QVector<ReadingRow> &rows)
    {
        m_readings.reserve(m_readings.size() + rows.size());
        for (const ReadingRow &row : rows)
            m_readings.append(row.toReading());
    }
    QList<DmmData *> take() { return std::exchange(m_readings, {}); }

private:
    QList<DmmData *> m_readings;
};

} // namespace

void Widget::setupJournal()
{
    journal = new JournalWriter(JournalLocation::databasePath(), this);
    journalReader = new AsyncJournalReader(journal->databasePath(), this);
    connect(recorder, &Recorder::journal, journal, [this](const DmmData &reading) { journal->append(reading); });
    connect(journal, &JournalWriter::statusChanged, this, &Widget::showJournalStatus);
    connect(journal, &JournalWriter::databaseReplaced, this, &Widget::showJournalReplaced);
    connect(journal, &JournalWriter::committed, this, [](const QString &session, qint64 rows, qint64 last) {
        trace(QStringLiteral("committed %1 %2 %3").arg(session).arg(rows).arg(last));
    });
    showJournalStatus(journal->status());
}

void Widget::endJournalSession()
{
    if (journal)
        journal->endSession();
}

void Widget::showJournalStatus(const JournalStatus &status)
{
    journalLabel->setText(status.saving() ? QString() : status.text());
    journalLabel->setToolTip(status.saving() ? QString() : status.detail);
    journalLabel->setVisible(!status.saving());
}

void Widget::showJournalReplaced(const QString &movedTo, JournalProblem why)
{
    const QString text = tr("The recordings file was unusable (%1); it was moved to %2 and a new one started.")
                             .arg(JournalStatus::problemText(why), QDir::toNativeSeparators(movedTo));
    if (isVisible())
        QMessageBox::information(this, QString(), text);
    else
        statusBar()->showMessage(text);
}

void Widget::offerCrashedSession()
{
    journalReader->findCrashedSession([this](const CrashedSession &crashed, JournalProblem, const QString &) {
        if (crashed.isNull()) {
            endRestoreCheck();
            return;
        }
        const SessionSummary &s = crashed.summary;
        const QString question = restoreQuestion(s);
        trace(QStringLiteral("restore asked"));
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, QString(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes) {
            endRestoreCheck();
            return;
        }
        readBack(s.session, false, crashed.claim, tr("The recording could not be read back: %1."),
                 [this] { endRestoreCheck(); });
    });
}

void Widget::endRestoreCheck()
{
    restoreCheckRunning = false;
    if (restoreCheckWait)
        restoreCheckWait->quit();
    trace(QStringLiteral("restore check done"));
}

void Widget::waitForRestoreCheck()
{
    // The check reads a little of the journal in its reader's thread: a
    // moment at most, and the question it may ask is a modal one anyway.
    if (!restoreCheckRunning || restoreCheckWait)
        return;
    QEventLoop wait;
    restoreCheckWait = &wait;
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    restoreCheckWait = nullptr;
}

void Widget::openRecording(const QString &session, bool includeCleared)
{
    endJournalSession();
    clearRecords();
    readBack(session, includeCleared, nullptr, tr("The recording could not be opened: %1."), nullptr);
}

void Widget::readBack(const QString &session, bool includeCleared, const SessionClaim &claimed,
                      const QString &failure, const std::function<void()> &then)
{
    if (!journalReader)
        return;
    using Block = QVector<ReadingRow>;
    auto readings = std::make_shared<ReadBack>();
    journalReader->runInParts<Block, SessionClaim>(
        [session, includeCleared, claimed](JournalReader &reader, const std::function<void(const Block &)> &send) {
            const SessionClaim claim = claimed ? claimed : reader.claimSession(session);
            if (!claim || !reader.forEachBlock(session, includeCleared, kReadBackBlock, [&send](const Block &block) {
                    send(block);
                    return true;
                }))
                return SessionClaim();
            return claim;
        },
        [readings](const Block &block) { readings->add(block); },
        [this, readings, includeCleared, failure, then](const SessionClaim &claim, JournalProblem problem, const QString &) {
            // Taken here in any case, so that no reading outlives this call
            // in another thread.
            const QList<DmmData *> restored = readings->take();
            if (claim && problem == JournalProblem::None) {
                continueRecording(claim, restored, includeCleared);
            } else {
                qDeleteAll(restored);
                statusBar()->showMessage(failure.arg(JournalStatus::problemText(problem)));
            }
            if (then)
                then();
        });
}

void Widget::continueRecording(const SessionClaim &claim, const QList<DmmData *> &readings, bool withCleared)
{
    // Readings recorded while the rows were read belong to the session
    // ended here.
    journal->continueSession(claim, withCleared);
    clearRecords();
    recorder->restore(readings);
}

void Widget::clearRecords()
{
    recorder->forgetLast();
    resModel->clearRecords();
    voltModel->clearRecords();
    renewRowHeaders();
    if (resChart)
        resChart->clearPoints();
    if (voltChart)
        voltChart->clearPoints();
}

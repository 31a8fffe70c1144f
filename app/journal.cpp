#include "widget.h"
#include "ui_widget.h"

#include "asyncjournalreader.h"
#include "datamodel.h"
#include "datamodelvolt.h"
#include "datetimetext.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "journallocation.h"
#include "journalwriter.h"
#include "recorder.h"

#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>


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

// What a restore reads in the reader's thread: the claim and the rows.
struct LoadedSession
{
    SessionClaim claim;
    QVector<ReadingRow> rows;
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
        const QString question =
            tr("The last recording (started %1, %2 readings) was not closed properly. Restore it?")
                .arg(DateTimeText::dateTime(s.start))
                .arg(s.keptRows());
        trace(QStringLiteral("restore asked"));
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, QString(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes) {
            endRestoreCheck();
            return;
        }
        const SessionClaim claim = crashed.claim;
        const QString session = s.session;
        journalReader->run<QVector<ReadingRow>>(
            [session](JournalReader &reader) { return reader.readings(session, false); },
            [this, claim](const QVector<ReadingRow> &rows, JournalProblem problem, const QString &) {
                if (problem != JournalProblem::None) {
                    statusBar()->showMessage(tr("The recording could not be read back: %1.")
                                                 .arg(JournalStatus::problemText(problem)));
                    endRestoreCheck();
                    return;
                }
                continueRecording(claim, rows);
                endRestoreCheck();
            });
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
    using Loaded = std::shared_ptr<LoadedSession>;
    journalReader->run<Loaded>(
        [session, includeCleared](JournalReader &reader) {
            auto loaded = std::make_shared<LoadedSession>();
            loaded->claim = reader.claimSession(session);
            if (loaded->claim)
                loaded->rows = reader.readings(session, includeCleared);
            return loaded;
        },
        [this](const Loaded &loaded, JournalProblem problem, const QString &) {
            if (!loaded->claim || problem != JournalProblem::None) {
                statusBar()->showMessage(
                    tr("The recording could not be opened: %1.").arg(JournalStatus::problemText(problem)));
                return;
            }
            continueRecording(loaded->claim, loaded->rows);
        });
}

void Widget::continueRecording(const SessionClaim &claim, const QVector<ReadingRow> &rows)
{
    // Readings recorded while the rows were read belong to the session
    // ended here.
    journal->continueSession(claim);
    clearRecords();
    recorder->restore(ReadingRow::toReadings(rows));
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

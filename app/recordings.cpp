/*
 * Opens the Recordings dialog without blocking, or brings the one already showing to the front.
 */
#include "widget.h"

#include "datamodel.h"
#include "datamodelvolt.h"
#include "journallocation.h"
#include "recordingsdialog.h"

void Widget::on_actionRecordings_triggered()
{
    // A closed dialog remains a child until its deferred deletion, so visibility counts too.
    if (auto *open = findChild<RecordingsDialog *>(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto *dialog = new RecordingsDialog(
        JournalLocation::databasePath(),
        [this] { return (resModel && resModel->rowCount() > 0) || (voltModel && voltModel->rowCount() > 0); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Queued, so that the recording opens after the dialog's own handler has finished.
    connect(dialog, &RecordingsDialog::openRequested, this, &Widget::openRecording, Qt::QueuedConnection);
    dialog->open();
}

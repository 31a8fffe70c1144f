#ifndef K5206_RECORDINGSDIALOG_H
#define K5206_RECORDINGSDIALOG_H

#include "exportfilename.h"
#include "journalstatus.h"
#include "sessionsummary.h"

#include <QDialog>
#include <QString>

#include <functional>

class AsyncJournalReader;
class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class RecordingListModel;

// The recordings kept in the journal: lists them (from their summary rows,
// read on the journal reader's thread, so the dialog opens at once), and
// names, opens, exports and removes one. Opening is the window's business:
// the dialog asks first when the tables hold readings, then emits
// openRequested() and closes.
class RecordingsDialog : public QDialog
{
    Q_OBJECT

public:
    // `tablesHoldRows` tells whether opening a recording would replace
    // readings on show.
    RecordingsDialog(const QString &databasePath, std::function<bool()> tablesHoldRows,
                     QWidget *parent = nullptr);
    ~RecordingsDialog() override;

    RecordingListModel *model() const { return m_model; }

    // Reads the list again.
    void refresh();

signals:
    void openRequested(const QString &session, bool includeCleared);
    // The list has been read (or failed to be).
    void listed();
    // A rename, removal or export has finished (successfully or not).
    void workDone(const QString &what);

private:
    SessionSummary selected() const;
    void updateButtons();
    void rename(const QString &session, const QString &name);
    void openSelected();
    void removeSelected();
    void exportSelected(int kind);
    void writeExport(const QVector<ReadingRow> &rows, int kind, const ExportFileChoice &target);
    void showProblem(const QString &what, JournalProblem problem, const QString &detail);
    void setBusy(const QString &text);

    AsyncJournalReader *m_reader;
    std::function<bool()> m_tablesHoldRows;
    RecordingListModel *m_model;
    QTableView *m_view;
    QCheckBox *m_includeCleared;
    QPushButton *m_open;
    QPushButton *m_export;
    QPushButton *m_remove;
    QAction *m_exportResistance;
    QAction *m_exportVoltage;
    QLabel *m_status;
    int m_busy = 0;
};

#endif

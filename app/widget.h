#ifndef K5206_WIDGET_H
#define K5206_WIDGET_H

#include "journalstatus.h"
#include "sessionlock.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>

class AsyncJournalReader;
class DataModel;
class JournalWriter;
class DataModelVolt;
class DMMChart;
class DmmData;
class IDmm;
class IMyDmm;
class ISerialDevice;
class ICP2110;
class QEventLoop;
class LinkWatch;
class QCloseEvent;
class QDateTime;
class Recorder;
class QLabel;
class QShowEvent;

namespace Ui {
class Widget;
}

// The program's one window. It builds the form, loads the meter drivers and
// wires their signals to the display, the record tables and the charts; the
// work itself is done by the classes it wires together. Its slots are kept in
// source files by concern (display, recording, records, export, report, chart
// picture, options, settings, manual).
class Widget : public QMainWindow
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // Ends the current recording in order, empties both tables and charts,
    // and brings back the rows of `session` (with or without those Delete
    // cleared), which then goes on with the readings to come.
    void openRecording(const QString &session, bool includeCleared);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void initObj();
    bool loadPlugins();
    void initConnec();
    void initWidget();
    void initSelf();
    void saveSettings();
    void restoreSettings();
    void slotAction();
    void slotDmmOpened();
    void slotDmmClosed();
    void slotUSBRefreshed(int num);
    void on_actionManual_triggered();
    void on_actionExport_triggered();
    void on_actionRecordings_triggered();
    void on_actionReport_triggered();
    void on_actionStart_triggered();
    void on_actionStop_triggered();
    void on_actionDelete_triggered();
    void on_actionPrint_triggered();
    void on_actionSaveImage_triggered();
    void slotMessage(QString msg);
    void slotDmmDisplay(DmmData *data);

private:
    // Status bar: the driver's messages, the link and the table limit.
    void setupStatusBar();
    void setupActionKeys();
    void showMeterPresence(int devices);

    // Reading display (display.cpp)
    void setupParamTable();
    void updateDisplay(DmmData *data);
    // Greys the display and says why while its values are not live.
    void showLinkState();

    // Recording (recording.cpp)
    void recordLiveReading(DmmData *data);
    void recordStoredReading(DmmData *data);
    // Takes back the table-full notice of a table that has room again
    // (after Options or Delete).
    void recheckTableRoom();
    void showTableFull();
    // A row was appended to `table` (0 resistance, 1 voltage): shows it and
    // plots its point.
    void plotRecorded(int table, double value, const QDateTime &time, const QString &label);

    // Record tables (records.cpp)
    void setupRecordViews();
    void renewRowHeaders();

    // The journal of recorded readings (journal.cpp)
    void setupJournal();
    void endJournalSession();
    void showJournalStatus(const JournalStatus &status);
    void showJournalReplaced(const QString &movedTo, JournalProblem why);
    // Asks whether to restore a recording that was not closed properly.
    void offerCrashedSession();
    void endRestoreCheck();
    void waitForRestoreCheck();
    // Reads `session` back in the reader's thread (claiming it first unless
    // `claimed`) and goes on with it, or shows `failure` with the problem as
    // %1; then calls `then`.
    void readBack(const QString &session, bool includeCleared, const SessionClaim &claimed, const QString &failure,
                  const std::function<void()> &then);
    void continueRecording(const SessionClaim &claim, const QList<DmmData *> &readings, bool withCleared);
    // Empties both tables and charts.
    void clearRecords();

    // Charts (charts.cpp)
    void setupCharts();

    // Options dialog (options.cpp)
    void runOptionsDialog();

    Ui::Widget *ui;
    DMMChart *resChart;
    DMMChart *voltChart;
    DataModel *resModel;
    DataModelVolt *voltModel;
    IDmm *dmm;
    IMyDmm *myDmm;
    ISerialDevice *serialDevice;
    ICP2110 *cp2110;
    bool recording;
    // A link is opened only once the check for a recording to restore is
    // done (its question answered), so that no reading is taken before.
    bool restoreCheckRunning = false;
    QEventLoop *restoreCheckWait = nullptr;

    Recorder *recorder;
    JournalWriter *journal = nullptr;
    AsyncJournalReader *journalReader = nullptr;
    QLabel *journalLabel = nullptr;
    QLabel *noMeterLabel = nullptr;

    // The settings file has been applied (at the first show).
    bool settingsRestored = false;
    LinkWatch *linkWatch;
    QLabel *linkStateLabel;
    QLabel *tableFullLabel;
};

#endif

#ifndef K5206_WIDGET_H
#define K5206_WIDGET_H

#include <QMainWindow>
#include <QString>

class DataModel;
class DataModelVolt;
class DMMChart;
class DmmData;
class IDmm;
class IMyDmm;
class ISerialDevice;
class ICP2110;
class LinkWatch;
class QCloseEvent;
class QLabel;
class QShowEvent;

namespace Ui {
class Widget;
}

// The program's one window. It builds the form, loads the meter drivers and
// wires their signals to the display, the record tables and the charts; the
// work itself is done by the classes it wires together. Its slots are kept in
// source files by concern (display, recording, records, export, chart picture,
// options, settings, manual).
class Widget : public QMainWindow
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // Ends the current recording in order, empties the tables and charts,
    // and brings back the readings of the journal's recording `session`
    // (with those Delete cleared when `includeCleared`); it then goes on.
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

    // Record tables (records.cpp)
    void setupRecordViews();

    // Charts (charts.cpp)
    void setupCharts();

    // Spreadsheet export (export.cpp)
    void exportResistanceTable();
    void exportVoltageTable();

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

    // valueText of the live reading recorded last, of either kind.
    QString lastRecordedText;

    // The settings file has been applied (at the first show).
    bool settingsRestored = false;
    LinkWatch *linkWatch;
    QLabel *linkStateLabel;
    QLabel *tableFullLabel;
    // Per table (0 resistance, 1 voltage): whether its last live reading was
    // turned away for the row limit, and that limit.
    bool tableFull[2] = {false, false};
    int tableFullAt[2] = {0, 0};
};

#endif

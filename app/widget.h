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
class QCloseEvent;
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
    void on_actionStart_triggered();
    void on_actionStop_triggered();
    void on_actionDelete_triggered();
    void on_actionPrint_triggered();
    void on_actionSaveImage_triggered();
    void slotMessage(QString msg);
    void slotDmmDisplay(DmmData *data);

private:
    // Reading display (display.cpp)
    void setupParamTable();
    void updateDisplay(DmmData *data);

    // Recording (recording.cpp)
    void recordLiveReading(DmmData *data);
    void recordStoredReading(DmmData *data);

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
};

#endif

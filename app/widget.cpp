#include "widget.h"
#include "ui_widget.h"

#include "actionkeys.h"
#include "datamodel.h"
#include "datamodelvolt.h"
#include "dmmchart.h"
#include "dmmdata.h"
#include "icp2110.h"
#include "idmm.h"
#include "imydmm.h"
#include "iserialdevice.h"
#include "linkwatch.h"
#include "manual.h"
#include "pluginscan.h"
#include "programinfo.h"
#include "recorder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QSizePolicy>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

// How long a driver message stays in the status bar unless a newer one
// replaces it.
static const int kMessageMilliseconds = 15000;

Widget::Widget(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::Widget)
    , resChart(nullptr)
    , voltChart(nullptr)
    , resModel(nullptr)
    , voltModel(nullptr)
    , dmm(nullptr)
    , myDmm(nullptr)
    , serialDevice(nullptr)
    , cp2110(nullptr)
    , recording(false)
    , recorder(nullptr)
    , linkWatch(new LinkWatch(this))
    , linkStateLabel(nullptr)
    , tableFullLabel(nullptr)
{
    // Readings may be emitted from a driver's own thread and then travel
    // through the event loop.
    qRegisterMetaType<DmmData *>("DmmData*");

    ui->setupUi(this);
    const bool pluginsLoaded = loadPlugins();
    if (!pluginsLoaded)
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    initObj();
    initWidget();
    initSelf();
    initConnec();
    // Without a driver the program ends at once and leaves no file behind.
    if (pluginsLoaded) {
        setupJournal();
        // Once the event loop runs: the question needs the window's place.
        restoreCheckRunning = true;
        QTimer::singleShot(0, this, &Widget::offerCrashedSession);
    }
}

Widget::~Widget()
{
    linkWatch->closeRequested();
    if (dmm)
        dmm->close();
    // Readings that a driver thread emitted and that are still queued would
    // be dropped with the queued calls, and never freed: take them in first.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    endJournalSession();
    delete ui;
}

bool Widget::loadPlugins()
{
    const PluginSet found = scanPluginFolder(QCoreApplication::applicationDirPath());
    serialDevice = found.serialDevice;
    cp2110 = found.cp2110;
    dmm = found.dmm;
    myDmm = found.myDmm;
    if (!found.complete())
        std::fputs(pluginScanReport(found).toLocal8Bit().constData(), stderr);
    return found.complete();
}

void Widget::initObj()
{
    // Owned by the window, so the recorded readings go with it.
    resModel = new DataModel(this);
    voltModel = new DataModelVolt(this);
    recorder = new Recorder(resModel, voltModel, this);
    recorder->setOptions(myDmm);
    if (cp2110)
        cp2110->setLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/SLABHIDtoUART.dll"));
}

void Widget::initWidget()
{
    ui->stackedWgtDisplay->setCurrentIndex(0);
    ui->stackedWgtTable->setCurrentIndex(0);
    ui->stackedWgtChart->setCurrentIndex(0);

    setupRecordViews();

    ui->actionConnect->setEnabled(cp2110 && cp2110->deviceCount() > 0);

    setupCharts();

    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->mainToolBar->addWidget(spacer);
    ui->mainToolBar->addAction(ui->actionManual);
    ui->mainToolBar->addAction(ui->actionClose);

    setupParamTable();
    setupStatusBar();
    setupActionKeys();
}

void Widget::setupActionKeys()
{
    const auto key = [](const char *text) { return QKeySequence::fromString(QLatin1String(text), QKeySequence::PortableText); };
    assignActionKeys({ { ui->actionManual, key("F1") },
                       { ui->actionClose, key("Ctrl+Q") },
                       { ui->actionExport, key("Ctrl+E") },
                       { ui->actionSaveImage, key("Ctrl+S") },
                       { ui->actionRecordings, key("Ctrl+R") },
                       { ui->actionReport, key("Ctrl+P") },
                       { ui->actionOption, key("Ctrl+,") },
                       { ui->actionConnect, key("Ctrl+K") },
                       { ui->actionDisconnect, key("Ctrl+Shift+K") },
                       { ui->actionDelete, key("Del") } },
                     { this, ui->dwChart, ui->dwLCD, ui->dwRecord });
}

void Widget::setupStatusBar()
{
    // The notices about the link and the tables stand one above the other
    // at the right of the status bar, as permanent widgets: a driver message
    // shown meanwhile keeps the left part and does not hide them. They wrap
    // at a fixed width rather than take the message's room.
    constexpr int noticeWidth = 580;
    auto *notices = new QWidget(this);
    auto *layout = new QVBoxLayout(notices);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto makeLabel = [notices, layout](const char *name) {
        auto *label = new QLabel(notices);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        label->setFixedWidth(noticeWidth);
        label->hide();
        layout->addWidget(label);
        return label;
    };
    linkStateLabel = makeLabel("lblLinkState");
    tableFullLabel = makeLabel("lblTableFull");
    journalLabel = makeLabel("lblJournal");
    noMeterLabel = makeLabel("lblNoMeter");
    noMeterLabel->setText(tr("No meter found: attach the K5206 with its USB cable and switch it on "
                             "(k5206-demo starts a simulated meter)."));
    showMeterPresence(cp2110 ? cp2110->deviceCount() : 0);
    statusBar()->addPermanentWidget(notices);
}

void Widget::initSelf()
{
    setWindowTitle(
        QStringLiteral("%1 v%2 ").arg(QLatin1String(ProgramInfo::name), QLatin1String(ProgramInfo::version)));
    setWindowIcon(QIcon(QStringLiteral(":/image/app3.ico")));
    resize(1000, 600);
    // Centred on the whole desktop, all screens together.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->virtualGeometry();
        move(desktop.x() + (desktop.width() - width()) / 2, desktop.y() + (desktop.height() - height()) / 2);
    }

    delete takeCentralWidget();
    ui->centralWidget = nullptr;
    setDockNestingEnabled(true);
    ui->mainToolBar->setWindowTitle(tr("Toolbar"));
}

void Widget::initConnec()
{
    if (dmm) {
        QObject *meter = dmm->object();
        connect(meter, SIGNAL(opened()), this, SLOT(slotDmmOpened()));
        connect(meter, SIGNAL(closed()), this, SLOT(slotDmmClosed()));
        connect(meter, SIGNAL(message(QString)), this, SLOT(slotMessage(QString)));
        connect(meter, SIGNAL(display( DmmData *)), this, SLOT(slotDmmDisplay(DmmData*)));
    }
    if (serialDevice)
        connect(serialDevice->object(), SIGNAL(usbRefreshed(int)), this, SLOT(slotUSBRefreshed(int)));

    connect(linkWatch, &LinkWatch::changed, this, &Widget::showLinkState);
    connect(recorder, &Recorder::plotted, this, &Widget::plotRecorded);
    connect(recorder, &Recorder::fullChanged, this, &Widget::showTableFull);
    // Delete clears a table by removing its rows: a full one has room again.
    connect(resModel, &QAbstractItemModel::rowsRemoved, this, &Widget::recheckTableRoom);
    connect(voltModel, &QAbstractItemModel::rowsRemoved, this, &Widget::recheckTableRoom);

    connect(ui->actionConnect, &QAction::triggered, this, &Widget::slotAction);
    connect(ui->actionDisconnect, &QAction::triggered, this, &Widget::slotAction);
    connect(ui->actionOption, &QAction::triggered, this, &Widget::slotAction);
    connect(ui->actionClose, &QAction::triggered, this, &Widget::slotAction);
}

void Widget::slotAction()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;

    if (action == ui->actionConnect) {
        if (!dmm || !serialDevice)
            return;
        waitForRestoreCheck();
        if (!dmm->open(serialDevice))
            QMessageBox::critical(this, QString(), tr("Failed to open device."), QMessageBox::Ok);
    } else if (action == ui->actionDisconnect) {
        linkWatch->closeRequested();
        if (dmm)
            dmm->close();
    } else if (action == ui->actionOption) {
        runOptionsDialog();
        // The options are read back only where a full table or an open link
        // depends on them.
        recheckTableRoom();
        if (linkWatch->connected() && myDmm)
            linkWatch->setSampleRate(myDmm->sampleRate());
    } else if (action == ui->actionClose) {
        close();
    }
}

void Widget::slotDmmOpened()
{
    ui->actionConnect->setEnabled(false);
    ui->actionDisconnect->setEnabled(!ui->actionConnect->isEnabled());
    ui->actionStart->setEnabled(true);
    ui->actionStop->setEnabled(false);
    if (myDmm)
        linkWatch->setSampleRate(myDmm->sampleRate());
    linkWatch->opened();
}

void Widget::slotDmmClosed()
{
    ui->actionConnect->setEnabled(true);
    ui->actionDisconnect->setEnabled(!ui->actionConnect->isEnabled());
    on_actionStop_triggered();
    ui->actionStart->setEnabled(false);
    linkWatch->closed();
    // The loss's own line says the reason from now on.
    const QString reason = linkWatch->lostReason();
    if (linkWatch->state() == LinkWatch::State::Lost && !reason.isEmpty()
        && statusBar()->currentMessage() == reason)
        statusBar()->clearMessage();
}

void Widget::slotUSBRefreshed(int num)
{
    ui->actionConnect->setEnabled(num > 0);
    showMeterPresence(num);
}

// Until a meter is attached, the status bar says how to attach one.
void Widget::showMeterPresence(int devices)
{
    noMeterLabel->setVisible(devices <= 0);
}

void Widget::slotMessage(QString msg)
{
    statusBar()->showMessage(msg, kMessageMilliseconds);
    linkWatch->message(msg);
}

void Widget::on_actionManual_triggered()
{
    const ManualOpening opening = openManual();
    if (!opening.opened)
        statusBar()->showMessage(manualNotOpenedText(opening, QFileInfo(opening.path).isFile()), kMessageMilliseconds);
}

void Widget::on_actionPrint_triggered()
{
}

void Widget::closeEvent(QCloseEvent *event)
{
    linkWatch->closeRequested();
    if (dmm)
        dmm->close();
    saveSettings();
    // Readings a driver thread emitted before it closed still belong to
    // this recording.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    endJournalSession();
    QMainWindow::closeEvent(event);
}

void Widget::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Once: a later show (un-minimising) would throw away the options and
    // the arrangement the user made since.
    if (!settingsRestored) {
        settingsRestored = true;
        restoreSettings();
    }
}

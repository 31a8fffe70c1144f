// Takes the user manual's screenshots of the real window, fed with readings by
// the meter simulator through the real driver plugin in the Lib folder beside
// this program. Meant for the offscreen platform:
//
//   QT_QPA_PLATFORM=offscreen k5206-manual-shots --simulator PATH --out DIR
//
// Every picture is taken after the window has done what a user would make it
// do (Connect, Delete, Options, moving and dragging over the chart).

#include "callouts.h"
#include "simulatorprocess.h"

#include "datamodel.h"
#include "dmmchart.h"
#include "reportdialog.h"
#include "reportinput.h"
#include "widget.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

// Milliseconds between two requests for a reading while the pictures are
// taken: a simulated ten-minute test runs in a few seconds, and the times of
// the readings still differ along the chart's axis.
const int kSampleRateMs = 200;

// Carries every expected failure up to main(), which prints the text and returns 1. withModal()
// catches this type alone, so code run inside a dialog should throw nothing else.
struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Keeps the event loop turning while it waits, so that timers and input of the window are served.
// The condition is tested before the clock, so one that has just come true passes even if the time
// has run out.
void waitUntil(const std::function<bool()> &done, int timeoutMs, const QString &what)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(timeoutMs))
            throw Failure(QStringLiteral("timed out waiting for %1").arg(what).toStdString());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Runs events for the whole period, for changes such as layout and repainting that offer no
// condition to wait for.
void settle(int ms = 100)
{
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(ms)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Looks a widget or action up by object name and type at any depth. A renamed or retyped object
// ends the run with its name in the message, so callers use the result without a null check.
template <typename T>
T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        throw Failure(QStringLiteral("the window has no %1").arg(QLatin1String(name)).toStdString());
    return found;
}

// Runs `open` (which shows a modal dialog and returns when it closes) and
// hands the dialog to `handle` while it is up. A failure inside `handle`
// closes the dialog and is raised once `open` has returned, never through
// the dialog's event loop.
void withModal(const std::function<void()> &open, const std::function<void(QWidget *)> &handle)
{
    // `open` blocks in the dialog's own event loop, so the dialog is reached from a timer that
    // fires inside that loop. These locals are captured by reference, which is sound because the
    // timer is a local too and ends with them.
    bool handled = false;
    QString failure;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || handled)
            return;
        // Set before settle(), which processes events itself, so that `handle` can't be entered a
        // second time.
        handled = true;
        poll.stop();
        settle(50);
        try {
            handle(modal);
        } catch (const Failure &f) {
            // The text is kept and the dialog closed, because `open` returns only once the dialog
            // has gone. Without the close, a failure would leave the program waiting for good.
            failure = QString::fromStdString(f.what());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    poll.start();
    open();
    poll.stop();
    // Comes before the `handled` test so that the handler's own message is the one reported.
    if (!failure.isEmpty())
        throw Failure(failure.toStdString());
    if (!handled)
        throw Failure("no dialog came up");
}

// Drives one window through all the pictures in a fixed order. Later steps build on what earlier
// ones leave behind: the report needs the readings of the ten-minute test, and the scenarios after
// it clear that table first.
class Shots
{
public:
    Shots(const QString &simulator, const QString &outDir) : m_sim(simulator), m_out(outDir) {}

    void run()
    {
        // Both must precede the window: it reads the options at its first show, and the serial
        // port variable should name a running simulator by then.
        writeOptions();
        startSimulator({ QStringLiteral("--scenario"), QStringLiteral("pi"), QStringLiteral("--voltage"),
                         QStringLiteral("1000"), QStringLiteral("--step-ms"), QStringLiteral("15000") });

        Widget window;
        m_window = &window;
        window.show();
        settle();

        save(window.grab(), "window-start.png");
        // report(), options() and deleteQuestion() run while the ten-minute series is still in the
        // table. comparator() is the first step to clear it, so moving it forward would take the
        // report's data away.
        piTest();
        report();
        options();
        deleteQuestion();
        comparator();
        memory();
        storedRecords();
        voltage();

        // Does nothing when voltage() has already disconnected. The meter is closed before the
        // simulator at the other end of the port stops.
        disconnect();
        m_sim.stop();
        m_window = nullptr;
    }

private:
    // The options the window restores at its first show: quick sampling,
    // everything else as a new installation has it.
    void writeOptions()
    {
        QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("options.xml")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Failure("cannot write options.xml beside the program");
        // The stream is a temporary, so its buffer is flushed into the file at the end of this
        // statement, before `file` closes.
        QTextStream(&file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<options>\n"
                           << "    <SamplePoints>1000</SamplePoints>\n    <Infinite>0</Infinite>\n"
                           << "    <SampleRate>" << kSampleRateMs << "</SampleRate>\n"
                           << "    <SkipRepeat>0</SkipRepeat>\n</options>\n";
    }

    // Switches to another scenario by starting the same simulator object again with new arguments.
    // Callers do this while the meter is disconnected and call connectMeter() afterwards.
    void startSimulator(const QStringList &arguments)
    {
        QString error;
        if (!m_sim.start(arguments, &error))
            throw Failure(error.toStdString());
        // Set again at each start, since a new run may get a different port.
        qputenv("K5206_SERIAL_PORT", m_sim.port().toLocal8Bit());
    }

    void connectMeter()
    {
        QAction *connect = child<QAction>(m_window, "actionConnect");
        QAction *disconnect = child<QAction>(m_window, "actionDisconnect");
        // trigger() on a disabled action does nothing, so firing too early would lose the request
        // and make the second wait time out.
        waitUntil([&] { return connect->isEnabled(); }, 10000, QStringLiteral("Connect to be enabled"));
        connect->trigger();
        // Disconnect becoming enabled is taken as the sign that the port is open. Readings may
        // still be some way off, so callers wait for rows separately.
        waitUntil([&] { return disconnect->isEnabled(); }, 10000, QStringLiteral("the meter to open"));
    }

    void disconnect()
    {
        QAction *disconnect = child<QAction>(m_window, "actionDisconnect");
        // The test makes a second call harmless, so steps can disconnect without knowing the
        // current state.
        if (disconnect->isEnabled())
            disconnect->trigger();
        settle(50);
    }

    // Asks Delete's question and answers it with Yes: clears the table on show.
    void clearTable()
    {
        withModal([&] { child<QAction>(m_window, "actionDelete")->trigger(); },
                  [](QWidget *modal) {
                      // The cast also guards against some other dialog being up, which would have
                      // no Yes button to click.
                      auto *box = qobject_cast<QMessageBox *>(modal);
                      if (!box)
                          throw Failure("Delete asked no question");
                      box->button(QMessageBox::Yes)->click();
                  });
    }

    // Counts the rows of the named table's model, including those scrolled out of view. Most waits
    // for readings use this count.
    int rows(const char *view) { return child<QTableView>(m_window, view)->model()->rowCount(); }

    void save(const QPixmap &picture, const char *name) { save(picture.toImage(), name); }
    void save(const QImage &picture, const char *name)
    {
        const QString path = QDir(m_out).filePath(QLatin1String(name));
        // The image format follows from the file name's extension, so `name` must end in one that
        // Qt can write.
        if (!picture.save(path))
            throw Failure(QStringLiteral("cannot write %1").arg(path).toStdString());
        QTextStream(stdout) << "wrote " << path << "\n";
    }

    // The record panel pulled out of the window and made taller, as a user
    // would to see more rows; put back afterwards.
    QPixmap grabRecordPanel(bool fromTop)
    {
        auto *dock = child<QDockWidget>(m_window, "dwRecord");
        // Floating frees the panel from the main window's layout, so that the new height can take
        // effect. Putting it back matters because later pictures show the whole window.
        dock->setFloating(true);
        dock->resize(dock->width(), 330);
        settle();
        // Without this the table stays at its current scroll position, which is what the picture
        // of the finished test uses.
        if (fromTop)
            child<QTableView>(m_window, "tv")->scrollToTop();
        settle(50);
        const QPixmap picture = dock->grab();
        dock->setFloating(false);
        settle();
        return picture;
    }

    static QImage sideBySide(const QPixmap &left, const QPixmap &right)
    {
        const int gap = 16;
        // The height is that of the taller picture; below the shorter one the white fill shows.
        // Two pictures of 400 and 300 pixels give a width of 400 + 16 + 300 = 716.
        QImage both(left.width() + gap + right.width(), std::max(left.height(), right.height()),
                    QImage::Format_ARGB32_Premultiplied);
        both.fill(Qt::white);
        QPainter p(&both);
        p.drawPixmap(0, 0, left);
        p.drawPixmap(left.width() + gap, 0, right);
        p.end();
        return both;
    }

    // Turns fractions of the plot area, from 0 at the left or top to 1 at the right or bottom,
    // into chart coordinates. With a plot 500 wide starting at 60, 0.42 gives 60 + 210 = 270.
    // Fractions keep the gestures valid if the chart's size changes.
    QPoint plotPoint(DMMChart *chart, double fx, double fy)
    {
        const QRect plot = chart->plotRect();
        return QPoint(plot.left() + int(fx * plot.width()), plot.top() + int(fy * plot.height()));
    }

    // Delivers the event straight to the chart, without a real pointer. `button` is the one that
    // changed and `held` those down afterwards: left and left for a press, none and left for a
    // drag, left and none for a release.
    void mouse(DMMChart *chart, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, chart->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(chart, &event);
        settle(30);
    }

    QRect tableRowRect(QTableWidget *table, int row, QWidget *in)
    {
        // Starts as a null rectangle, so the union is the first cell's area, then grows across the
        // columns.
        QRect r;
        for (int column = 0; column < table->columnCount(); ++column)
            r |= table->visualItemRect(table->item(row, column));
        // Cell rectangles are relative to the viewport, not to the table with its frame and
        // headers, so the mapping has to start there.
        return QRect(table->viewport()->mapTo(in, r.topLeft()), r.size());
    }

    // The display dock with its fields numbered as the manual numbers them.
    QImage annotatedDisplay(const QList<int> &fields)
    {
        // Field numbers are fixed: 1 to 7 for the labels and the reading, 8 to 11 for the
        // parameter rows. `fields` picks those to mark in one picture, so a field keeps its number
        // across all of them.
        QWidget *dock = child<QDockWidget>(m_window, "dwLCD");
        auto *param = child<QTableWidget>(m_window, "twParam");
        QList<Callout> callouts;
        // The filter applies after the rectangle is worked out, so all the named widgets must
        // exist even when their numbers aren't asked for.
        auto add = [&](int number, const QRect &r) {
            if (fields.contains(number))
                callouts << Callout { number, r };
        };
        add(1, labelTextRectIn(child<QLabel>(m_window, "lblH3"), dock));
        add(2, labelTextRectIn(child<QLabel>(m_window, "lblH4"), dock));
        add(3, rectIn(child<QLineEdit>(m_window, "edtLCD"), dock));
        add(4, labelTextRectIn(child<QLabel>(m_window, "lblUnit"), dock));
        add(5, labelTextRectIn(child<QLabel>(m_window, "lblTestCurrent"), dock));
        add(6, labelTextRectIn(child<QLabel>(m_window, "lblStoreNum"), dock));
        add(7, labelTextRectIn(child<QLabel>(m_window, "lblDatetime"), dock));
        for (int row = 0; row < 4; ++row) {
            // A hidden row has no place to point at. Numbering by row index keeps the others
            // fixed: row 2 is 10 whether or not row 1 is shown.
            if (!param->isRowHidden(row))
                add(8 + row, tableRowRect(param, row, dock));
        }
        return drawCallouts(dock->grab(), callouts);
    }

    void piTest()
    {
        connectMeter();
        // Ten simulated minutes at 15 s a reading: five minutes in, the timer
        // runs and the absorption ratio is known; the polarization index
        // comes with reading 41, when the test ends.
        waitUntil([&] { return rows("tv") >= 21; }, 60000, QStringLiteral("five minutes of the test"));
        // The first reading falls at time zero, so 21 rows mean 20 steps of 15 s, or 300 s. By the
        // same count 41 rows mean 600 s.
        save(annotatedDisplay({ 1, 2, 3, 4, 5, 7, 8, 10, 11 }), "display-pi.png");
        waitUntil([&] { return rows("tv") >= 41; }, 60000, QStringLiteral("the ten-minute test"));
        // Stops new readings from coming in, so that the pictures that follow all show the same
        // finished series.
        disconnect();
        settle();

        auto *chart = child<DMMChart>(m_window, "chart");
        // Hovering brings up the chart's readout, and it has to happen before the window and chart
        // pictures that show it.
        mouse(chart, QEvent::MouseMove, plotPoint(chart, 0.42, 0.5), Qt::NoButton, Qt::NoButton);
        save(m_window->grab(), "window.png");

        QList<Callout> parts;
        // These targets are whole areas, so they are framed; a line ending at an edge would not
        // show their extent.
        parts << Callout { 1, rectIn(child<QToolBar>(m_window, "mainToolBar"), m_window), true }
              << Callout { 2, rectIn(child<QDockWidget>(m_window, "dwLCD"), m_window), true }
              << Callout { 3, rectIn(child<QDockWidget>(m_window, "dwRecord"), m_window), true }
              << Callout { 4, rectIn(child<QDockWidget>(m_window, "dwChart"), m_window), true };
        save(drawCallouts(m_window->grab(), parts), "window-parts.png");

        auto *toolBar = child<QToolBar>(m_window, "mainToolBar");
        QList<Callout> buttons;
        const char *actions[] = { "actionConnect", "actionDisconnect", "actionOption", "actionManual", "actionClose" };
        for (int i = 0; i < 5; ++i) {
            // Null when the tool bar holds no widget for the action. That button is then left out
            // and the others keep their numbers, since these come from the position in the list.
            QWidget *button = toolBar->widgetForAction(child<QAction>(m_window, actions[i]));
            if (button)
                buttons << Callout { i + 1, rectIn(button, toolBar) };
        }
        save(drawCallouts(toolBar->grab(), buttons, CalloutPlacement::Above), "toolbar.png");

        save(annotatedDisplay({ 2, 10, 11 }), "display-pi-end.png");
        save(grabRecordPanel(false), "records.png");

        QWidget *chartDock = child<QDockWidget>(m_window, "dwChart");
        save(chartDock->grab(), "chart-readout.png");

        // A zoom: drag to the right and downwards over part of the curve.
        mouse(chart, QEvent::MouseButtonPress, plotPoint(chart, 0.20, 0.15), Qt::LeftButton, Qt::LeftButton);
        mouse(chart, QEvent::MouseMove, plotPoint(chart, 0.55, 0.85), Qt::NoButton, Qt::LeftButton);
        // Taken between the move and the release, while the drag is still in progress; after the
        // release the chart shows the zoomed range instead.
        const QPixmap dragging = chart->grab();
        mouse(chart, QEvent::MouseButtonRelease, plotPoint(chart, 0.55, 0.85), Qt::LeftButton, Qt::NoButton);
        // Puts the pointer at the centre of the plot for the second picture, with no button down.
        mouse(chart, QEvent::MouseMove, plotPoint(chart, 0.5, 0.5), Qt::NoButton, Qt::NoButton);
        save(sideBySide(dragging, chart->grab()), "chart-zoom.png");

        // Back to the whole series: a drag to the left.
        mouse(chart, QEvent::MouseButtonPress, plotPoint(chart, 0.6, 0.5), Qt::LeftButton, Qt::LeftButton);
        mouse(chart, QEvent::MouseMove, plotPoint(chart, 0.3, 0.5), Qt::NoButton, Qt::LeftButton);
        mouse(chart, QEvent::MouseButtonRelease, plotPoint(chart, 0.3, 0.5), Qt::LeftButton, Qt::NoButton);
    }

    // The report's dialog filled in as a technician would, and the first
    // page of the report of the ten-minute test, painted by the report's own
    // code.
    void report()
    {
        // Lives outside the dialog's handler because the report page is made after the dialog has
        // closed.
        ReportDetails details;
        withModal([&] { child<QAction>(m_window, "actionReport")->trigger(); },
                  [&](QWidget *modal) {
                      auto *dialog = qobject_cast<ReportDialog *>(modal);
                      if (!dialog)
                          throw Failure("Report opened no dialog");
                      const auto type = [dialog](const char *field, const char *text) {
                          child<QLineEdit>(dialog, field)->setText(QString::fromUtf8(text));
                      };
                      type("edtAsset", "Motor M-3, cooling water pump P-101");
                      type("edtLocation", "Pump house south");
                      type("edtOperator", "J. Smith");
                      // Uses the enum's value as the index, so the entries of the box must stay in
                      // the order of ReportDetails::Winding.
                      child<QComboBox>(dialog, "cbWinding")->setCurrentIndex(int(ReportDetails::Winding::RandomWound));
                      type("edtWindingTemperature", "32");
                      type("edtAmbientTemperature", "21");
                      type("edtHumidity", "48");
                      child<QPlainTextEdit>(dialog, "pteNotes")
                          ->setPlainText(QStringLiteral("Annual test. Motor disconnected at the starter, "
                                                        "surge capacitors removed."));
                      settle(50);
                      save(dialog->grab(), "report-dialog.png");
                      // Read while the dialog is still up. Rejecting it afterwards closes it
                      // without accepting the report; the page is made directly below.
                      details = dialog->details();
                      dialog->reject();
                  });
        auto *table = qobject_cast<DataModel *>(child<QTableView>(m_window, "tv")->model());
        if (!table)
            throw Failure("the resistance table has no model");
        QImage page = TestReport::firstPage(makeReportInput(*table, 0, details), 1000);
        // A thin edge sets the white page off the manual's white page.
        QPainter edge(&page);
        edge.setPen(QColor(0xa0, 0xa0, 0xa0));
        // A one-pixel outline covers one column and row more than its rectangle's size. On an
        // image 1000 wide, the shortened rectangle puts the right edge in column 999, the last
        // one.
        edge.drawRect(page.rect().adjusted(0, 0, -1, -1));
        // Painting has to end before the image is saved.
        edge.end();
        save(page, "report-page.png");
    }

    void options()
    {
        withModal([&] { child<QAction>(m_window, "actionOption")->trigger(); },
                  [&](QWidget *modal) {
                      // Saved before the type check, as grabbing works for any widget. The dialog
                      // is then dismissed by rejection, so no option is changed by taking its
                      // picture.
                      save(modal->grab(), "options.png");
                      auto *dialog = qobject_cast<QDialog *>(modal);
                      if (!dialog)
                          throw Failure("Options opened no dialog");
                      dialog->reject();
                  });
    }

    void deleteQuestion()
    {
        withModal([&] { child<QAction>(m_window, "actionDelete")->trigger(); },
                  [&](QWidget *modal) {
                      save(modal->grab(), "delete.png");
                      auto *box = qobject_cast<QMessageBox *>(modal);
                      if (!box)
                          throw Failure("Delete asked no question");
                      // The same question that clearTable() answers with Yes; here only its
                      // picture is wanted.
                      box->button(QMessageBox::No)->click();
                  });
    }

    void comparator()
    {
        // The wait below counts rows from zero. With the 41 rows of the earlier test still there,
        // "at least 6" would hold at once and the picture would show no comparator result.
        clearTable();
        startSimulator({ QStringLiteral("--scenario"), QStringLiteral("comparator-fail"), QStringLiteral("--voltage"),
                         QStringLiteral("500"), QStringLiteral("--limit"), QStringLiteral("200M"),
                         QStringLiteral("--step-ms"), QStringLiteral("1000") });
        connectMeter();
        waitUntil([&] { return rows("tv") >= 6; }, 30000, QStringLiteral("comparator readings"));
        disconnect();
        settle();
        // Number 9 is the second parameter row: 8 + 1.
        save(annotatedDisplay({ 9 }), "display-comparator.png");
    }

    void memory()
    {
        clearTable();
        startSimulator({ QStringLiteral("--scenario"), QStringLiteral("memory"), QStringLiteral("--step-ms"),
                         QStringLiteral("1000") });
        connectMeter();
        auto *store = child<QLabel>(m_window, "lblStoreNum");
        // The simulated user stores the fourth reading in slot 1.
        waitUntil([&] { return store->isVisible() && store->text().startsWith(QLatin1String("Store")); }, 30000,
                  QStringLiteral("a reading being stored"));
        // Taken before disconnecting, while the label is known to show the stored slot.
        save(annotatedDisplay({ 6 }), "display-store.png");
        disconnect();
    }

    void storedRecords()
    {
        // As in comparator(), old rows would satisfy the row count before the upload has begun.
        clearTable();
        startSimulator({ QStringLiteral("--scenario"), QStringLiteral("dump"), QStringLiteral("--records"),
                         QStringLiteral("8"), QStringLiteral("--dump-after"), QStringLiteral("2"),
                         QStringLiteral("--step-ms"), QStringLiteral("1000") });
        connectMeter();
        waitUntil([&] { return rows("tv") >= 12; }, 30000, QStringLiteral("the memory upload"));
        disconnect();
        settle();
        // Scrolls to the top, so the picture begins with the first rows received.
        save(grabRecordPanel(true), "records-stored.png");
    }

    void voltage()
    {
        startSimulator({ QStringLiteral("--scenario"), QStringLiteral("voltage-ac"), QStringLiteral("--step-ms"),
                         QStringLiteral("1000") });
        connectMeter();
        // Voltage readings are counted in a table of their own, so the rows left in the resistance
        // table don't affect this wait and needn't be cleared.
        waitUntil([&] { return rows("tvVolt") >= 25; }, 30000, QStringLiteral("voltage readings"));
        disconnect();
        settle();
        save(m_window->grab(), "window-voltage.png");
    }

    // One simulator object serves all scenarios, one after another.
    SimulatorProcess m_sim;
    QString m_out;
    // Points at the local window in run() and doesn't own it. The helpers that look up widgets
    // work only while run() is active.
    Widget *m_window = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    // Registers resources that are linked in from a static library, which Qt may otherwise leave
    // out. The macro has to be used outside any namespace.
    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption simulator(QStringLiteral("simulator"), QStringLiteral("the meter simulator"),
                                       QStringLiteral("path"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("folder for the pictures"),
                                 QStringLiteral("dir"));
    parser.addOptions({ simulator, out });
    // Handles --help and unknown options itself by ending the program, so the checks below see
    // only well-formed options.
    parser.process(app);
    if (!parser.isSet(simulator) || !parser.isSet(out)) {
        err << "usage: k5206-manual-shots --simulator PATH --out DIR\n";
        // Returns 2 for wrong usage and 1 for a failed run, so that a calling script can tell them
        // apart.
        return 2;
    }
    // Creates missing parent folders too, and succeeds when the folder already exists.
    if (!QDir().mkpath(parser.value(out))) {
        err << "cannot create " << parser.value(out) << "\n";
        return 1;
    }

    // The window's journal of recordings in a folder of this run's own: no
    // recording of another run is found and offered back.
    QTemporaryDir journalFolder;
    if (!journalFolder.isValid()) {
        err << "cannot create a temporary folder\n";
        return 1;
    }
    // Set before Shots creates the window. The folder object belongs to main(), so it outlives the
    // window and is removed on return, also after a failure.
    qputenv("K5206_JOURNAL_DIR", QFile::encodeName(journalFolder.path()));

    // When a step throws, unwinding destroys the window and the Shots object before the message is
    // printed.
    try {
        Shots(parser.value(simulator), parser.value(out)).run();
    } catch (const Failure &failure) {
        err << "k5206-manual-shots: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}

/*
 * Finds the parts of a window by object name and reads or operates them for the tests. Enum values
 * are turned into names by the switches below, and child() looks the name up beneath w, while the
 * Recordings and Details helpers search the dialog they are given. A part that is not found comes
 * back as null; methods that go on to use it, such as trigger() or page(), need it to exist. Pages
 * are numbered alike in the stacks, tables and charts, with 0 for resistance.
 */
#include "windowprobe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

namespace {

// The object names given in app/widget.ui, app/reportdialog.ui and the code of
// the window and the Recordings dialog.
const char kWindow[] = "Widget";

// The switch has no default, so a compiler can warn about an action added to the enum without a
// name here. The same holds for the other name functions.
const char *actionName(WindowProbe::Action action)
{
    using A = WindowProbe::Action;
    switch (action) {
    case A::Connect: return "actionConnect";
    case A::Disconnect: return "actionDisconnect";
    case A::Start: return "actionStart";
    case A::Stop: return "actionStop";
    case A::Option: return "actionOption";
    case A::Manual: return "actionManual";
    case A::Close: return "actionClose";
    case A::Chart: return "actionChart";
    case A::SaveImage: return "actionSaveImage";
    case A::Delete: return "actionDelete";
    case A::Export: return "actionExport";
    case A::Recordings: return "actionRecordings";
    case A::Report: return "actionReport";
    }
    return "";
}

const char *barName(WindowProbe::Bar bar)
{
    switch (bar) {
    case WindowProbe::Bar::Main: return "mainToolBar";
    case WindowProbe::Bar::Chart: return "tbChart";
    case WindowProbe::Bar::Record: return "tbRecord";
    }
    return "";
}

const char *dockName(WindowProbe::Dock dock)
{
    switch (dock) {
    case WindowProbe::Dock::Display: return "dwLCD";
    case WindowProbe::Dock::Record: return "dwRecord";
    case WindowProbe::Dock::Chart: return "dwChart";
    }
    return "";
}

const char *stackName(WindowProbe::Stack stack)
{
    switch (stack) {
    case WindowProbe::Stack::Display: return "stackedWgtDisplay";
    case WindowProbe::Stack::Table: return "stackedWgtTable";
    case WindowProbe::Stack::Chart: return "stackedWgtChart";
    }
    return "";
}

const char *textName(WindowProbe::Text text)
{
    using T = WindowProbe::Text;
    switch (text) {
    case T::SetVoltage: return "lblH3";
    case T::OutputVoltage: return "lblH4";
    case T::Value: return "edtLCD";
    case T::Unit: return "lblUnit";
    case T::TestCurrent: return "lblTestCurrent";
    case T::Memory: return "lblStoreNum";
    case T::MeterTime: return "lblDatetime";
    case T::Volts: return "edtLCDVolt";
    case T::VoltUnit: return "lblVoltUnit";
    }
    return "";
}

const char *const kBlankLabels[] = { "lblH1", "lblH2", "lblH5", "lblTestTime", "lblAbsorptionRatio", "label123",
                                     "label_2" };

// NoMeter leaves the switch and takes the last return, which therefore doubles as the fallback.
const char *noticeName(WindowProbe::Notice notice)
{
    switch (notice) {
    case WindowProbe::Notice::Link:
        return "lblLinkState";
    case WindowProbe::Notice::TableFull:
        return "lblTableFull";
    case WindowProbe::Notice::NoMeter:
        break;
    }
    return "lblNoMeter";
}

const char *reportFieldName(WindowProbe::Details::Field field)
{
    using F = WindowProbe::Details::Field;
    switch (field) {
    case F::Asset: return "edtAsset";
    case F::Location: return "edtLocation";
    case F::Operator: return "edtOperator";
    case F::Winding: return "cbWinding";
    case F::RatedKv: return "sbRatedKv";
    case F::WindingTemperature: return "edtWindingTemperature";
    case F::AmbientTemperature: return "edtAmbientTemperature";
    case F::Humidity: return "edtHumidity";
    case F::Notes: return "pteNotes";
    }
    return "";
}

// Searches all levels below the parent. The class must fit as well as the name: an object with
// this name but of another class is not found. A null parent gives null.
template <class T>
T *named(const QWidget *parent, const char *name)
{
    return parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
}

} // namespace

template <class T>
T *WindowProbe::child(const char *name) const
{
    return named<T>(w, name);
}

// Only a visible main window counts, so one that is built but not yet shown, or already hidden,
// gives null.
QMainWindow *WindowProbe::findWindow()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        auto *main = qobject_cast<QMainWindow *>(top);
        if (main && main->objectName() == QLatin1String(kWindow) && main->isVisible())
            return main;
    }
    return nullptr;
}

QString WindowProbe::name(Action action)
{
    return QLatin1String(actionName(action));
}

QAction *WindowProbe::action(Action action) const
{
    return child<QAction>(actionName(action));
}

void WindowProbe::trigger(Action a) const
{
    action(a)->trigger();
}

bool WindowProbe::enabled(Action a) const
{
    return action(a)->isEnabled();
}

// One digit per action in the order Connect, Disconnect, Start, Stop: "1000" means that only
// Connect is enabled.
QString WindowProbe::linkActions() const
{
    QString s;
    for (Action a : { Action::Connect, Action::Disconnect, Action::Start, Action::Stop })
        s += enabled(a) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

QToolBar *WindowProbe::bar(Bar bar) const
{
    return child<QToolBar>(barName(bar));
}

// Names in toolbar order. An action without an object name, as a toolbar makes for a widget or a
// separator added to it, is listed as "<widget>", so its place still shows.
QStringList WindowProbe::barContents(Bar b) const
{
    QStringList names;
    for (QAction *a : bar(b)->actions())
        names << (a->objectName().isEmpty() ? QStringLiteral("<widget>") : a->objectName());
    return names;
}

QDockWidget *WindowProbe::dock(Dock dock) const
{
    return child<QDockWidget>(dockName(dock));
}

QStackedWidget *WindowProbe::stack(Stack stack) const
{
    return child<QStackedWidget>(stackName(stack));
}

int WindowProbe::page(Stack s) const
{
    return stack(s)->currentIndex();
}

// Moves the three stacks together, so that display, table and chart stay on the same page.
void WindowProbe::showPage(int page) const
{
    for (Stack s : { Stack::Display, Stack::Table, Stack::Chart })
        stack(s)->setCurrentIndex(page);
}

// Page 0 is "tv"; any other number gives the voltage table.
QTableView *WindowProbe::view(int page) const
{
    return child<QTableView>(page == 0 ? "tv" : "tvVolt");
}

QAbstractItemModel *WindowProbe::table(int page) const
{
    return view(page)->model();
}

// One string per row with the cells' display texts joined by "|", so a row of 1, 2 and 3 becomes
// "1|2|3". An empty table gives an empty list.
QStringList WindowProbe::rowTexts(int page) const
{
    const QAbstractItemModel *model = table(page);
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList WindowProbe::values(int page) const
{
    // No., Time, Value, ...
    const int valueColumn = 2;
    const QAbstractItemModel *model = table(page);
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, valueColumn).data().toString();
    return out;
}

QWidget *WindowProbe::chartWidget(int page) const
{
    return child<QWidget>(page == 0 ? "chart" : "chartVolt");
}

// Returned as a plain QWidget because the fields are labels and line edits alike; text() tells
// them apart.
QWidget *WindowProbe::field(Text text) const
{
    return child<QWidget>(textName(text));
}

// A field that is not a label has to be a QLineEdit, as the second cast is used unchecked.
QString WindowProbe::text(Text t) const
{
    QWidget *f = field(t);
    if (auto *label = qobject_cast<QLabel *>(f))
        return label->text();
    return qobject_cast<QLineEdit *>(f)->text();
}

// Asks relative to the window, so the answer does not depend on the window itself being on screen.
// A field on a stack page that is not current counts as not shown.
bool WindowProbe::shown(Text text) const
{
    return field(text)->isVisibleTo(w);
}

// Keeps the order and length of kBlankLabels; a label that is not found leaves a null entry.
QList<QLabel *> WindowProbe::blankLabels() const
{
    QList<QLabel *> labels;
    for (const char *name : kBlankLabels)
        labels << child<QLabel>(name);
    return labels;
}

QTableWidget *WindowProbe::parameters() const
{
    return child<QTableWidget>("twParam");
}

// Empty when the label is missing or hidden. Unlike shown(), this needs the window itself to be
// visible as well.
QString WindowProbe::notice(Notice n) const
{
    auto *label = child<QLabel>(noticeName(n));
    return label && label->isVisible() ? label->text() : QString();
}

QList<ModalWatcher::Message> WindowProbe::deleteShown(QMessageBox::StandardButton answer) const
{
    // The watcher has to exist before the trigger: a message box opened by the action blocks this
    // call in its own event loop, where the watcher's timer fires, records the box and clicks the
    // answer. The list is empty when nothing was asked.
    ModalWatcher watcher;
    watcher.setMessageAnswer(answer);
    trigger(Action::Delete);
    return watcher.messages;
}

QList<ModalWatcher::Message> WindowProbe::deletePage(int page, QMessageBox::StandardButton answer) const
{
    showPage(page);
    return deleteShown(answer);
}

QTableView *WindowProbe::Recordings::list(QWidget *dialog)
{
    return named<QTableView>(dialog, "tvRecordings");
}

QPushButton *WindowProbe::Recordings::openButton(QWidget *dialog)
{
    return named<QPushButton>(dialog, "btnOpen");
}

QPushButton *WindowProbe::Recordings::removeButton(QWidget *dialog)
{
    return named<QPushButton>(dialog, "btnRemove");
}

QCheckBox *WindowProbe::Recordings::includeCleared(QWidget *dialog)
{
    return named<QCheckBox>(dialog, "chkIncludeCleared");
}

QLabel *WindowProbe::Recordings::status(QWidget *dialog)
{
    return named<QLabel>(dialog, "lblRecordingsStatus");
}

// Page 0 is the resistance export; any other number gives the voltage one.
QAction *WindowProbe::Recordings::exportAction(QWidget *dialog, int page)
{
    return named<QAction>(dialog, page == 0 ? "actionExportResistance" : "actionExportVoltage");
}

// Searched as QWidget, since the fields are of different classes; the caller casts to the one it
// needs.
QWidget *WindowProbe::Details::field(QWidget *dialog, Field field)
{
    return named<QWidget>(dialog, reportFieldName(field));
}

QLabel *WindowProbe::Details::problem(QWidget *dialog)
{
    return named<QLabel>(dialog, "lblProblem");
}

// The button is reached through its box by its standard role, not by an object name. Null when the
// box is missing or has no Ok button.
QPushButton *WindowProbe::Details::okButton(QWidget *dialog)
{
    auto *box = named<QDialogButtonBox>(dialog, "buttonBox");
    return box ? box->button(QDialogButtonBox::Ok) : nullptr;
}

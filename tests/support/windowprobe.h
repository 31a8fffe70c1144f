#ifndef K5206_TESTS_WINDOWPROBE_H
#define K5206_TESTS_WINDOWPROBE_H

#include "modalwatcher.h"

#include <QAbstractItemModel>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class DMMChart;
class QAction;
class QCheckBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QToolBar;
class QWidget;

// How tests and the programs they start find their way around the program's
// window and the dialogs it opens. Every object name of the forms that a
// test uses stands in windowprobe.cpp and nowhere else.
//
// A page is that of a reading kind: 0 (DmmData::Resistance) or 1
// (DmmData::Voltage). Needing Qt Widgets alone, the probe also serves a
// plugin loaded into an installed program; the accessors of the chart and of
// a table's own model class are templates, so a caller includes dmmchart.h
// (and chartline.h for points()) or the model's header itself.
class WindowProbe
{
public:
    enum class Action {
        Connect,
        Disconnect,
        Start,
        Stop,
        Option,
        Manual,
        Close,
        Chart,
        SaveImage,
        Delete,
        Export,
        Recordings,
        Report,
    };
    enum class Bar { Main, Chart, Record };
    enum class Dock { Display, Record, Chart };
    // The three stacks whose pages turn with the kind of the last reading.
    enum class Stack { Display, Table, Chart };
    // The texts of the display dock.
    enum class Text {
        SetVoltage,
        OutputVoltage,
        Value,
        Unit,
        TestCurrent,
        Memory,
        MeterTime,
        Volts,
        VoltUnit,
    };
    // The status bar's notices.
    enum class Notice { Link, TableFull, NoMeter };

    explicit WindowProbe(QWidget *window) : w(window) {}

    // The program's main window among the shown top-level widgets, or null.
    static QMainWindow *findWindow();

    QWidget *window() const { return w; }

    static QString name(Action action);
    QAction *action(Action action) const;
    void trigger(Action action) const;
    bool enabled(Action action) const;
    // The enabled states of Connect, Disconnect, Start and Stop, e.g. "1000".
    QString linkActions() const;

    QToolBar *bar(Bar bar) const;
    // What a tool bar holds: its actions' names, "<widget>" for a widget.
    QStringList barContents(Bar bar) const;
    QDockWidget *dock(Dock dock) const;

    QStackedWidget *stack(Stack stack) const;
    int page(Stack stack) const;
    // Turns all three stacks to the page.
    void showPage(int page) const;

    // The record table of a page: its view, its model, as its own class.
    QTableView *view(int page) const;
    QAbstractItemModel *table(int page) const;
    template <class Model>
    Model *table(int page) const
    {
        return qobject_cast<Model *>(table(page));
    }
    int rows(int page) const { return table(page)->rowCount(); }
    // Every cell of a table, one text per row joined by '|'.
    QStringList rowTexts(int page) const;
    // The Value column of a table.
    QStringList values(int page) const;

    QWidget *chartWidget(int page) const;
    template <class Chart = DMMChart>
    Chart *chart(int page) const
    {
        return qobject_cast<Chart *>(chartWidget(page));
    }
    // The points of a chart's first line.
    template <class Chart = DMMChart>
    int points(int page) const
    {
        const auto *line = chart<Chart>(page)->line(0);
        return line ? line->pointCount() : 0;
    }

    // A text of the display dock, the widget showing it, and whether that
    // is shown.
    QString text(Text text) const;
    QWidget *field(Text text) const;
    bool shown(Text text) const;
    // The labels of the display dock that stay blank.
    QList<QLabel *> blankLabels() const;
    // The dock's table of the timer, the comparator and the two ratios.
    QTableWidget *parameters() const;

    // A notice of the status bar; empty while it is hidden.
    QString notice(Notice notice) const;

    // Presses Delete with the page on show and answers its question;
    // returns the questions asked.
    QList<ModalWatcher::Message> deleteShown(QMessageBox::StandardButton answer = QMessageBox::Yes) const;
    // Shows the page first.
    QList<ModalWatcher::Message> deletePage(int page, QMessageBox::StandardButton answer = QMessageBox::Yes) const;

    // The Recordings dialog.
    struct Recordings
    {
        static QTableView *list(QWidget *dialog);
        static QPushButton *openButton(QWidget *dialog);
        static QPushButton *removeButton(QWidget *dialog);
        static QCheckBox *includeCleared(QWidget *dialog);
        static QLabel *status(QWidget *dialog);
        static QAction *exportAction(QWidget *dialog, int page);
    };

    // The dialog of a report's details.
    struct Details
    {
        enum class Field {
            Asset,
            Location,
            Operator,
            Winding,
            RatedKv,
            WindingTemperature,
            AmbientTemperature,
            Humidity,
            Notes,
        };
        static QWidget *field(QWidget *dialog, Field field);
        template <class Widget>
        static Widget *field(QWidget *dialog, Field f)
        {
            return qobject_cast<Widget *>(field(dialog, f));
        }
        static QLabel *problem(QWidget *dialog);
        static QPushButton *okButton(QWidget *dialog);
    };

private:
    template <class T>
    T *child(const char *name) const;

    QWidget *w;
};

#endif

#ifndef K5206_TESTS_WINDOWPROBE_H
#define K5206_TESTS_WINDOWPROBE_H

#include "chartline.h"
#include "dmmchart.h"
#include "widget.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QStringList>
#include <QTableView>

// What the reliability tests read off a window: its actions, the rows of its
// record tables and the points of its charts, found by object name.
class WindowProbe
{
public:
    explicit WindowProbe(Widget *window) : w(window) {}

    QAction *action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    bool enabled(const char *name) const { return action(name)->isEnabled(); }

    // Page 0: resistance, 1: voltage.
    QAbstractItemModel *table(int page) const
    {
        return w->findChild<QTableView *>(page == 0 ? QStringLiteral("tv") : QStringLiteral("tvVolt"))->model();
    }
    DMMChart *chart(int page) const
    {
        return w->findChild<DMMChart *>(page == 0 ? QStringLiteral("chart") : QStringLiteral("chartVolt"));
    }
    int rows(int page) const { return table(page)->rowCount(); }
    int points(int page) const
    {
        const ChartLine *line = chart(page)->line(0);
        return line ? line->pointCount() : 0;
    }

    // Every cell of a table, one text per row.
    QStringList rowTexts(int page) const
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

    void showPage(int page) const
    {
        for (const char *name : { "stackedWgtDisplay", "stackedWgtTable", "stackedWgtChart" })
            w->findChild<QStackedWidget *>(QLatin1String(name))->setCurrentIndex(page);
    }

    // A notice of the status bar (lblLinkState, lblTableFull); empty while
    // it is hidden.
    QString notice(const char *name) const
    {
        auto *label = w->findChild<QLabel *>(QLatin1String(name));
        return label && label->isVisible() ? label->text() : QString();
    }

    // The enabled states of Connect, Disconnect, Start and Stop, e.g. "1000".
    QString linkActions() const
    {
        QString s;
        for (const char *name : { "actionConnect", "actionDisconnect", "actionStart", "actionStop" })
            s += enabled(name) ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    Widget *w;
};

#endif

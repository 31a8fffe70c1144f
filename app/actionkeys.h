#ifndef ACTIONKEYS_H
#define ACTIONKEYS_H

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QWidget;

// The keyboard shortcuts of the window's actions.
struct ActionKey
{
    QAction *action;
    QKeySequence keys;
};

// "Export the records to a file" and Ctrl+E make
// "Export the records to a file (Ctrl+E)": the key as the user's platform
// writes it, after the tool tip.
QString toolTipWithKeys(const QString &toolTip, const QKeySequence &keys);

// Gives each action its keys and names them in its tool tip. The keys work
// in every window given (the main window and each dock, which is a window of
// its own while it floats) whichever tool bar shows the action; a modal
// dialog keeps them, as it keeps the mouse.
void assignActionKeys(const QList<ActionKey> &keys, const QList<QWidget *> &windows);

#endif // ACTIONKEYS_H

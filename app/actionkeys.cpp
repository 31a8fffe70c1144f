#include "actionkeys.h"

#include <QAction>
#include <QWidget>

QString toolTipWithKeys(const QString &toolTip, const QKeySequence &keys)
{
    if (keys.isEmpty())
        return toolTip;
    return QStringLiteral("%1 (%2)").arg(toolTip, keys.toString(QKeySequence::NativeText));
}

void assignActionKeys(const QList<ActionKey> &keys, const QList<QWidget *> &windows)
{
    for (const ActionKey &k : keys) {
        if (!k.action)
            continue;
        k.action->setShortcut(k.keys);
        k.action->setShortcutContext(Qt::WindowShortcut);
        k.action->setToolTip(toolTipWithKeys(k.action->toolTip(), k.keys));
        // A window shortcut is live where a widget showing the action is in
        // the active window: each window shows them all, unseen.
        for (QWidget *window : windows)
            if (window)
                window->addAction(k.action);
    }
}

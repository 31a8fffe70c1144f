#include "modalwatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QPointer>

ModalWatcher::ModalWatcher(QObject *parent)
    : QObject(parent)
{
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
    timer_.start();
}

void ModalWatcher::setFileAnswer(const QString &path, const QString &nameFilter)
{
    filePath_ = path;
    fileFilter_ = nameFilter;
}

void ModalWatcher::poll()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    // Only the innermost modal dialog is answered: a file dialog stays visible
    // while its own question before replacing a file is open.
    QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *w : tops) {
        if (!w->isVisible() || handled_.contains(w) || (modal && w != modal))
            continue;
        auto *dialog = qobject_cast<QDialog *>(w);
        if (!dialog)
            continue;
        handled_.append(w);
        // Answer outside the timer slot: the dialog may open a nested loop.
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(0, this, [this, guard, w] {
            // Forgotten also when the dialog is gone by now: a later dialog
            // may be made at the same address.
            handled_.removeAll(w);
            if (!guard)
                return;
            if (auto *box = qobject_cast<QMessageBox *>(guard.data()))
                answerMessage(box);
            else if (auto *fd = qobject_cast<QFileDialog *>(guard.data()))
                answerFileDialog(fd);
            else if (dialogHandler_)
                dialogHandler_(guard.data());
            else
                guard->reject();
        });
    }
}

void ModalWatcher::answerMessage(QMessageBox *box)
{
    Message m;
    m.title = box->windowTitle();
    m.text = box->text();
    m.informativeText = box->informativeText();
    m.icon = box->icon();
    m.buttons = box->standardButtons();
    m.parent = box->parentWidget();
    messages.append(m);

    QAbstractButton *button = box->button(messageAnswer_);
    if (!button)
        button = box->escapeButton();
    if (!button && !box->buttons().isEmpty())
        button = box->buttons().first();
    if (button)
        button->click();
    else
        box->reject();
}

void ModalWatcher::answerFileDialog(QFileDialog *dialog)
{
    FileDialog f;
    f.caption = dialog->windowTitle();
    f.nameFilters = dialog->nameFilters();
    f.parent = dialog->parentWidget();
    fileDialogs.append(f);

    if (filePath_.isEmpty()) {
        dialog->reject();
        return;
    }
    if (!fileFilter_.isEmpty())
        dialog->selectNameFilter(fileFilter_);
    // selectFile() leaves the name field alone while it has the focus.
    if (QWidget *focus = dialog->focusWidget())
        focus->clearFocus();
    dialog->selectFile(filePath_);
    if (platformFileDialogs_)
        dialog->setAttribute(Qt::WA_DontShowOnScreen);
    QMetaObject::invokeMethod(dialog, "accept");
}

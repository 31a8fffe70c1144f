#ifndef K5206_MODALWATCHER_H
#define K5206_MODALWATCHER_H

#include <QList>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QFileDialog;

// Watches for the modal dialogs that the window opens (message boxes, file
// dialogs, any other dialog), records what they showed and answers them, so a
// test can drive slots that run a dialog's own event loop without blocking.
class ModalWatcher : public QObject
{
    Q_OBJECT

public:
    struct Message
    {
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QWidget *parent = nullptr;
    };

    struct FileDialog
    {
        QString caption;
        QStringList nameFilters;
        QWidget *parent = nullptr;
    };

    explicit ModalWatcher(QObject *parent = nullptr);

    // The button that message boxes are answered with (Ok by default; a box
    // without that button gets its escape button).
    void setMessageAnswer(QMessageBox::StandardButton button) { messageAnswer_ = button; }
    // What file dialogs answer: the path, optionally with a name filter
    // chosen first. An empty path cancels the dialog.
    void setFileAnswer(const QString &path, const QString &nameFilter = QString());
    // File dialogs answer as a dialog of the platform does: the toolkit keeps
    // its own dialog off the screen while the platform's is on show, and the
    // platform's asks about replacing a file only by the name as typed.
    void setPlatformFileDialogs(bool on) { platformFileDialogs_ = on; }
    // Called for any other dialog; it must close the dialog (accept/reject).
    void setDialogHandler(std::function<void(QDialog *)> handler) { dialogHandler_ = std::move(handler); }
    // Dialogs of class `Dialog` go to `handler`; any other is rejected, or
    // with `others` Leave left to close itself (a progress dialog).
    enum class Others { Reject, Leave };
    template <class Dialog, class Handler>
    void setDialogHandler(Handler handler, Others others = Others::Reject)
    {
        setDialogHandler([handler, others](QDialog *d) {
            if (auto *dialog = qobject_cast<Dialog *>(d))
                handler(dialog);
            else if (others == Others::Reject)
                d->reject();
        });
    }

    QList<Message> messages;
    QList<FileDialog> fileDialogs;

private:
    void poll();
    void answerMessage(QMessageBox *box);
    void answerFileDialog(QFileDialog *dialog);

    QTimer timer_;
    QMessageBox::StandardButton messageAnswer_ = QMessageBox::Ok;
    QString filePath_;
    QString fileFilter_;
    bool platformFileDialogs_ = false;
    std::function<void(QDialog *)> dialogHandler_;
    QList<QWidget *> handled_;
};

#endif

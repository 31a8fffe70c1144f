#include "savefiledialog.h"

#include "widget.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

#ifndef Q_OS_WIN
// Settles the suffix before the toolkit's own dialog accepts the name, so that
// its question before replacing a file asks about the file that will be
// written. A dialog of the platform (on show while this one is kept off the
// screen) has closed by now and asked about the name as typed: its name is
// completed, and asked about, after exec() returns.
class CompletingFileDialog : public QFileDialog
{
public:
    CompletingFileDialog(QWidget *parent, const QString &caption, FileNameCompletion complete)
        : QFileDialog(parent, caption, QString())
        , complete_(std::move(complete))
    {
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !testAttribute(Qt::WA_DontShowOnScreen)) {
            const QFileInfo info(files.first());
            if (!info.fileName().isEmpty() && !info.isDir()) {
                const QString name = complete_(files.first(), selectedNameFilter());
                if (name != files.first())
                    selectFile(name);
            }
        }
        QFileDialog::accept();
    }

private:
    FileNameCompletion complete_;
};
#endif

} // namespace

SaveFileAnswer askSaveFileName(QWidget *parent, const QString &caption, const QStringList &nameFilters,
                               const FileNameCompletion &complete)
{
    SaveFileAnswer answer;
#ifdef Q_OS_WIN
    Q_UNUSED(complete);
    answer.nameFilter = nameFilters.value(0);
    answer.fileName = QFileDialog::getSaveFileName(parent, caption, QString(), nameFilters.join(QStringLiteral(";;")),
                                                   &answer.nameFilter);
#else
    CompletingFileDialog dialog(parent, caption, complete);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(nameFilters);
    if (dialog.exec() != QDialog::Accepted)
        return SaveFileAnswer();
    answer.fileName = dialog.selectedFiles().value(0);
    answer.nameFilter = dialog.selectedNameFilter();
#endif
    return answer;
}

bool confirmReplace(QWidget *parent, const QString &path)
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        parent, QString(),
        Widget::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

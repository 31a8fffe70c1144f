#include "installprobe.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QSaveFile>
#include <QTableView>

namespace {

const int kGiveUpMs = 40000;
const int kRowsWanted = 3;

} // namespace

InstallProbe::InstallProbe()
{
    m_reportPath = qEnvironmentVariable("K5206_PROBE_REPORT");
    if (m_reportPath.isEmpty())
        return;
    m_lines << QStringLiteral("program folder: %1").arg(QCoreApplication::applicationDirPath());
    m_clock.start();
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &InstallProbe::step);
    m_timer.start();
}

QMainWindow *InstallProbe::findWindow() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        auto *main = qobject_cast<QMainWindow *>(w);
        if (main && main->objectName() == QLatin1String("Widget") && main->isVisible())
            return main;
    }
    return nullptr;
}

// A message box means something went wrong (the link did not open, the
// settings could not be written): note its text and answer it.
bool InstallProbe::dismissMessageBox()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return false;
    m_lines << QStringLiteral("message box: %1").arg(box->text());
    box->done(QMessageBox::Ok);
    return true;
}

void InstallProbe::step()
{
    if (m_done) {
        dismissMessageBox();
        return;
    }
    if (dismissMessageBox()) {
        finish(QStringLiteral("FAIL"));
        return;
    }
    if (m_clock.hasExpired(kGiveUpMs)) {
        finish(QStringLiteral("FAIL: gave up at stage %1").arg(m_stage));
        return;
    }

    switch (m_stage) {
    case 0:
        m_window = findWindow();
        if (!m_window)
            return;
        m_lines << QStringLiteral("window: %1").arg(m_window->windowTitle());
        m_stage = 1;
        return;
    case 1: {
        auto *connectAction = m_window->findChild<QAction *>(QStringLiteral("actionConnect"));
        if (!connectAction || !connectAction->isEnabled())
            return;
        m_lines << QStringLiteral("connect enabled");
        connectAction->trigger();
        m_stage = 2;
        return;
    }
    case 2: {
        auto *disconnectAction = m_window->findChild<QAction *>(QStringLiteral("actionDisconnect"));
        if (!disconnectAction || !disconnectAction->isEnabled())
            return;
        m_lines << QStringLiteral("opened");
        m_stage = 3;
        return;
    }
    case 3: {
        auto *view = m_window->findChild<QTableView *>(QStringLiteral("tv"));
        QAbstractItemModel *model = view ? view->model() : nullptr;
        if (!model || model->rowCount() < kRowsWanted)
            return;
        m_lines << QStringLiteral("rows: %1").arg(model->rowCount());
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(0, column).data().toString();
        m_lines << QStringLiteral("first row: %1").arg(cells.join(QLatin1Char('|')));
        finish(QStringLiteral("PASS"));
        return;
    }
    default:
        return;
    }
}

void InstallProbe::finish(const QString &verdict)
{
    m_done = true;
    m_lines << verdict;
    QSaveFile file(m_reportPath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(m_lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        file.commit();
    }
    // Closing as the user would: the link closes and the settings are saved.
    if (m_window)
        m_window->close();
    else
        QCoreApplication::exit(3);
}

/*
 * Steps through the installed program's window on a 50 ms timer. Each tick of step() either finds
 * that its stage has to wait and returns, or notes a line and moves on by one stage. Message boxes
 * and the time limit are looked at before the stage, so either can end the run at whatever stage
 * it is. finish() writes the noted lines with the verdict last.
 */
#include "installprobe.h"

#include "windowprobe.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QSaveFile>

namespace {

// One limit for all stages together, counted from construction. It lies below the 90 s the install
// test allows, so a stuck run can still report its stage.
const int kGiveUpMs = 40000;
const int kRowsWanted = 3;

} // namespace

InstallProbe::InstallProbe()
{
    m_reportPath = qEnvironmentVariable("K5206_PROBE_REPORT");
    if (m_reportPath.isEmpty())
        return;
    m_lines << QStringLiteral("program folder: %1").arg(QCoreApplication::applicationDirPath());
    m_watcher = new ModalWatcher(this);
    m_clock.start();
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &InstallProbe::step);
    m_timer.start();
}

// A message box means something went wrong (the link did not open, the
// settings could not be written): the watcher answers it, and its text is
// noted.
bool InstallProbe::messageShown()
{
    if (m_watcher->messages.isEmpty())
        return false;
    for (const ModalWatcher::Message &m : qAsConst(m_watcher->messages))
        m_lines << QStringLiteral("message box: %1").arg(m.text);
    m_watcher->messages.clear();
    return true;
}

void InstallProbe::step()
{
    // finish() leaves the timer running; this keeps later ticks from writing a second report.
    if (m_done)
        return;
    if (messageShown()) {
        finish(QStringLiteral("FAIL"));
        return;
    }
    if (m_clock.hasExpired(kGiveUpMs)) {
        finish(QStringLiteral("FAIL: gave up at stage %1").arg(m_stage));
        return;
    }

    // Wraps m_window as the tick found it, null in stage 0, so stage 1 has to wait for the next
    // tick.
    const WindowProbe probe(m_window);
    switch (m_stage) {
    case 0:
        m_window = WindowProbe::findWindow();
        if (!m_window)
            return;
        m_lines << QStringLiteral("window: %1").arg(m_window->windowTitle());
        m_stage = 1;
        return;
    case 1:
        if (!probe.enabled(WindowProbe::Action::Connect))
            return;
        m_lines << QStringLiteral("connect enabled");
        probe.trigger(WindowProbe::Action::Connect);
        m_stage = 2;
        return;
    case 2:
        if (!probe.enabled(WindowProbe::Action::Disconnect))
            return;
        m_lines << QStringLiteral("opened");
        m_stage = 3;
        return;
    case 3: {
        if (probe.rows(0) < kRowsWanted)
            return;
        m_lines << QStringLiteral("rows: %1").arg(probe.rows(0));
        m_lines << QStringLiteral("first row: %1").arg(probe.rowTexts(0).first());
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

/*
 * Runs a child process and takes the first line it prints as its port name. start() ends any
 * earlier run, launches the program and waits for that line; stop() clears the name and ends the
 * child, also from the destructor. Both block the calling thread.
 */
#include "simulatorprocess.h"

#include <QElapsedTimer>

SimulatorProcess::SimulatorProcess(const QString &program) : m_program(program)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

SimulatorProcess::~SimulatorProcess()
{
    stop();
}

bool SimulatorProcess::start(const QStringList &arguments, QString *error)
{
    stop();
    m_process.start(m_program, arguments);
    if (!m_process.waitForStarted(5000)) {
        *error = QStringLiteral("cannot start %1: %2").arg(m_program, m_process.errorString());
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Short waits let an early exit of the child end the loop well before the ten seconds are up.
    while (!m_process.canReadLine()) {
        if (clock.hasExpired(10000) || m_process.state() != QProcess::Running) {
            *error = QStringLiteral("%1 named no port").arg(m_program);
            stop();
            return false;
        }
        m_process.waitForReadyRead(200);
    }
    m_port = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return true;
}

void SimulatorProcess::stop()
{
    m_port.clear();
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

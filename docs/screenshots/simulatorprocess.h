#ifndef K5206_SIMULATORPROCESS_H
#define K5206_SIMULATORPROCESS_H

#include <QProcess>
#include <QString>
#include <QStringList>

// The meter simulator as a child process, serving one pseudo-terminal. The
// screenshot program and the tests that run the real driver start it.
class SimulatorProcess
{
public:
    explicit SimulatorProcess(const QString &program);
    ~SimulatorProcess();

    // Starts the simulator with the given options and waits for the port it
    // serves; false (with the reason in `error`) when it does not come up.
    bool start(const QStringList &arguments, QString *error);
    void stop();

    QString port() const { return m_port; }
    // The process, to end it as a fault would or read how it ended.
    QProcess &process() { return m_process; }

private:
    QString m_program;
    QProcess m_process;
    QString m_port;
};

#endif

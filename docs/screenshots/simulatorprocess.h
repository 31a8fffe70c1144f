#ifndef K5206_SIMULATORPROCESS_H
#define K5206_SIMULATORPROCESS_H

#include <QProcess>
#include <QString>
#include <QStringList>

// The meter simulator as a child process, serving one pseudo-terminal.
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

private:
    QString m_program;
    QProcess m_process;
    QString m_port;
};

#endif

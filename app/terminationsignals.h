#ifndef K5206_TERMINATIONSIGNALS_H
#define K5206_TERMINATIONSIGNALS_H

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a signal in the GUI thread: the handler
// only writes a byte into a pipe that a socket notifier watches. Does
// nothing where there are no such signals.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received();

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

#endif

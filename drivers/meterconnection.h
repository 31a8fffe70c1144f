#ifndef K5206_METERCONNECTION_H
#define K5206_METERCONNECTION_H

#include "metersession.h"

#include <QObject>
#include <QString>

#include <atomic>

class DmmData;
class QThread;

// The polling session of one open link, run in a worker thread that exists
// only while the link is open.
//
// reading() and message() are emitted in the worker thread; readings have
// already been moved to the thread this object lives in. lost() is emitted
// in this object's thread, once, after the session of a dead link is gone.
// Nothing of a stopped session is emitted afterwards.
class MeterConnection : public QObject
{
    Q_OBJECT

public:
    explicit MeterConnection(const std::atomic<int> &sampleRateMs, QObject *parent = nullptr);
    ~MeterConnection() override;

    // Opens the link the factory makes and starts polling. Every signal is
    // connected before the first request goes out.
    bool start(MeterSession::LinkFactory factory, QString *error);
    void stop();
    bool isRunning() const { return m_session != nullptr; }

signals:
    void reading(DmmData *data);
    void message(const QString &text);
    void lost(const QString &reason);

private:
    void onLinkLost(quint64 generation, const QString &reason);

    const std::atomic<int> &m_sampleRate;
    QThread *m_thread = nullptr;
    MeterSession *m_session = nullptr;
    quint64 m_generation = 0;
};

#endif

#include "meterconnection.h"

#include "dmmdata.h"

#include <QThread>

MeterConnection::MeterConnection(const std::atomic<int> &sampleRateMs, QObject *parent)
    : QObject(parent), m_sampleRate(sampleRateMs)
{
}

MeterConnection::~MeterConnection()
{
    stop();
}

bool MeterConnection::start(MeterSession::LinkFactory factory, QString *error)
{
    if (m_session)
        return true;

    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("k5206 meter link"));
    auto *session = new MeterSession(std::move(factory), m_sampleRate, this->thread());
    session->moveToThread(thread);
    // Connected before the session starts: the meter may answer the first
    // request before start() has returned, and a reading emitted to nobody
    // would be lost and never freed.
    const quint64 generation = ++m_generation;
    connect(session, &MeterSession::reading, this, &MeterConnection::reading, Qt::DirectConnection);
    connect(session, &MeterSession::message, this, &MeterConnection::message, Qt::DirectConnection);
    connect(session, &MeterSession::linkLost, this,
            [this, generation](const QString &reason) { onLinkLost(generation, reason); }, Qt::QueuedConnection);
    thread->start();

    bool ok = false;
    QString failure;
    QMetaObject::invokeMethod(session, [&] { ok = session->start(failure); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        thread->quit();
        thread->wait();
        delete session;
        delete thread;
        if (error)
            *error = failure;
        return false;
    }

    m_thread = thread;
    m_session = session;
    return true;
}

void MeterConnection::stop()
{
    if (!m_session)
        return;
    MeterSession *session = m_session;
    QThread *thread = m_thread;
    m_session = nullptr;
    m_thread = nullptr;
    // A link-lost notice already queued for this session is stale from now on.
    ++m_generation;
    QMetaObject::invokeMethod(session, [session] { session->stop(); }, Qt::BlockingQueuedConnection);
    session->disconnect(this);
    thread->quit();
    thread->wait();
    delete session;
    delete thread;
}

void MeterConnection::onLinkLost(quint64 generation, const QString &reason)
{
    if (generation != m_generation || !m_session)
        return;
    stop();
    emit lost(reason);
}

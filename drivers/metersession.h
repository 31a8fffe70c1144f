#ifndef K5206_METERSESSION_H
#define K5206_METERSESSION_H

#include "protocol/framedecoder.h"
#include "protocol/messages.h"

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class DmmData;
class Link;
class QThread;
class QTimer;

// One open connection to the meter: asks for a reading every sample period,
// decodes what comes back and hands out a new DmmData per reading.
//
// Lives in a worker thread; start() and stop() run there. The readings are
// moved to `readingThread` before they are emitted, so that their receiver
// owns them entirely.
class MeterSession : public QObject
{
    Q_OBJECT

public:
    using LinkFactory = std::function<Link *()>;

    struct Timing
    {
        int replyTimeoutMs = 1000;   // a request without answer is given up after this
        int silenceNoticeMs = 3000;  // a meter silent this long after a request is reported once
        int housekeepingMs = 1000;   // period of the silence and line-noise reports
    };

    MeterSession(LinkFactory factory, const std::atomic<int> &sampleRateMs, QThread *readingThread,
                 QObject *parent = nullptr);
    ~MeterSession() override;

    void setTiming(const Timing &timing) { m_timing = timing; }

    // Opens the link and starts polling; false with the reason in `error`.
    bool start(QString &error);
    // Stops polling and closes the link. Safe to call more than once.
    void stop();

signals:
    void reading(DmmData *data);
    void message(const QString &text);
    // The link died; the session has stopped.
    void linkLost(const QString &reason);

private:
    void onReceived(const QByteArray &bytes);
    void onLinkFailed(const QString &reason);
    void handle(const k5206proto::Frame &frame);
    void handleDump(const k5206proto::MemoryDump &dump);
    void sendRequest();
    void onReplyTimeout();
    void replyArrived();
    void housekeeping();
    void emitReading(DmmData *data);

    LinkFactory m_factory;
    const std::atomic<int> &m_sampleRateMs;
    QThread *m_readingThread;
    Timing m_timing;

    Link *m_link = nullptr;
    QTimer *m_pollTimer = nullptr;
    QTimer *m_replyTimer = nullptr;
    QTimer *m_housekeepingTimer = nullptr;
    k5206proto::FrameDecoder m_decoder;
    QElapsedTimer m_sinceRequest;
    QElapsedTimer m_unansweredSince; // valid while requests go unanswered
    bool m_awaitingReply = false;
    bool m_silent = false;
    quint64 m_droppedSinceReport = 0;
    int m_dumpReceived = 0;
};

#endif

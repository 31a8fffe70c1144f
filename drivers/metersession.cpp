/*
 * Keeps a request-and-reply loop going with the meter: a request is sent, its reply or the reply
 * timeout arms the poll timer, and that timer sends the next one. Received bytes pass through the
 * frame decoder and the message decoder and leave as readings or text messages. A slower
 * housekeeping timer reports noise and silence and applies a shortened sample period. Slots and
 * link failures can stop the session in the middle of this, so the steps check m_link before going
 * on.
 */
#include "metersession.h"

#include "dmmdata.h"
#include "link.h"
#include "readingfactory.h"

#include <QDateTime>
#include <QThread>
#include <QTimer>

#include <algorithm>

using namespace k5206proto;

// Only stores its arguments. The sample period is kept by reference and read afresh for each wait,
// so the atomic must outlive the session.
MeterSession::MeterSession(LinkFactory factory, const std::atomic<int> &sampleRateMs, QThread *readingThread,
                           QObject *parent)
    : QObject(parent), m_factory(std::move(factory)), m_sampleRateMs(sampleRateMs), m_readingThread(readingThread)
{
}

MeterSession::~MeterSession()
{
    stop();
}

bool MeterSession::start(QString &error)
{
    stop();
    m_link = m_factory();
    if (!m_link) {
        error = tr("No meter link is available.");
        return false;
    }
    m_link->setParent(this);
    // The link's signals are not connected yet, so a failed open is reported through `error` alone
    // and not through linkLost() as well.
    if (!m_link->open(error)) {
        delete m_link;
        m_link = nullptr;
        return false;
    }
    connect(m_link, &Link::received, this, &MeterSession::onReceived);
    connect(m_link, &Link::failed, this, &MeterSession::onLinkFailed);

    // Half a frame left from an earlier link must not be joined to the first bytes of this one.
    m_decoder.clear();
    m_decoder.resetStats();
    m_droppedSinceReport = 0;
    m_dumpReceived = 0;
    m_silent = false;
    m_awaitingReply = false;

    m_pollTimer = new QTimer(this);
    // Single shot: the next request is scheduled only once the current one is answered or given
    // up, so requests do not pile up on a slow meter.
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &MeterSession::sendRequest);
    m_replyTimer = new QTimer(this);
    m_replyTimer->setSingleShot(true);
    connect(m_replyTimer, &QTimer::timeout, this, &MeterSession::onReplyTimeout);
    m_housekeepingTimer = new QTimer(this);
    connect(m_housekeepingTimer, &QTimer::timeout, this, &MeterSession::housekeeping);
    m_housekeepingTimer->start(m_timing.housekeepingMs);

    m_unansweredSince.invalidate();
    // Zero delay sends the first request from the event loop, after start() has returned.
    m_pollTimer->start(0);
    return true;
}

void MeterSession::stop()
{
    // Timers and link were made in this thread by start(); they go here too.
    for (QTimer **timer : { &m_pollTimer, &m_replyTimer, &m_housekeepingTimer }) {
        // Deletion is deferred because stop() can run inside a timeout: sendRequest() writes, the
        // write fails, and Link::failed leads here.
        if (*timer) {
            (*timer)->stop();
            (*timer)->deleteLater();
            *timer = nullptr;
        }
    }
    if (m_link) {
        // Disconnected first, so that closing cannot call back into the session.
        m_link->disconnect(this);
        m_link->close();
        m_link->deleteLater();
        m_link = nullptr;
    }
    m_awaitingReply = false;
}

void MeterSession::onLinkFailed(const QString &reason)
{
    stop();
    emit linkLost(reason);
}

void MeterSession::sendRequest()
{
    if (!m_link)
        return;
    static const QByteArray request = [] {
        const std::vector<std::uint8_t> bytes = encodeMessage(GetReadingRequest {});
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
    }();
    // All state is set before the write. A failing write can run stop() before it returns, and
    // touching the timers after that would use null pointers.
    m_awaitingReply = true;
    m_sinceRequest.start();
    // Started by the first unanswered request only, so it measures the whole silence and not just
    // the latest attempt.
    if (!m_unansweredSince.isValid())
        m_unansweredSince.start();
    m_replyTimer->start(m_timing.replyTimeoutMs);
    m_link->write(request); // a failure arrives through Link::failed
}

void MeterSession::replyArrived()
{
    if (!m_awaitingReply || !m_link)
        return;
    m_awaitingReply = false;
    m_replyTimer->stop();
    const qint64 period = std::max(0, m_sampleRateMs.load());
    // The period counts from the request, not the reply: at 500 ms, a reply after 120 ms leaves
    // 380 ms to wait, and one after 600 ms leaves none.
    const qint64 wait = std::max<qint64>(0, period - m_sinceRequest.elapsed());
    m_pollTimer->start(static_cast<int>(wait));
}

void MeterSession::onReplyTimeout()
{
    if (!m_link)
        return;
    // m_unansweredSince keeps running, so repeated timeouts add up to the silence notice. With a
    // 5000 ms period and the default timeout, about 4000 ms remain before the next try.
    m_awaitingReply = false;
    const qint64 period = std::max(0, m_sampleRateMs.load());
    const qint64 wait = std::max<qint64>(0, period - m_sinceRequest.elapsed());
    m_pollTimer->start(static_cast<int>(wait));
}

void MeterSession::onReceived(const QByteArray &bytes)
{
    std::vector<Frame> frames;
    m_droppedSinceReport +=
        m_decoder.feed(reinterpret_cast<const std::uint8_t *>(bytes.constData()), static_cast<std::size_t>(bytes.size()),
                       frames);
    for (const Frame &frame : frames) {
        // A slot on reading() or message() may have stopped the session; the remaining frames are
        // then discarded.
        if (!m_link)
            break;
        handle(frame);
    }
}

void MeterSession::handle(const Frame &frame)
{
    // Any frame with a good checksum ends the silence, even if its content cannot be decoded
    // below.
    m_unansweredSince.invalidate();
    if (m_silent) {
        m_silent = false;
        emit message(tr("The meter answers again."));
    }

    Message decoded;
    std::string error;
    // A damaged message does not count as the reply, so polling resumes through the reply timeout.
    if (!decodeMessage(frame, decoded, error)) {
        emit message(tr("Ignored a damaged message from the meter: %1.").arg(QString::fromStdString(error)));
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    if (const auto *m = std::get_if<InsulationReading>(&decoded)) {
        emitReading(ReadingFactory::fromInsulation(*m, now));
        replyArrived();
    } else if (const auto *m = std::get_if<VoltageReading>(&decoded)) {
        emitReading(ReadingFactory::fromVoltage(*m, now));
        replyArrived();
    } else if (const auto *m = std::get_if<StoredRecord>(&decoded)) {
        // Stored records do not answer the reading request and leave the poll cycle alone.
        emitReading(ReadingFactory::fromStored(*m, now));
    } else if (const auto *m = std::get_if<MemoryDump>(&decoded)) {
        handleDump(*m);
    } else if (const auto *m = std::get_if<Nak>(&decoded)) {
        if (m->requestType == static_cast<std::uint8_t>(FrameType::GetReading)) {
            // Busy is passed over without a message, yet it still counts as a reply and the next
            // request follows at the normal pace.
            if (m->reason != NakReason::Busy)
                emit message(tr("The meter refused to send a reading (reason %1).").arg(int(m->reason)));
            replyArrived();
        } else {
            emit message(tr("The meter refused request %1 (reason %2).").arg(int(m->requestType)).arg(int(m->reason)));
        }
    }
    // Requests are what this side sends; one coming back is an echo and ignored.
}

void MeterSession::handleDump(const MemoryDump &dump)
{
    // A dump may span several messages; the part starting at record 0 begins a new count.
    if (dump.first == 0)
        m_dumpReceived = 0;
    const QDateTime now = QDateTime::currentDateTime();
    for (const StoredRecord &record : dump.records) {
        emitReading(ReadingFactory::fromStored(record, now));
        ++m_dumpReceived;
    }
    // True for the part that reaches the end, such as first 40 with 20 records of 60. If an
    // earlier part of 20 was lost, the message says 40 of 60.
    if (static_cast<std::size_t>(dump.first) + dump.records.size() >= dump.total)
        emit message(tr("Received %1 of %2 stored records from the meter.").arg(m_dumpReceived).arg(dump.total));
}

void MeterSession::emitReading(DmmData *data)
{
    // Qt allows an object to be moved only from the thread it lives in, so this must happen here,
    // before the receiver gets it.
    if (m_readingThread)
        data->moveToThread(m_readingThread);
    emit reading(data);
}

void MeterSession::housekeeping()
{
    if (!m_link)
        return;
    // A shorter sample period set while waiting for a long one takes effect now.
    if (!m_awaitingReply && m_pollTimer->isActive() && m_sinceRequest.isValid()) {
        // Going from 10000 ms to 500 ms with 2000 ms elapsed makes the request due at once. The
        // margin, 100 ms by default, avoids restarting the timer over small differences; a longer
        // period waits for the next cycle.
        const qint64 period = std::max(0, m_sampleRateMs.load());
        const qint64 due = std::max<qint64>(0, period - m_sinceRequest.elapsed());
        if (m_pollTimer->remainingTime() > due + m_timing.housekeepingMs / 10)
            m_pollTimer->start(static_cast<int>(due));
    }
    if (m_droppedSinceReport > 0) {
        emit message(tr("Skipped %1 bytes of line noise or damaged frames.").arg(m_droppedSinceReport));
        m_droppedSinceReport = 0;
    }
    if (!m_silent && m_unansweredSince.isValid() && m_unansweredSince.elapsed() > m_timing.silenceNoticeMs) {
        m_silent = true;
        emit message(tr("The meter has not answered for %1 s.").arg(m_unansweredSince.elapsed() / 1000));
    }
}

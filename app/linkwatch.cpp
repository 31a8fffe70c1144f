/*
 * Judges from the link's events whether the displayed values are live. Opening the link and each
 * reading on it restart one single-shot timer; if it runs out, the values turn stale. Changes of
 * state go through set(), which emits changed() only for a real difference, so a steady stream of
 * readings stays quiet.
 */
#include "linkwatch.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace {

const qint64 leastStaleMs = 2000;

} // namespace

LinkWatch::LinkWatch(QObject *parent)
    : QObject(parent)
    , staleAfter_(staleAfterMs(0))
{
    timer_.setSingleShot(true);
    // A coarse timer may fire early by a twentieth of its time.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LinkWatch::timedOut);
}

int LinkWatch::staleAfterMs(int sampleRateMs)
{
    // Three sample periods, but at least the minimum: 500 ms gives 2000, 1000 ms gives 3000. The
    // product is made in 64 bits and capped, so a huge rate cannot overflow.
    const qint64 ms = std::max<qint64>(3 * static_cast<qint64>(sampleRateMs), leastStaleMs);
    return static_cast<int>(std::min<qint64>(ms, INT_MAX));
}

void LinkWatch::setSampleRate(int sampleRateMs)
{
    staleAfter_ = staleAfterMs(sampleRateMs);
    if (timer_.isActive())
        restartTimer();
}

void LinkWatch::opened()
{
    connected_ = true;
    closeRequested_ = false;
    lastMessage_.clear();
    lostReason_.clear();
    restartTimer();
    // Whatever the display shows came before this link.
    set(State::Waiting, valuesStale_);
}

void LinkWatch::reading()
{
    // A message from before this reading must not become the reason of a later loss.
    lastMessage_.clear();
    if (connected_)
        restartTimer();
    lostReason_.clear();
    set(State::Live, false);
}

void LinkWatch::message(const QString &text)
{
    if (connected_)
        lastMessage_ = text;
}

void LinkWatch::closeRequested()
{
    // Only noted here; closed() uses it to tell a wanted end from a loss.
    closeRequested_ = true;
}

void LinkWatch::closed()
{
    // A driver may report a closed link more than once.
    if (!connected_)
        return;
    connected_ = false;
    timer_.stop();
    if (closeRequested_) {
        closeRequested_ = false;
        set(State::Closed, valuesStale_);
        return;
    }
    // The last message since the latest reading, if there is one, becomes the reason shown.
    lostReason_ = lastMessage_;
    lastMessage_.clear();
    set(State::Lost, true);
}

QString LinkWatch::statusText() const
{
    switch (state_) {
    case State::Lost:
        if (lostReason_.isEmpty())
            return tr("The link to the meter was lost: the display shows the last values received.");
        return tr("The link to the meter was lost: %1").arg(lostReason_);
    case State::Stale:
        // Dividing by 1000.0 keeps fractions: 2500 ms reads "2.5".
        return tr("No reading from the meter for %1 s: the display is not live.")
            .arg(QString::number(staleAfter_ / 1000.0));
    default:
        return QString();
    }
}

void LinkWatch::set(State state, bool valuesStale)
{
    if (state == state_ && valuesStale == valuesStale_)
        return;
    state_ = state;
    valuesStale_ = valuesStale;
    emit changed();
}

void LinkWatch::restartTimer()
{
    timer_.start(staleAfter_);
}

void LinkWatch::timedOut()
{
    if (connected_)
        set(State::Stale, true);
}

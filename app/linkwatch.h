#ifndef K5206_LINKWATCH_H
#define K5206_LINKWATCH_H

#include <QObject>
#include <QString>
#include <QTimer>

// What the window tells the user about the meter link beyond open and
// closed: whether the values on the display are live, and why a link closed
// that the user did not close.
//
// The values stop being live when no reading has come for staleAfterMs()
// while the link is open, or when the link closes without the user asking;
// they are live again with the next reading. A driver says why it closed a
// link only through its messages: the last message since the link opened or
// since the last reading, whichever came later, is taken as the reason.
class LinkWatch : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Idle,    // no link yet, or readings without one
        Waiting, // open, no reading yet
        Live,    // a reading has come within the time
        Stale,   // open, but no reading for staleAfterMs()
        Lost,    // closed without being asked to
        Closed,  // closed as asked
    };

    explicit LinkWatch(QObject *parent = nullptr);

    // How long the link may be silent before the values count as stale:
    // three sample periods, and no less than 2 s.
    static int staleAfterMs(int sampleRateMs);
    void setSampleRate(int sampleRateMs);
    int staleAfter() const { return staleAfter_; }

    // What happens to the link, as the window learns it.
    void opened();
    void reading();
    void message(const QString &text);
    // The user (or the window closing) is about to close the link.
    void closeRequested();
    void closed();

    State state() const { return state_; }
    bool connected() const { return connected_; }
    // The values on show are not live: from a loss or staleness until the
    // next reading.
    bool valuesStale() const { return valuesStale_; }
    // Why the link was lost; empty when the driver gave no reason.
    QString lostReason() const { return lostReason_; }
    // The status bar's line about the link; empty when there is nothing to say.
    QString statusText() const;

signals:
    void changed();

private:
    void set(State state, bool valuesStale);
    void restartTimer();
    void timedOut();

    QTimer timer_;
    State state_ = State::Idle;
    bool connected_ = false;
    bool closeRequested_ = false;
    bool valuesStale_ = false;
    int staleAfter_;
    QString lastMessage_;
    QString lostReason_;
};

#endif

#ifndef K5206_ASYNCJOURNALREADER_H
#define K5206_ASYNCJOURNALREADER_H

#include "journalreader.h"

#include <QObject>
#include <QThread>

#include <functional>

// JournalReader on a thread of its own, for the GUI thread: every call
// returns at once, runs in order on that thread, and hands its result to
// `done` in the thread that made this object. Results for an object
// destroyed meanwhile are dropped (and their claims released).
//
// The destructor waits for the call running at that moment.
class AsyncJournalReader : public QObject
{
    Q_OBJECT

public:
    template <class T>
    using Done = std::function<void(const T &result, JournalProblem problem, const QString &detail)>;

    explicit AsyncJournalReader(const QString &databasePath, QObject *parent = nullptr);
    ~AsyncJournalReader() override;

    void sessions(Done<QVector<SessionSummary>> done);
    void findCrashedSession(Done<CrashedSession> done);
    void claimSession(const QString &session, Done<SessionClaim> done);
    void readings(const QString &session, bool includeCleared, Done<QVector<ReadingRow>> done);
    void renameSession(const QString &session, const QString &name, Done<bool> done);
    void removeSession(const QString &session, Done<bool> done);

    // Any other work on the reader's thread (an export reading a session
    // with forEachReading(), say); `done` then runs in this object's thread.
    template <class T>
    void run(std::function<T(JournalReader &)> job, Done<T> done)
    {
        post([job, done](JournalReader &reader, const std::function<void(std::function<void()>)> &deliver) {
            const T result = job(reader);
            const JournalProblem problem = reader.problem();
            const QString detail = reader.detail();
            deliver([done, result, problem, detail] { done(result, problem, detail); });
        });
    }

    // Work that hands its result over in parts while it runs: each part
    // given to `send` reaches `part` in this object's thread, in order, and
    // all of them before `done`.
    template <class P, class T>
    void runInParts(std::function<T(JournalReader &, const std::function<void(const P &)> &send)> job,
                    std::function<void(const P &)> part, Done<T> done)
    {
        post([job, part, done](JournalReader &reader, const std::function<void(std::function<void()>)> &deliver) {
            const T result = job(reader, [&deliver, &part](const P &piece) { deliver([part, piece] { part(piece); }); });
            const JournalProblem problem = reader.problem();
            const QString detail = reader.detail();
            deliver([done, result, problem, detail] { done(result, problem, detail); });
        });
    }

private:
    using Job = std::function<void(JournalReader &, const std::function<void(std::function<void()>)> &)>;
    void post(Job job);

    QThread m_thread;
    QObject *m_worker;
};

#endif

/*
 * On Unix, carries SIGTERM and SIGINT from the handler through one process-wide pipe to the event
 * loop, which emits received(); elsewhere the class is an empty shell.
 */
#include "terminationsignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Outside the class because a handler gets no object; never closed here, so a later instance
// reuses it.
int pipeEnds[2] = {-1, -1};

void onSignal(int)
{
    // write() may change errno under the code that was interrupted.
    const int saved = errno;
    const char byte = 1;
    // The pipe does not block: a full one already holds the news.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    // Installed only now, so the handler finds an open pipe.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

void TerminationSignals::readPipe()
{
    char bytes[16];
    // Empties the non-blocking pipe, so signals that piled up give one received().
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    emit received();
}

#else

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::readPipe()
{
}

#endif

#include "frame/session_end.h"

#include "core/process_start.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <semaphore.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace serie::frame {
namespace {

// The open descriptors the program needs at most beside 0-2, with room to
// spare: the display connection and what Qt, the fonts and the boxes open
// while the window runs.
constexpr int kDescriptorsNeeded = 64;

// Carries SIGTERM and SIGHUP to the loop: the handler writes to [0], the loop
// reads [1]. Made once for the process and never closed, since a handler may
// still be running on another thread as the application object goes away and
// must never write to a descriptor that has been closed or reused since.
int sessionEndPipe[2] = { -1, -1 };

// Until the loop runs, a call of the start may wait on something outside (a
// bus, the display) where the loop cannot take the end: the watch ends the
// program with 0 itself when the loop has not taken an end within
// kStartEndGraceMilliseconds.
constexpr int kStartEndGraceMilliseconds = 500;
sem_t startEndAsked;
std::atomic<bool> startEndCounted { false }; // startEndAsked is ready
std::atomic<bool> startWatched { false };
std::atomic<bool> startOver { false };
std::atomic<bool> endTaken { false };

void watchTheStart()
{
    while (::sem_wait(&startEndAsked) != 0) { }
    if (startOver)
        return;
    timespec deadline {};
    ::clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_nsec += kStartEndGraceMilliseconds * 1000000L;
    deadline.tv_sec += deadline.tv_nsec / 1000000000L;
    deadline.tv_nsec %= 1000000000L;
    // Further signals wake the watch too; only the time counts.
    while (!startOver && (::sem_timedwait(&startEndAsked, &deadline) == 0 || errno == EINTR)) { }
    if (!startOver && !endTaken)
        ::_exit(0);
}

// A signal the process sent itself is no end of the session: GLib raises
// SIGTERM when its shared bus connection closes (exit-on-close), and only
// what needed that bus is lost with it.
bool sentByThisProcess(const siginfo_t* info)
{
    return info != nullptr && (info->si_code == SI_USER || info->si_code == SI_TKILL)
        && info->si_pid == ::getpid();
}

void onSessionEndSignal(int, siginfo_t* info, void*)
{
    if (sentByThisProcess(info))
        return;
    const int savedErrno = errno;
    const char byte = 1;
    // Never blocks: when the buffer is full an end is pending already, and
    // this signal merges with it.
    [[maybe_unused]] const ssize_t sent
        = ::send(sessionEndPipe[0], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (startEndCounted)
        ::sem_post(&startEndAsked);
    errno = savedErrno;
}

void drainSessionEndPipe()
{
    char bytes[256];
    for (;;) {
        const ssize_t got = ::read(sessionEndPipe[1], bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
    }
}

} // namespace

bool prepareProcess()
{
    // Held back meanwhile, so that one coming in these microseconds waits
    // for the handler.
    sigset_t ends;
    sigset_t before;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &ends, &before);
    // A peer that hangs up (a session manager, a bus, the reader of standard
    // error) fails the write with EPIPE instead of ending the program:
    // libICE, for one, writes without holding the signal back. The children
    // that greet the buses inherit it.
    std::signal(SIGPIPE, SIG_IGN);
    const bool prepared = prepareDescriptors("serie", kDescriptorsNeeded);
    if (prepared)
        catchSessionEndSignals();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return prepared;
}

void catchSessionEndSignals()
{
    if (sessionEndPipe[0] < 0
        && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sessionEndPipe)
            != 0) {
        sessionEndPipe[0] = sessionEndPipe[1] = -1;
        return;
    }
    if (!startEndCounted && ::sem_init(&startEndAsked, 0, 0) == 0)
        startEndCounted = true;
    struct sigaction action { };
    action.sa_sigaction = onSessionEndSignal;
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

int sessionEndDescriptor() { return sessionEndPipe[1]; }

void watchTheRestOfTheStart()
{
    if (!startEndCounted || startWatched || startOver)
        return;
    try {
        std::thread(watchTheStart).detach();
        startWatched = true;
    } catch (...) {
        // Without a thread an end during the start waits for the loop.
    }
}

void startIsOver()
{
    if (startOver.exchange(true) || !startEndCounted)
        return;
    ::sem_post(&startEndAsked);
}

SessionEnd::SessionEnd(QObject* parent)
    : QObject(parent)
{
    // A signal that came while the platform started is waiting already.
    if (sessionEndPipe[1] >= 0) {
        signalled_ = new QSocketNotifier(sessionEndPipe[1], QSocketNotifier::Read, this);
        connect(signalled_, &QSocketNotifier::activated, this, &SessionEnd::end);
    }
}

SessionEnd::~SessionEnd()
{
    // The program is on its way out: a further SIGTERM or SIGHUP changes
    // nothing and must not end it by the signal now.
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    delete signalled_;
    // What is left unread asks nothing of an application object that this
    // process may make later.
    drainSessionEndPipe();
}

void SessionEnd::end()
{
    endTaken = true;
    drainSessionEndPipe();
    QCoreApplication::quit();
    // Qt ignores a quit while its loop has not started yet (a box shown during
    // the start runs a loop of its own), so the request is made again until
    // the loop has ended.
    if (endAgain_ == nullptr) {
        endAgain_ = new QTimer(this);
        connect(endAgain_, &QTimer::timeout, this, &QCoreApplication::quit);
        endAgain_->start(100);
    }
}

} // namespace serie::frame

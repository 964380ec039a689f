#include "desktop/session_end.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>
#include <utility>

namespace {

// Never closed: a signal may arrive at any moment until the process is gone.
int sessionEndPipe[2] = { -1, -1 };
// Whether a signal is left to the loop, which watches the pipe (1), or ends the process at once
// (0, the state at start).
volatile std::sig_atomic_t leftToLoop = 0;

// The orderly end's bound, counted from the first signal: the loop may be stuck inside Qt on a
// stopped display server or a reply that never comes.
constexpr unsigned orderlyEndSeconds = 1;
volatile std::sig_atomic_t orderlyEndBoundSet = 0;

extern "C" void endAtOnce(int)
{
    _exit(0);
}

extern "C" void noteSessionEnd(int)
{
    if (!leftToLoop)
        _exit(0);
    const int saved = errno;
    // SIGALRM is taken only now, so that one sent from outside before meets the program as its
    // launcher left it. Both calls are safe in a signal handler.
    if (!orderlyEndBoundSet) {
        orderlyEndBoundSet = 1;
        struct sigaction action {};
        action.sa_handler = endAtOnce;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGALRM, &action, nullptr) != 0)
            _exit(0);
        alarm(orderlyEndSeconds);
    }
    const char byte = 1;
    // A full pipe already holds the news.
    if (write(sessionEndPipe[1], &byte, 1) < 0) { }
    errno = saved;
}

} // namespace

void CatchSessionEndSignals()
{
    if (sessionEndPipe[0] >= 0)
        return;
    // Without the pipe the signals keep their default action, which still ends the program.
    if (pipe2(sessionEndPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        sessionEndPipe[0] = sessionEndPipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = noteSessionEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;

    // A handler cannot unblock the bound's SIGALRM for good: the mask it changes is restored
    // when it returns.
    sigset_t caught;
    sigemptyset(&caught);
    sigaddset(&caught, SIGALRM);
    for (const int signal : { SIGTERM, SIGHUP, SIGINT }) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN)
            continue;
        if (sigaction(signal, &action, nullptr) == 0)
            sigaddset(&caught, signal);
    }
    sigprocmask(SIG_UNBLOCK, &caught, nullptr);
}

SessionEndWatch::SessionEndWatch(std::function<void()> endSession, QObject *owner)
    : QObject(owner)
    , endSession_(std::move(endSession))
{
}

SessionEndWatch::~SessionEndWatch() = default;

void SessionEndWatch::Start()
{
    // Without the handlers there is no pipe to watch.
    if (sessionEndPipe[0] < 0 || notifier_)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(sessionEndPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        while (read(sessionEndPipe[0], bytes, sizeof bytes) > 0) { }
        endSession_();
    });
    leftToLoop = 1;
}

void SessionEndWatch::Stop()
{
    leftToLoop = 0;
    notifier_.reset();
}

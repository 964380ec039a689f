#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT are how a desktop session, systemd and terminals end a program.
// While the event loop runs they end it as the session's end does: the main window is closed.
// The handler writes a byte to a pipe the loop watches and gives that orderly end a second: a
// loop held up inside Qt by a display that does not answer never sees the pipe, so after that
// the process ends at once. Before the loop runs and after it has ended, nothing can be lost
// and the process may be waiting on a display that never answers: the handler ends it at once.
// In every case the process exits with status 0.

// Installs the handlers. Called first thing in main (after the standard streams are made safe),
// so that a signal is met from then on. A signal the launcher set to be ignored (a background
// job, nohup) stays ignored; one it blocked is unblocked.
void CatchSessionEndSignals();

// Leaves the signals to the event loop while it runs: between Start and Stop, each one calls
// endSession from the loop. Start only once the loop is about to run: a quit request made
// before it would be lost, and a signal that came earlier is still waiting in the pipe. After
// Stop, whatever ended the loop, a signal ends the process at once again.
class SessionEndWatch : public QObject {
public:
    SessionEndWatch(std::function<void()> endSession, QObject *owner);
    ~SessionEndWatch() override;

    void Start();
    void Stop();

private:
    std::function<void()> endSession_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

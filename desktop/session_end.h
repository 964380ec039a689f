#pragma once

// SIGTERM, SIGHUP and SIGINT are how a desktop session, systemd and terminals end a program.
// While the event loop runs they end it the way the end of the session does: the main window
// is closed and the process exits with status 0. The handler then only writes a byte to a pipe,
// which the loop watches. Before the loop runs, and after it has ended, nothing can be lost and
// the process may be waiting on a display that never answers: the handler ends it at once, with
// the same status 0.

// Installs the handlers. Called first thing in main (after the standard streams are made safe),
// so that a signal is met from then on. A signal the launcher set to be ignored (a background
// job, nohup) stays ignored; one it blocked is unblocked.
void CatchSessionEndSignals();

// The pipe's end to watch; -1 when the handlers are not installed.
int SessionEndDescriptor();

// Whether a signal is left to the loop, which watches the pipe (true), or ends the process at
// once (false, the state at start).
void LeaveSessionEndToLoop(bool left);

// Empties the pipe once the loop has seen it.
void DrainSessionEnd();

#pragma once

// SIGTERM, SIGHUP and SIGINT are how a desktop session, systemd and terminals end a program.
// Here they end it the way the end of the session does: the main window is closed and the
// process exits with status 0. The handlers only write a byte to a pipe, which the
// application's event loop watches; nothing else runs in them.

// Installs the handlers. Called first thing in main, so that a signal that arrives during
// start-up waits in the pipe until the loop runs. A signal the launcher set to be ignored (a
// background job, nohup) stays ignored; one it blocked is unblocked.
void CatchSessionEndSignals();

// The pipe's end to watch; -1 when the handlers are not installed.
int SessionEndDescriptor();

// Empties the pipe once the loop has seen it.
void DrainSessionEnd();

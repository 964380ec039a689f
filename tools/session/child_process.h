#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

// How a child ended, with the largest resident set it reached.
struct ExitStatus {
    bool exited = false; // false: ended by a signal
    int code = 0; // the exit status, or the signal's number
    long peakResidentKiB = 0;
};

// A program (looked up on $PATH unless a path is given) started with its own argument list and
// environment, never through a shell. It ends together with us, and is stopped when this object
// goes while it still runs.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        // Its standard output and error go to this file; empty: ours.
        std::string outputFile;
        // The program writes one line to fd 3 once it is ready (an X server's -displayfd, a
        // message bus's --print-address); readReport() returns it.
        bool reportsOnFd3 = false;
        // What stops it: the signal first, SIGKILL if it is still there after five seconds.
        int stopSignal = SIGKILL;
        // Signals it starts with set to be ignored, as nohup and a shell's background jobs do.
        std::vector<int> ignoredSignals;
        // Signals already waiting, blocked, when it starts: it meets them as soon as it lets
        // them through, before it has done anything else.
        std::vector<int> pendingSignals;
        // How it finds its standard streams: as above, all three closed (as some launchers
        // leave them), or output and error on a pipe whose reader has already gone.
        enum class Streams { Open, Closed, ReaderGone };
        Streams streams = Streams::Open;
    };

    // Throws std::system_error when the process cannot be created. A program that cannot be
    // executed ends with status 127.
    ChildProcess(const std::string &program, const std::vector<std::string> &arguments,
        const std::vector<std::string> &environment, const Options &options);
    ChildProcess(const std::string &program, const std::vector<std::string> &arguments,
        const std::vector<std::string> &environment)
        : ChildProcess(program, arguments, environment, Options {})
    {
    }
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Waits until the process ends or the deadline passes (nullopt, still running).
    std::optional<ExitStatus> waitForExit(Clock::time_point deadline);
    void stop();

    // The line the program reports on fd 3, without its newline; nullopt when the program
    // closes fd 3 or the deadline passes first.
    std::optional<std::string> readReport(Clock::time_point deadline);

private:
    bool reap(int options);

    pid_t pid_ = -1;
    int stopSignal_ = SIGKILL;
    int reportFd_ = -1;
    int exitFd_ = -1;
    std::optional<ExitStatus> status_;
};

// The current environment with the given entries ("NAME=value") in place of any of the same
// names, and without the names listed in removed.
std::vector<std::string> environmentWith(
    const std::vector<std::string> &entries, const std::vector<std::string> &removed = {});

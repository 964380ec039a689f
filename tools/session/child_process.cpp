#include "tools/session/child_process.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <system_error>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int reportFd = 3;

std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> result;
    result.reserve(strings.size() + 1);
    for (std::string &s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Debian 12's glibc declares pidfd_open without C linkage, so C++ cannot link its wrapper.
int openPidfd(pid_t pid)
{
    return int(syscall(SYS_pidfd_open, pid, 0));
}

std::string nameOf(const std::string &entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &arguments,
    const std::vector<std::string> &environment, const Options &options)
    : stopSignal_(options.stopSignal)
{
    // Everything the child needs is prepared here: after fork it only makes system calls.
    std::vector<std::string> argumentStrings { program };
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentStrings = environment;
    const std::vector<char *> argv = pointers(argumentStrings);
    const std::vector<char *> envp = pointers(environmentStrings);
    const pid_t parent = getpid();

    int report[2] = { -1, -1 };
    if (options.reportsOnFd3 && pipe2(report, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    int output = -1;
    if (!options.outputFile.empty()) {
        output = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (output < 0) {
            const int error = errno;
            close(report[0]);
            close(report[1]);
            throw std::system_error(error, std::generic_category(), options.outputFile);
        }
    }
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int gone[2] = { -1, -1 };
    if (options.streams == Options::Streams::ReaderGone && pipe2(gone, O_CLOEXEC) == 0) {
        close(gone[0]);
        gone[0] = -1;
    }
    sigset_t pending;
    sigemptyset(&pending);
    for (const int signal : options.pendingSignals)
        sigaddset(&pending, signal);

    pid_ = fork();
    if (pid_ == 0) {
        // A test or benchmark that is killed must not leave its programs behind.
        prctl(PR_SET_PDEATHSIG, options.stopSignal);
        if (getppid() != parent)
            _exit(127);
        if (input >= 0)
            dup2(input, STDIN_FILENO);
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
        }
        if (gone[1] >= 0) {
            dup2(gone[1], STDOUT_FILENO);
            dup2(gone[1], STDERR_FILENO);
        }
        if (options.streams == Options::Streams::Closed)
            for (const int stream : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
                close(stream);
        for (const int signal : options.ignoredSignals)
            std::signal(signal, SIG_IGN);
        if (!options.pendingSignals.empty()) {
            // Both the mask and the pending set survive exec.
            sigprocmask(SIG_BLOCK, &pending, nullptr);
            for (const int signal : options.pendingSignals)
                kill(getpid(), signal);
        }
        if (report[1] == reportFd)
            fcntl(reportFd, F_SETFD, 0);
        else if (report[1] >= 0)
            dup2(report[1], reportFd);
        execvpe(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    const int forkError = errno;
    for (int fd : { output, input, report[1], gone[1] })
        if (fd >= 0)
            close(fd);
    reportFd_ = report[0];
    if (pid_ < 0) {
        if (reportFd_ >= 0)
            close(reportFd_);
        throw std::system_error(forkError, std::generic_category(), "fork");
    }
    // Readable once the child has ended, so that waiting for it is one poll with the deadline
    // as its timeout. The child is ours and not yet reaped, so the number is still its own.
    exitFd_ = openPidfd(pid_);
    if (exitFd_ < 0) {
        const int error = errno;
        kill(pid_, SIGKILL);
        reap(0);
        if (reportFd_ >= 0)
            close(reportFd_);
        throw std::system_error(error, std::generic_category(), "pidfd_open");
    }
}

ChildProcess::~ChildProcess()
{
    stop();
    if (reportFd_ >= 0)
        close(reportFd_);
    if (exitFd_ >= 0)
        close(exitFd_);
}

bool ChildProcess::reap(int options)
{
    if (status_)
        return true;
    int status = 0;
    rusage usage {};
    pid_t result;
    do
        result = wait4(pid_, &status, options, &usage);
    while (result < 0 && errno == EINTR);
    if (result != pid_)
        return false;
    ExitStatus ended;
    ended.exited = WIFEXITED(status);
    ended.code = ended.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    ended.peakResidentKiB = usage.ru_maxrss;
    status_ = ended;
    return true;
}

bool ChildProcess::running()
{
    return !reap(WNOHANG);
}

std::optional<ExitStatus> ChildProcess::waitForExit(Clock::time_point deadline)
{
    while (!reap(WNOHANG)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd ended { exitFd_, POLLIN, 0 };
        const auto timeout = std::min<std::chrono::milliseconds::rep>(
            left.count(), std::numeric_limits<int>::max());
        // Interrupted or not, the loop looks again before it waits again.
        poll(&ended, 1, int(timeout));
    }
    return status_;
}

void ChildProcess::stop()
{
    if (pid_ <= 0 || status_)
        return;
    kill(pid_, stopSignal_);
    if (stopSignal_ != SIGKILL && waitForExit(Clock::now() + std::chrono::seconds(5)))
        return;
    kill(pid_, SIGKILL);
    reap(0);
}

std::optional<std::string> ChildProcess::readReport(Clock::time_point deadline)
{
    std::string line;
    while (reportFd_ >= 0 && (line.empty() || line.back() != '\n')) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable { reportFd_, POLLIN, 0 };
        if (left.count() <= 0 || poll(&readable, 1, int(left.count())) == 0)
            return std::nullopt;
        char buffer[256];
        const ssize_t got = read(reportFd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        line.append(buffer, std::size_t(got));
    }
    if (line.empty())
        return std::nullopt;
    line.pop_back();
    return line;
}

std::vector<std::string> environmentWith(
    const std::vector<std::string> &entries, const std::vector<std::string> &removed)
{
    std::vector<std::string> names;
    for (const std::string &entry : entries)
        names.push_back(nameOf(entry));
    names.insert(names.end(), removed.begin(), removed.end());

    std::vector<std::string> result;
    for (char **variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (std::find(names.begin(), names.end(), nameOf(entry)) == names.end())
            result.push_back(entry);
    }
    result.insert(result.end(), entries.begin(), entries.end());
    return result;
}

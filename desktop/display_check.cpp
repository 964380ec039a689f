#include "desktop/display_check.h"

#include "desktop/platform_plugins.h"

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

const char *environmentValue(const char *name)
{
    return std::getenv(name);
}

std::string quotedName(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

const std::string noAnswer
    = ": no answer within " + std::to_string(DisplayCheck::answerBound.count()) + " seconds";

// The X server's own reason, kept to one line of plain text.
std::string oneLine(std::string_view reason)
{
    std::string line;
    for (const char c : reason) {
        const bool printable = c > ' ' && c < 0x7f;
        if (printable)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line.substr(0, 200);
}

// What a handshake found: nothing when the display answered, otherwise the end of the sentence
// that says why not (empty when there is nothing more to say than that it cannot be opened).
using Handshake = std::function<std::optional<std::string>()>;

struct Answer {
    std::optional<std::string> problem;
    // The child that still holds the connection; -1 when none does.
    pid_t holder = -1;
};

void endChild(pid_t child)
{
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
}

[[noreturn]] void runChild(const Handshake &handshake, int reportFd, bool hold, pid_t parent)
{
    // Nothing of ours outlives the program, whatever ends it, also just before this line.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(0);
    const std::optional<std::string> problem = handshake();
    const std::string report = problem ? "n" + *problem : "y";
    if (write(reportFd, report.data(), report.size()) < 0) { }
    close(reportFd);
    while (hold && !problem)
        pause();
    _exit(0);
}

// Makes the handshake in a child process and waits for its report within the bound. Neither
// libxcb's connection set-up nor a blocking connect can be given a deadline, and a thread left
// waiting on a stalled display would stay in the program for good; a child is ended when the
// bound passes. The process is still single-threaded here, so the child may call anything.
Answer askInChild(const Handshake &handshake, bool hold)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return { ": " + std::string(std::strerror(errno)) };
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        runChild(handshake, report[1], hold, parent);
    }
    const int forkError = errno;
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return { ": " + std::string(std::strerror(forkError)) };
    }

    const auto deadline = Clock::now() + DisplayCheck::answerBound;
    std::string text;
    bool complete = false;
    while (!complete) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready { report[0], POLLIN, 0 };
        const int result = poll(&ready, 1, int(std::max<long long>(left.count(), 0)));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        char bytes[512];
        const ssize_t got = read(report[0], bytes, sizeof bytes);
        if (got > 0)
            text.append(bytes, std::size_t(got));
        else if (got == 0 || errno != EINTR)
            complete = true;
    }
    close(report[0]);
    if (complete && text == "y" && hold)
        return { std::nullopt, child };
    endChild(child);
    if (!complete)
        return { noAnswer };
    if (text == "y")
        return {};
    // A child that ended without a word (a signal, no memory) found no display either.
    return { text.empty() ? "" : text.substr(1) };
}

// In the child: opens the display as Qt does. Qt hands DISPLAY to Xlib, and Xlib hands the same
// name to xcb_connect, so libxcb's display parsing, socket order, TCP fall-back and cookie
// look-up decide here what they decide for Qt. The connection is kept until the child ends.
std::optional<std::string> openX11()
{
    // libxcb writes the server's reason for a refusal to standard error and keeps it nowhere
    // else; it is caught on a pipe that holds far more than a reason's 1 kB.
    int reasonPipe[2];
    const bool caught = pipe(reasonPipe) == 0 && dup2(reasonPipe[1], STDERR_FILENO) >= 0;
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    const int error = xcb_connection_has_error(connection);
    std::string reason;
    if (caught) {
        // The pipe ends once no descriptor writes to it.
        const int nowhere = open("/dev/null", O_WRONLY);
        if (nowhere < 0 || dup2(nowhere, STDERR_FILENO) < 0)
            close(STDERR_FILENO);
        close(reasonPipe[1]);
        char bytes[512];
        for (ssize_t got; (got = read(reasonPipe[0], bytes, sizeof bytes)) != 0;) {
            if (got > 0)
                reason.append(bytes, std::size_t(got));
            else if (errno != EINTR)
                break;
        }
    }
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        return ": the X server has no screen " + std::to_string(screen);
    reason = oneLine(reason);
    if (error && reason.empty())
        return "";
    if (error) {
        std::string lower = reason;
        std::transform(lower.begin(), lower.end(), lower.begin(),
            [](unsigned char c) { return char(std::tolower(c)); });
        const bool authorisation = lower.find("authori") != std::string::npos
            || lower.find("cookie") != std::string::npos;
        return std::string(authorisation ? ": authorisation refused" : ": refused") + " (" + reason
            + ")";
    }
    return std::nullopt;
}

// In the child: a Wayland round trip, wl_display (object 1) sync (request 0) with a new
// callback (object 2), which the compositor answers with the callback's done event. The words
// are in this machine's byte order, as the protocol has them.
std::optional<std::string> roundTripWayland(const std::string &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return "";
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return "";
    const std::uint32_t sync[3] = { 1, 12u << 16, 2 };
    if (send(fd, sync, sizeof sync, MSG_NOSIGNAL) != ssize_t(sizeof sync))
        return "";
    char event[8];
    const ssize_t got = recv(fd, event, sizeof event, MSG_WAITALL);
    if (got == 0)
        return ": the compositor closed the connection";
    if (got != ssize_t(sizeof event))
        return "";
    return std::nullopt;
}

} // namespace

DisplayCheck::DisplayCheck()
{
    PlatformWorld world;
    world.variable = environmentValue;
    world.hasPlugin = [this](std::string_view name) {
        if (!plugins_)
            plugins_ = std::make_unique<PlatformPlugins>();
        return plugins_->Has(name);
    };
    world.displayProblem = [this](std::string_view name) -> std::optional<std::string> {
        if (IsX11Platform(name))
            return x11Problem();
        return waylandProblem();
    };
    choice_ = ChoosePlatform(world);
    if (choice_.problem)
        Release();
}

std::optional<std::string> DisplayCheck::x11Problem()
{
    const char *display = environmentValue("DISPLAY");
    if (!display || !*display)
        return "cannot open display: DISPLAY is not set";
    Answer answer = askInChild(openX11, true);
    if (answer.problem)
        return "cannot open display " + quotedName(display) + *answer.problem;
    endHolder();
    x11Holder_ = answer.holder;
    return std::nullopt;
}

std::optional<std::string> DisplayCheck::waylandProblem()
{
    // A socket the launcher has already connected: asking it here would leave an answer in it
    // that Qt's own connection does not expect.
    if (environmentValue("WAYLAND_SOCKET"))
        return std::nullopt;
    const char *named = environmentValue("WAYLAND_DISPLAY");
    const std::string name = named ? named : "wayland-0";
    const std::string failure = "cannot connect to Wayland display " + quotedName(name);

    std::string path = name;
    if (!name.starts_with('/')) {
        const char *runtime = environmentValue("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return failure + ": XDG_RUNTIME_DIR is not set";
        path = std::string(runtime) + "/" + name;
    }
    const Answer answer = askInChild([&path] { return roundTripWayland(path); }, false);
    if (answer.problem)
        return failure + *answer.problem;
    return std::nullopt;
}

void DisplayCheck::Release()
{
    endHolder();
    plugins_.reset();
}

void DisplayCheck::endHolder()
{
    if (x11Holder_ > 0)
        endChild(x11Holder_);
    x11Holder_ = -1;
}

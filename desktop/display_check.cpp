#include "desktop/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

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
using Finding = std::optional<std::string>;

// Catches what libxcb writes to standard error during the handshake: an X server's refusal,
// which it keeps nowhere else. The pipe never blocks the writer, so a reason larger than the
// pipe holds is cut short instead of holding the handshake up; the line keeps only its start.
class StandardErrorCatch {
public:
    StandardErrorCatch()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (saved_ >= 0 && dup2(ends[1], STDERR_FILENO) >= 0)
            read_ = ends[0];
        else
            close(ends[0]);
        close(ends[1]);
    }
    // A handshake still under way when the bound passed may write its reason to standard
    // error later: only where QT_QPA_PLATFORM lists another platform after X11, that one
    // answers, and the stalled X server then refuses.
    ~StandardErrorCatch()
    {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
        if (read_ >= 0)
            close(read_);
    }
    StandardErrorCatch(const StandardErrorCatch &) = delete;
    StandardErrorCatch &operator=(const StandardErrorCatch &) = delete;

    std::string Text() const
    {
        std::string text;
        char bytes[512];
        for (ssize_t got; read_ >= 0 && (got = read(read_, bytes, sizeof bytes)) > 0;)
            text.append(bytes, std::size_t(got));
        return text;
    }

private:
    int read_ = -1;
    int saved_ = -1;
};

// Makes the handshake on a thread of its own and waits for it within the bound: neither
// libxcb's connection set-up nor a blocking connect can be given a deadline. A thread rather
// than a child process, so that start-up pays for no fork and no second process to schedule.
// One left waiting on a stalled display costs nothing: the program then says so and ends (or,
// in a QT_QPA_PLATFORM list, goes on with a platform that answered).
template <typename Result> std::optional<Result> askWithin(std::function<Result()> handshake)
{
    std::promise<Result> promise;
    std::future<Result> answer = promise.get_future();
    try {
        std::thread([handshake, promise = std::move(promise)]() mutable {
            promise.set_value(handshake());
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: made here, unbounded.
        return handshake();
    }
    if (answer.wait_for(DisplayCheck::answerBound) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}

// Opens the display as Qt does. Qt hands DISPLAY to Xlib, and Xlib hands the same name to
// xcb_connect, so libxcb's display parsing, socket order, TCP fall-back and cookie look-up
// decide here what they decide for Qt.
struct X11Connection {
    xcb_connection_t *connection = nullptr;
    int screen = 0;
};

// The end of the sentence for a connection that failed, from libxcb's error and the reason the
// server gave (which libxcb wrote to standard error).
Finding x11Finding(const X11Connection &opened, std::string_view written)
{
    const int error = xcb_connection_has_error(opened.connection);
    if (!error)
        return std::nullopt;
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        return ": the X server has no screen " + std::to_string(opened.screen);
    const std::string reason = oneLine(written);
    if (reason.empty())
        return "";
    const std::string lower = LowerCase(reason);
    const bool authorisation
        = lower.find("authori") != std::string::npos || lower.find("cookie") != std::string::npos;
    return std::string(authorisation ? ": authorisation refused" : ": refused") + " (" + reason
        + ")";
}

// A Wayland round trip, wl_display (object 1) sync (request 0) with a new callback (object 2),
// which the compositor answers with the callback's done event. The words are in this machine's
// byte order, as the protocol has them.
Finding roundTripWayland(const std::string &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return "";
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "";
    Finding finding = "";
    const std::uint32_t sync[3] = { 1, 12u << 16, 2 };
    char event[8];
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && send(fd, sync, sizeof sync, MSG_NOSIGNAL) == ssize_t(sizeof sync)) {
        const ssize_t got = recv(fd, event, sizeof event, MSG_WAITALL);
        if (got == 0)
            finding = ": the compositor closed the connection";
        else if (got == ssize_t(sizeof event))
            finding.reset();
    }
    close(fd);
    return finding;
}

} // namespace

DisplayCheck::DisplayCheck()
{
    PlatformWorld world;
    world.variable = [](const char *name) { return std::getenv(name); };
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
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "cannot open display: DISPLAY is not set";
    const std::string failure = "cannot open display " + Quoted(display);
    StandardErrorCatch caught;
    const auto opened = askWithin<X11Connection>([] {
        X11Connection opened;
        opened.connection = xcb_connect(nullptr, &opened.screen);
        return opened;
    });
    if (!opened)
        return failure + noAnswer;
    if (Finding finding = x11Finding(*opened, caught.Text())) {
        xcb_disconnect(opened->connection);
        return failure + *finding;
    }
    endHolder();
    x11Connection_ = opened->connection;
    return std::nullopt;
}

std::optional<std::string> DisplayCheck::waylandProblem()
{
    // A socket the launcher has already connected: asking it here would leave an answer in it
    // that Qt's own connection does not expect.
    if (std::getenv("WAYLAND_SOCKET"))
        return std::nullopt;
    const char *named = std::getenv("WAYLAND_DISPLAY");
    const std::string name = named ? named : "wayland-0";
    const std::string failure = "cannot connect to Wayland display " + Quoted(name);

    std::string path = name;
    if (!name.starts_with('/')) {
        const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return failure + ": XDG_RUNTIME_DIR is not set";
        path = std::string(runtime) + "/" + name;
    }
    const auto finding = askWithin<Finding>([path] { return roundTripWayland(path); });
    if (!finding)
        return failure + noAnswer;
    if (*finding)
        return failure + **finding;
    return std::nullopt;
}

void DisplayCheck::Release()
{
    endHolder();
    plugins_.reset();
}

void DisplayCheck::endHolder()
{
    if (x11Connection_)
        xcb_disconnect(x11Connection_);
    x11Connection_ = nullptr;
}

#include "toolkit/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Qt's own default where the environment names no platform.
constexpr std::string_view defaultPlatform = "xcb";

const char *variable(const char *name)
{
    return std::getenv(name);
}

bool isSet(const char *name)
{
    return variable(name) != nullptr;
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The platform plugins Qt tries, in its order.
std::vector<std::string> platformCandidates()
{
    std::vector<std::string> candidates;
    const char *chosen = variable("QT_QPA_PLATFORM");
    if (chosen && *chosen) {
        std::string_view list = chosen;
        while (!list.empty()) {
            const std::size_t end = std::min(list.find(';'), list.size());
            // A plugin's options follow its name after a colon.
            const std::string_view entry = list.substr(0, end);
            if (!entry.empty())
                candidates.emplace_back(entry.substr(0, entry.find(':')));
            list.remove_prefix(std::min(end + 1, list.size()));
        }
        return candidates;
    }
    const char *session = variable("XDG_SESSION_TYPE");
    if (isSet("WAYLAND_DISPLAY") || (session && std::string_view(session) == "wayland"))
        candidates.emplace_back("wayland");
    // X11 comes next when DISPLAY is set; it is also the default that ends the list.
    candidates.emplace_back(defaultPlatform);
    return candidates;
}

std::optional<std::string> waylandProblem()
{
    // A socket the launcher has already connected.
    if (isSet("WAYLAND_SOCKET"))
        return std::nullopt;
    const char *named = variable("WAYLAND_DISPLAY");
    const std::string name = named ? named : "wayland-0";
    const std::string failure = "cannot connect to Wayland display " + quoted(name);

    std::string path = name;
    if (!name.starts_with('/')) {
        const char *runtime = variable("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return failure + ": XDG_RUNTIME_DIR is not set";
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return failure;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return failure;
    const bool connected
        = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    if (!connected)
        return failure;
    return std::nullopt;
}

} // namespace

DisplayCheck::DisplayCheck()
{
    for (const std::string &platform : platformCandidates()) {
        std::optional<std::string> problem;
        if (platform == "xcb")
            problem = x11Problem();
        else if (platform.starts_with("wayland"))
            problem = waylandProblem();
        if (!problem) {
            problem_.reset();
            return;
        }
        if (!problem_)
            problem_ = std::move(problem);
    }
}

std::optional<std::string> DisplayCheck::x11Problem()
{
    const char *display = variable("DISPLAY");
    if (!display || !*display)
        return "cannot open display: DISPLAY is not set";
    // The whole handshake, authorisation included, as Qt's own connection will make it.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return "cannot open display " + quoted(display);
    }
    x11Connection_ = connection;
    return std::nullopt;
}

void DisplayCheck::Release()
{
    if (x11Connection_)
        xcb_disconnect(static_cast<xcb_connection_t *>(x11Connection_));
    x11Connection_ = nullptr;
}

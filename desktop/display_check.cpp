#include "desktop/display_check.h"

#include "desktop/platform_plugins.h"

#include <X11/X.h>
#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

const char *variable(const char *name)
{
    return std::getenv(name);
}

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

const std::string silence
    = ": no answer within " + std::to_string(DisplayCheck::answerBound.count()) + " seconds";

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Waits until the socket is ready for the events asked; false with errno ETIMEDOUT when the
// deadline passes first.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd ready { fd, events, 0 };
        const int result = poll(&ready, 1, millisecondsLeft(deadline));
        if (result > 0)
            return true;
        if (result == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

// A non-blocking stream socket connected to the address; -1 with errno when it cannot be,
// ETIMEDOUT when the deadline passes first.
int connectBy(const sockaddr *address, socklen_t length, Clock::time_point deadline)
{
    const int fd = socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    for (;;) {
        if (connect(fd, address, length) == 0)
            return fd;
        if (errno == EINPROGRESS || errno == EINTR) {
            int error = 0;
            socklen_t size = sizeof error;
            if (waitFor(fd, POLLOUT, deadline)
                && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0) {
                if (error == 0)
                    return fd;
                errno = error;
            }
            break;
        }
        // A local listener whose queue is full: nobody takes the connections it holds.
        if (errno == EAGAIN && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (errno == EAGAIN)
            errno = ETIMEDOUT;
        break;
    }
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

int connectUnix(std::string_view path, bool abstract, Clock::time_point deadline)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const socklen_t length
        = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return connectBy(reinterpret_cast<const sockaddr *>(&address), length, deadline);
}

enum class Received { All, Closed, Failed };

bool sendAll(int fd, const std::string &bytes, Clock::time_point deadline)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t done = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done > 0)
            sent += std::size_t(done);
        else if ((errno != EAGAIN && errno != EINTR) || !waitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

Received receiveAll(int fd, char *buffer, std::size_t size, Clock::time_point deadline)
{
    for (std::size_t got = 0; got < size;) {
        const ssize_t done = recv(fd, buffer + got, size - got, 0);
        if (done > 0)
            got += std::size_t(done);
        else if (done == 0)
            return Received::Closed;
        else if ((errno != EAGAIN && errno != EINTR) || !waitFor(fd, POLLIN, deadline))
            return Received::Failed;
    }
    return Received::All;
}

// What the display's end did instead of answering, as the end of a sentence.
std::string whyNoAnswer(Received received, const char *who)
{
    if (received == Received::Closed)
        return std::string(": the ") + who + " closed the connection";
    return errno == ETIMEDOUT ? silence : "";
}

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

// Step 1 of the X11 handshake: the socket, found as libxcb finds it from DISPLAY
// ([protocol/][host]:number[.screen]): a local socket (the abstract one first) when there is
// no host, TCP port 6000 + number otherwise.
int openX11Socket(
    const std::string &display, const std::string &host, int number, Clock::time_point deadline)
{
    const std::size_t slash = display.rfind('/', display.rfind(':'));
    const std::string protocol = slash == std::string::npos ? "" : display.substr(0, slash);
    if (!protocol.empty() && protocol != "unix" && protocol != "tcp" && protocol != "inet"
        && protocol != "inet6") {
        errno = EPROTONOSUPPORT;
        return -1;
    }
    if (protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"))) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        const int fd = connectUnix(path, true, deadline);
        if (fd >= 0 || (errno != ENOENT && errno != ECONNREFUSED))
            return fd;
        return connectUnix(path, false, deadline);
    }

    addrinfo hints {};
    hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
    hints.ai_family = protocol == "inet" ? AF_INET : protocol == "inet6" ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const std::string port = std::to_string(6000 + number);
    if (getaddrinfo(host.empty() ? "localhost" : host.c_str(), port.c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (const addrinfo *address = found; address && fd < 0; address = address->ai_next)
        fd = connectBy(address->ai_addr, address->ai_addrlen, deadline);
    const int error = errno;
    freeaddrinfo(found);
    errno = error;
    return fd;
}

struct Cookie {
    std::string name;
    std::string data;
};

// Step 2: the user's cookie for this server, looked up in XAUTHORITY as libxcb looks it up:
// by the address the socket reached (this host's name for a local one) and the display number.
Cookie cookieFor(int fd, int number)
{
    sockaddr_storage peer {};
    socklen_t size = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) != 0)
        return {};
    unsigned short family = FamilyLocal;
    std::string address;
    if (peer.ss_family == AF_INET) {
        const auto &inet = reinterpret_cast<const sockaddr_in &>(peer);
        if ((ntohl(inet.sin_addr.s_addr) >> 24) != IN_LOOPBACKNET) {
            family = FamilyInternet;
            address.assign(reinterpret_cast<const char *>(&inet.sin_addr), 4);
        }
    } else if (peer.ss_family == AF_INET6) {
        const auto &inet6 = reinterpret_cast<const sockaddr_in6 &>(peer);
        if (IN6_IS_ADDR_V4MAPPED(&inet6.sin6_addr)) {
            const auto *bytes = reinterpret_cast<const char *>(&inet6.sin6_addr) + 12;
            if (static_cast<unsigned char>(bytes[0]) != IN_LOOPBACKNET) {
                family = FamilyInternet;
                address.assign(bytes, 4);
            }
        } else if (!IN6_IS_ADDR_LOOPBACK(&inet6.sin6_addr)) {
            family = FamilyInternet6;
            address.assign(reinterpret_cast<const char *>(&inet6.sin6_addr), 16);
        }
    }
    if (family == FamilyLocal) {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) != 0)
            return {};
        address = host;
    }

    const std::string numberText = std::to_string(number);
    char mitCookie[] = "MIT-MAGIC-COOKIE-1";
    char *names[] = { mitCookie };
    const int nameLengths[] = { int(sizeof mitCookie - 1) };
    Xauth *entry = XauGetBestAuthByAddr(family, unsigned(address.size()), address.data(),
        unsigned(numberText.size()), numberText.data(), 1, names, nameLengths);
    if (!entry)
        return {};
    Cookie cookie { std::string(entry->name, entry->name_length),
        std::string(entry->data, entry->data_length) };
    XauDisposeAuth(entry);
    return cookie;
}

void appendCard16(std::string &bytes, std::size_t value)
{
    bytes += char(value & 0xff);
    bytes += char((value >> 8) & 0xff);
}

void appendPadded(std::string &bytes, const std::string &field)
{
    bytes += field;
    bytes.append((4 - field.size() % 4) % 4, '\0');
}

} // namespace

DisplayCheck::DisplayCheck()
{
    PlatformWorld world;
    world.variable = variable;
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
    const char *display = variable("DISPLAY");
    if (!display || !*display)
        return "cannot open display: DISPLAY is not set";
    const std::string failure = "cannot open display " + inQuotes(display);
    char *host = nullptr;
    int number = 0;
    int screen = 0;
    if (!xcb_parse_display(display, &host, &number, &screen))
        return failure;
    const std::unique_ptr<char, decltype(&std::free)> hostName(host, &std::free);

    const auto deadline = Clock::now() + answerBound;
    const int fd = openX11Socket(display, hostName.get(), number, deadline);
    if (fd < 0)
        return failure + (errno == ETIMEDOUT ? silence : "");
    auto problem = x11Handshake(fd, number, screen, deadline);
    if (problem) {
        close(fd);
        return failure + *problem;
    }
    closeX11Socket();
    x11Socket_ = fd;
    return std::nullopt;
}

std::optional<std::string> DisplayCheck::x11Handshake(
    int fd, int number, int screen, std::chrono::steady_clock::time_point deadline)
{
    // Step 3: the connection set-up, little-endian, protocol 11.0, with the cookie if any.
    const Cookie cookie = cookieFor(fd, number);
    std::string request = "l";
    request += '\0';
    appendCard16(request, 11);
    appendCard16(request, 0);
    appendCard16(request, cookie.name.size());
    appendCard16(request, cookie.data.size());
    appendCard16(request, 0);
    appendPadded(request, cookie.name);
    appendPadded(request, cookie.data);
    if (!sendAll(fd, request, deadline))
        return whyNoAnswer(Received::Failed, "X server");

    // Step 4: its answer: a status, then as many 4-byte units as the header says.
    unsigned char header[8];
    Received received = receiveAll(fd, reinterpret_cast<char *>(header), sizeof header, deadline);
    std::string data;
    if (received == Received::All) {
        data.resize(std::size_t(header[6] | header[7] << 8) * 4);
        received = receiveAll(fd, data.data(), data.size(), deadline);
    }
    if (received != Received::All)
        return whyNoAnswer(received, "X server");

    enum : unsigned char { failed = 0, success = 1, authenticate = 2 };
    if (header[0] == success) {
        // The number of screens follows twenty bytes of identifiers and sizes.
        const int screens = data.size() > 20 ? static_cast<unsigned char>(data[20]) : 0;
        if (screen >= screens)
            return ": the X server has no screen " + std::to_string(screen);
        return std::nullopt;
    }
    const std::string reason = oneLine(header[0] == failed ? data.substr(0, header[1]) : data);
    std::string lower = reason;
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    const bool authorisation = header[0] == authenticate
        || lower.find("authori") != std::string::npos || lower.find("cookie") != std::string::npos;
    return std::string(authorisation ? ": authorisation refused" : ": refused")
        + (reason.empty() ? "" : " (" + reason + ")");
}

std::optional<std::string> DisplayCheck::waylandProblem()
{
    // A socket the launcher has already connected: asking it here would leave an answer in it
    // that Qt's own connection does not expect.
    if (variable("WAYLAND_SOCKET"))
        return std::nullopt;
    const char *named = variable("WAYLAND_DISPLAY");
    const std::string name = named ? named : "wayland-0";
    const std::string failure = "cannot connect to Wayland display " + inQuotes(name);

    std::string path = name;
    if (!name.starts_with('/')) {
        const char *runtime = variable("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return failure + ": XDG_RUNTIME_DIR is not set";
        path = std::string(runtime) + "/" + name;
    }
    const auto deadline = Clock::now() + answerBound;
    const int fd = connectUnix(path, false, deadline);
    if (fd < 0)
        return failure + (errno == ETIMEDOUT ? silence : "");

    // A round trip: wl_display (object 1) sync (request 0) with a new callback (object 2),
    // which the compositor answers with the callback's done event. The words are in this
    // machine's byte order, as the protocol has them.
    const std::uint32_t sync[3] = { 1, 12u << 16, 2 };
    std::string request(reinterpret_cast<const char *>(sync), sizeof sync);
    Received received = Received::Failed;
    char event[8];
    if (sendAll(fd, request, deadline))
        received = receiveAll(fd, event, sizeof event, deadline);
    close(fd);
    if (received != Received::All)
        return failure + whyNoAnswer(received, "compositor");
    return std::nullopt;
}

void DisplayCheck::Release()
{
    closeX11Socket();
    plugins_.reset();
}

void DisplayCheck::closeX11Socket()
{
    if (x11Socket_ >= 0)
        close(x11Socket_);
    x11Socket_ = -1;
}

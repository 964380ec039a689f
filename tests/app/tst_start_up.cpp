// The real program started where the display is stalled, refuses us, or is not what the
// environment says, and where the launcher left its standard streams closed or broken. Each
// case either runs silently on the first platform that works, or prints one line that names the
// reason and ends with status 1; never Qt's abort or its plugin messages. A session-end signal
// ends it at any of these moments, with status 0.

#include "tests/app/display_sockets.h"
#include "tests/app/x11_session.h"
#include "tools/session/child_process.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using Clock = ChildProcess::Clock;
using Streams = ChildProcess::Options::Streams;

// Generous: the sanitizer build starts several times slower, and a stalled display is given
// five seconds to answer.
constexpr auto outcomeTimeout = std::chrono::seconds(60);
// How long the end of the session may take once the signal is sent: the program's promise is
// two seconds, and this leaves the sanitizer build its margin.
constexpr auto signalTimeout = std::chrono::seconds(10);

// An entry of a row's environment that runs the program, and xdpyinfo, where
// zentrova-loopback is the name of 127.0.1.1.
const QString ownHostsMark = QStringLiteral("{own /etc/hosts}");

const std::vector<std::string> windowSystemVariables { "DISPLAY", "WAYLAND_DISPLAY",
    "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR", "XAUTHORITY" };

// A display that takes connections and never answers, as a stopped server or a stalled
// forwarded connection does: a socket that listens and never accepts.
class MuteSocket {
public:
    explicit MuteSocket(const std::string &path)
        : path_(path)
    {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listening_ = bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
            && listen(fd_, 16) == 0;
    }
    ~MuteSocket()
    {
        close(fd_);
        if (listening_)
            unlink(path_.c_str());
    }
    MuteSocket(const MuteSocket &) = delete;
    MuteSocket &operator=(const MuteSocket &) = delete;

    bool listening() const { return listening_; }

    // Hangs up on the connections that are waiting, left by programs that have ended.
    void forgetCallers()
    {
        for (int caller; (caller = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
            close(caller);
    }

    // Waits until a connection is waiting to be taken; the connection is left waiting.
    bool waitForCaller(Clock::time_point deadline)
    {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd caller { fd_, POLLIN, 0 };
        return left.count() > 0 && poll(&caller, 1, int(left.count())) == 1;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool listening_ = false;
};

// Runs a program to its end, its output to the file; nullopt when it does not end in time.
std::optional<ExitStatus> runToEnd(const std::string &program,
    const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
    const std::string &outputFile)
{
    ChildProcess::Options options;
    options.outputFile = outputFile;
    ChildProcess child(program, arguments, environment, options);
    return child.waitForExit(Clock::now() + outcomeTimeout);
}

// The program and its arguments, run in a mount namespace of its own where the given file is
// /etc/hosts, so that a host name resolves as the row needs without touching the machine's.
std::pair<std::string, std::vector<std::string>> withOwnHosts(
    const std::string &hostsFile, const std::string &program)
{
    return { "unshare",
        { "--mount", "sh", "-c", "mount --bind \"$0\" /etc/hosts && exec \"$@\"", hostsFile,
            program } };
}

// An X display reached through a local socket that holds back every packet for 100 ms either
// way, as a forwarded connection over a slow link does. Descriptors sent along (MIT-SHM's) are
// passed on, as the X server's own socket would.
class DelayingRelay {
public:
    DelayingRelay(const std::string &path, const std::string &serverPath)
        : path_(path)
        , serverPath_(serverPath)
    {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listening_
            = bind(listener_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
            && listen(listener_, 16) == 0 && pipe2(stop_, O_CLOEXEC) == 0;
        if (listening_)
            thread_ = std::thread([this] { relay(); });
    }
    ~DelayingRelay()
    {
        if (thread_.joinable()) {
            if (write(stop_[1], "x", 1) < 0) { }
            thread_.join();
        }
        for (const int fd : { listener_, stop_[0], stop_[1] })
            if (fd >= 0)
                close(fd);
        if (listening_)
            unlink(path_.c_str());
    }
    DelayingRelay(const DelayingRelay &) = delete;
    DelayingRelay &operator=(const DelayingRelay &) = delete;

    bool listening() const { return listening_; }

private:
    int connectToServer() const
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", serverPath_.c_str());
        if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return fd;
        close(fd);
        return -1;
    }

    // Moves one packet, with its descriptors, from one end to the other; false once either end
    // has gone.
    static bool forward(int from, int to)
    {
        char bytes[65536];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
        iovec buffer { bytes, sizeof bytes };
        msghdr message {};
        message.msg_iov = &buffer;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
        if (got <= 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<int> passed;
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header;
            header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
                continue;
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t index = 0; index < count; ++index) {
                int fd;
                std::memcpy(&fd, CMSG_DATA(header) + index * sizeof(int), sizeof fd);
                passed.push_back(fd);
            }
        }
        bool sent = true;
        for (ssize_t done = 0; sent && done < got;) {
            iovec rest { bytes + done, std::size_t(got - done) };
            msghdr out {};
            out.msg_iov = &rest;
            out.msg_iovlen = 1;
            alignas(cmsghdr) char outControl[CMSG_SPACE(sizeof(int) * 16)] = {};
            if (done == 0 && !passed.empty()) {
                out.msg_control = outControl;
                out.msg_controllen = CMSG_SPACE(sizeof(int) * passed.size());
                cmsghdr *header = CMSG_FIRSTHDR(&out);
                header->cmsg_level = SOL_SOCKET;
                header->cmsg_type = SCM_RIGHTS;
                header->cmsg_len = CMSG_LEN(sizeof(int) * passed.size());
                std::memcpy(CMSG_DATA(header), passed.data(), sizeof(int) * passed.size());
            }
            const ssize_t written = sendmsg(to, &out, MSG_NOSIGNAL);
            if (written > 0)
                done += written;
            else if (written < 0 && errno != EINTR)
                sent = false;
        }
        for (const int fd : passed)
            close(fd);
        return sent;
    }

    void relay()
    {
        std::map<int, int> peers; // each end of a relayed connection, to the other
        for (;;) {
            std::vector<pollfd> ready { { stop_[0], POLLIN, 0 }, { listener_, POLLIN, 0 } };
            for (const auto &[fd, peer] : peers)
                ready.push_back({ fd, POLLIN, 0 });
            if (poll(ready.data(), ready.size(), -1) < 0 && errno != EINTR)
                break;
            if (ready[0].revents)
                break;
            if (ready[1].revents & POLLIN) {
                const int caller = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = caller >= 0 ? connectToServer() : -1;
                if (server >= 0) {
                    peers[caller] = server;
                    peers[server] = caller;
                } else if (caller >= 0) {
                    close(caller);
                }
            }
            for (std::size_t index = 2; index < ready.size(); ++index) {
                const int fd = ready[index].fd;
                if (!ready[index].revents || !peers.contains(fd))
                    continue;
                const int peer = peers[fd];
                if (!forward(fd, peer)) {
                    peers.erase(fd);
                    peers.erase(peer);
                    close(fd);
                    close(peer);
                }
            }
        }
        for (const auto &[fd, peer] : peers)
            close(fd);
    }

    std::string path_;
    std::string serverPath_;
    int listener_ = -1;
    int stop_[2] = { -1, -1 };
    bool listening_ = false;
    std::thread thread_;
};

// Runs or EndsWithOneLine: the outcome whatever libxcb does. The others compare with xdpyinfo
// in the same environment: it must open the display (RunsLikeXdpyinfo) or refuse it
// (EndsLikeXdpyinfo), or either, where that depends on libxcb's version (AsXdpyinfo); the
// program then does the same, silently or with the row's one line.
enum class Outcome { Runs, EndsWithOneLine, RunsLikeXdpyinfo, EndsLikeXdpyinfo, AsXdpyinfo };
// When a session-end signal comes during start-up, in a run of its own: already waiting when
// the program starts, or while it waits on a display that does not answer. (A program that runs
// is also ended by one once its window is on the screen.)
enum class SignalMoment { None, AtStart, WhileWaiting };

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startUp_data();
    void startUp();
    void quiet_data();
    void quiet();

private:
    std::vector<std::string> environment(const QStringList &entries) const;
    // Writes an Xauthority file holding the session's cookie for the display name, as xauth
    // does; empty when it did, otherwise why not.
    QString addCookie(const QString &file, const QString &name, const std::string &cookie);

    X11Session session_;
    // The display numbers of the TCP-only server, the mute X display and the relay.
    std::unique_ptr<ReservedDisplay> tcpName_;
    std::unique_ptr<ReservedDisplay> muteName_;
    std::unique_ptr<ReservedDisplay> relayName_;
    // A second server, listening on TCP alone, with the same cookie; it is watched as the first.
    std::unique_ptr<ChildProcess> tcpServer_;
    QString tcpNumber_;
    std::unique_ptr<XClient> tcpX_;
    std::unique_ptr<DelayingRelay> relay_;
    QString relayNumber_;
    bool ownHosts_ = false;
    bool ipv6Loopback_ = false;
    QTemporaryDir directory_;
    std::string runtime_;
    std::string muteX11Path_;
    std::unique_ptr<MuteSocket> muteX11_;
    std::unique_ptr<MuteSocket> muteWayland_;
    QString muteDisplay_;
};

void StartUpTest::initTestCase()
{
    const QString failure = session_.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(directory_.isValid());
    runtime_ = directory_.filePath(QStringLiteral("runtime")).toStdString();
    QCOMPARE(mkdir(runtime_.c_str(), 0700), 0);
    QVERIFY(leaveDeadSocket(runtime_ + "/wayland-dead"));
    muteWayland_ = std::make_unique<MuteSocket>(runtime_ + "/wayland-mute");
    QVERIFY(muteWayland_->listening());

    // A cookie the server does not know.
    const QString display = QString::fromStdString(session_.server->display());
    QString problem = addCookie(QStringLiteral("wrong-cookie"), display, std::string(16, 'x'));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // A server reached over TCP alone, as on a machine without /tmp/.X11-unix; Xvfb reads the
    // cookies of the session's file whatever their display number. Its number is reserved, the
    // lock left to the server, so that no local socket has it (Xvfb would not look there); its
    // TCP port is free when Xvfb starts, which it does not where the port is taken.
    std::optional<std::string> tcpNumber;
    for (int from = 77, tries = 0; !tcpNumber && tries < 20; ++tries) {
        try {
            tcpName_ = std::make_unique<ReservedDisplay>(ReservedDisplay::Lock::LeftToServer, from);
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
        from = tcpName_->number() + 1;
        ChildProcess::Options options;
        options.outputFile = directory_.filePath(QStringLiteral("tcp-server.log")).toStdString();
        options.reportsOnFd3 = true;
        options.stopSignal = SIGTERM;
        tcpServer_ = std::make_unique<ChildProcess>("Xvfb",
            std::vector<std::string> { tcpName_->display(), "-displayfd", "3", "-listen", "tcp",
                "-nolisten", "unix", "-nolisten", "local", "-auth",
                session_.server->authorityFile() },
            environmentWith({}), options);
        tcpNumber = tcpServer_->readReport(Clock::now() + outcomeTimeout);
    }
    tcpNumber_ = QString::fromStdString(*tcpNumber);
    try {
        tcpX_ = std::make_unique<XClient>(":" + *tcpNumber, session_.server->cookie());
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    tcpX_->watchTopLevels();

    try {
        muteName_ = std::make_unique<ReservedDisplay>();
        relayName_ = std::make_unique<ReservedDisplay>();
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    muteDisplay_ = QString::fromStdString(muteName_->display());
    muteX11_ = std::make_unique<MuteSocket>(muteName_->socketPath());
    QVERIFY2(muteX11_->listening(), "cannot listen as a mute X server");

    // The cookie as ssh stores a forwarded display's (this host's name, unix, the number),
    // which libxcb uses for every connection to the local machine; and one for the address
    // 127.0.1.1, where Debian's /etc/hosts puts the host's own name.
    char host[256] = {};
    QCOMPARE(gethostname(host, sizeof host - 1), 0);
    const std::string cookie = session_.server->cookie();
    problem = addCookie(
        QStringLiteral("host-unix"), QString::fromLocal8Bit(host) + "/unix:" + tcpNumber_, cookie);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    problem = addCookie(QStringLiteral("host-address"), "127.0.1.1:" + tcpNumber_, cookie);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    std::ofstream(directory_.filePath(QStringLiteral("hosts")).toStdString())
        << "127.0.0.1 localhost\n127.0.1.1 zentrova-loopback\n";
    const auto [unshare, arguments]
        = withOwnHosts(directory_.filePath(QStringLiteral("hosts")).toStdString(), "getent");
    auto withHost = arguments;
    withHost.insert(withHost.end(), { "hosts", "zentrova-loopback" });
    const auto namespaced = runToEnd(unshare, withHost, environmentWith({}),
        directory_.filePath(QStringLiteral("getent.log")).toStdString());
    ownHosts_ = namespaced && namespaced->exited && namespaced->code == 0;

    const int probe = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 loopback {};
    loopback.sin6_family = AF_INET6;
    loopback.sin6_addr = in6addr_loopback;
    ipv6Loopback_ = probe >= 0
        && bind(probe, reinterpret_cast<const sockaddr *>(&loopback), sizeof loopback) == 0;
    if (probe >= 0)
        close(probe);

    relayNumber_ = QString::number(relayName_->number());
    relay_ = std::make_unique<DelayingRelay>(
        relayName_->socketPath(), "/tmp/.X11-unix/X" + display.mid(1).toStdString());
    QVERIFY2(relay_->listening(), "cannot listen as a relay");
}

QString StartUpTest::addCookie(const QString &file, const QString &name, const std::string &cookie)
{
    const auto status = runToEnd("xauth",
        { "-q", "-f", directory_.filePath(file).toStdString(), "add", name.toStdString(),
            "MIT-MAGIC-COOKIE-1", hexadecimal(cookie) },
        environmentWith({}), directory_.filePath(QStringLiteral("xauth.log")).toStdString());
    if (!status || !status->exited || status->code != 0)
        return "xauth could not add a cookie for " + name + ": "
            + QString::fromStdString(
                readFile(directory_.filePath(QStringLiteral("xauth.log")).toStdString()));
    return {};
}

void StartUpTest::cleanupTestCase()
{
    muteX11_.reset();
    muteWayland_.reset();
    relay_.reset();
    tcpX_.reset();
    tcpServer_.reset();
    muteName_.reset();
    relayName_.reset();
    tcpName_.reset();
    session_.stop();
}

std::vector<std::string> StartUpTest::environment(const QStringList &entries) const
{
    const QString display = QString::fromStdString(session_.server->display());
    std::vector<std::string> all;
    // A row that sets it empty goes without a runtime directory.
    if (!entries.contains(QLatin1String("XDG_RUNTIME_DIR=")))
        all.push_back("XDG_RUNTIME_DIR=" + runtime_);
    for (QString entry : entries) {
        if (entry == QLatin1String("XDG_RUNTIME_DIR=") || entry == ownHostsMark)
            continue;
        entry.replace(QLatin1String("{display}"), display);
        entry.replace(QLatin1String("{mute}"), muteDisplay_);
        entry.replace(QLatin1String("{tcp}"), tcpNumber_);
        entry.replace(QLatin1String("{relay}"), relayNumber_);
        entry.replace(
            QLatin1String("{authority}"), QString::fromStdString(session_.server->authorityFile()));
        entry.replace(QLatin1String("{directory}"), directory_.path());
        all.push_back(entry.toStdString());
    }
    return environmentWith(all, windowSystemVariables);
}

void StartUpTest::startUp_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<Streams>("streams");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("output");
    QTest::addColumn<SignalMoment>("signalMoment");

    const QString display = QString::fromStdString(session_.server->display());
    const QStringList liveX { "DISPLAY={display}", "XAUTHORITY={authority}" };

    QTest::newRow("mute X server")
        << QStringList { "DISPLAY={mute}" } << Streams::Open << Outcome::EndsWithOneLine
        << "zentrova: cannot open display \"" + muteDisplay_ + "\": no answer within 5 seconds\n"
        << SignalMoment::WhileWaiting;
    QTest::newRow("mute Wayland compositor")
        << QStringList { "QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-mute" }
        << Streams::Open << Outcome::EndsWithOneLine
        << "zentrova: cannot connect to Wayland display \"wayland-mute\": no answer within 5 "
           "seconds\n"
        << SignalMoment::WhileWaiting;
    QTest::newRow("mute Wayland compositor, then live X: wayland;xcb")
        << (liveX + QStringList { "QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY=wayland-mute" })
        << Streams::Open << Outcome::Runs << "" << SignalMoment::WhileWaiting;
    QTest::newRow("missing screen")
        << QStringList { "DISPLAY={display}.1", "XAUTHORITY={authority}" } << Streams::Open
        << Outcome::EndsWithOneLine
        << "zentrova: cannot open display \"" + display + ".1\": the X server has no screen 1\n"
        << SignalMoment::AtStart;
    QTest::newRow("unknown platform")
        << (liveX + QStringList { "QT_QPA_PLATFORM=bogus" }) << Streams::Open
        << Outcome::EndsWithOneLine << "zentrova: Qt has no platform plugin \"bogus\"\n"
        << SignalMoment::AtStart;
    QTest::newRow("a platform list naming nothing")
        << (liveX + QStringList { "QT_QPA_PLATFORM=;" }) << Streams::Open << Outcome::Runs << ""
        << SignalMoment::None;
    QTest::newRow("no cookie") << QStringList { "DISPLAY={display}",
        "XAUTHORITY={directory}/missing" }
                               << Streams::Open << Outcome::EndsWithOneLine
                               << "zentrova: cannot open display \"" + display
            + "\": authorisation refused (Authorization required, but no authorization "
              "protocol specified)\n"
                               << SignalMoment::AtStart;
    QTest::newRow("wrong cookie") << QStringList { "DISPLAY={display}",
        "XAUTHORITY={directory}/wrong-cookie" }
                                  << Streams::Open << Outcome::EndsWithOneLine
                                  << "zentrova: cannot open display \"" + display
            + "\": authorisation refused (Invalid MIT-MAGIC-COOKIE-1 key)\n"
                                  << SignalMoment::AtStart;
    QTest::newRow("dead Wayland, then live X: wayland;xcb")
        << (liveX + QStringList { "QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY=wayland-dead" })
        << Streams::Open << Outcome::Runs << "" << SignalMoment::None;
    QTest::newRow("Wayland session without WAYLAND_DISPLAY, live X")
        << (liveX + QStringList { "XDG_SESSION_TYPE=wayland" }) << Streams::Open << Outcome::Runs
        << "" << SignalMoment::None;
    // Without a runtime directory Qt warns on standard error as it starts.
    QTest::newRow("standard streams closed")
        << (liveX + QStringList { "XDG_RUNTIME_DIR=" }) << Streams::Closed << Outcome::Runs << ""
        << SignalMoment::None;
    QTest::newRow("standard error's reader gone")
        << (liveX + QStringList { "XDG_RUNTIME_DIR=" }) << Streams::ReaderGone << Outcome::Runs
        << "" << SignalMoment::None;

    // Displays that other X programs open, or refuse, as xdpyinfo does.
    const QString refusedWithoutCookie = "\": authorisation refused (Authorization required, but "
                                         "no authorization protocol specified)\n";
    const QString hostCookie = "XAUTHORITY={directory}/host-unix";
    QTest::newRow("TCP-only server: :N falls back to TCP")
        << QStringList { "DISPLAY=:{tcp}", hostCookie } << Streams::Open
        << Outcome::RunsLikeXdpyinfo << "" << SignalMoment::None;
    QTest::newRow("ssh-style forward: localhost:N, cookie as host/unix:N")
        << QStringList { "DISPLAY=localhost:{tcp}", hostCookie } << Streams::Open
        << Outcome::RunsLikeXdpyinfo << "" << SignalMoment::AtStart;
    QTest::newRow("host name on 127.0.1.1 with a cookie for that address") << QStringList {
        ownHostsMark, "DISPLAY=zentrova-loopback:{tcp}", "XAUTHORITY={directory}/host-address"
    } << Streams::Open << Outcome::RunsLikeXdpyinfo << "" << SignalMoment::None;
    QTest::newRow("127.0.1.1:N with only the host/unix:N cookie")
        << QStringList { "DISPLAY=127.0.1.1:{tcp}", hostCookie } << Streams::Open
        << Outcome::EndsLikeXdpyinfo
        << "zentrova: cannot open display \"127.0.1.1:" + tcpNumber_ + refusedWithoutCookie
        << SignalMoment::None;
    QTest::newRow("IPv6 loopback: [::1]:N")
        << QStringList { "DISPLAY=[::1]:{tcp}", hostCookie } << Streams::Open
        << Outcome::RunsLikeXdpyinfo << "" << SignalMoment::None;
    QTest::newRow("IPv6 loopback: inet6/[::1]:N")
        << QStringList { "DISPLAY=inet6/[::1]:{tcp}", hostCookie } << Streams::Open
        << Outcome::RunsLikeXdpyinfo << "" << SignalMoment::None;
    QTest::newRow("inet/localhost:N")
        << QStringList { "DISPLAY=inet/localhost:{tcp}", hostCookie } << Streams::Open
        << Outcome::RunsLikeXdpyinfo << "" << SignalMoment::None;
    QTest::newRow("tcp/:N") << QStringList { "DISPLAY=tcp/:{tcp}", hostCookie } << Streams::Open
                            << Outcome::AsXdpyinfo
                            << "zentrova: cannot open display \"tcp/:" + tcpNumber_ + "\"\n"
                            << SignalMoment::None;
    QTest::newRow("inet/:N") << QStringList { "DISPLAY=inet/:{tcp}", hostCookie } << Streams::Open
                             << Outcome::AsXdpyinfo
                             << "zentrova: cannot open display \"inet/:" + tcpNumber_ + "\"\n"
                             << SignalMoment::None;
    const QString socketPath = "/tmp/.X11-unix/X" + display.mid(1);
    QTest::newRow("the server's socket path as DISPLAY")
        << QStringList { "DISPLAY=" + socketPath, "XAUTHORITY={authority}" } << Streams::Open
        << Outcome::AsXdpyinfo << "zentrova: cannot open display \"" + socketPath + "\"\n"
        << SignalMoment::None;
    QTest::newRow("100 ms a packet")
        << QStringList { "DISPLAY=:{relay}", "XAUTHORITY={authority}" } << Streams::Open
        << Outcome::RunsLikeXdpyinfo << "" << SignalMoment::None;
}

void StartUpTest::startUp()
{
    QFETCH(QStringList, environment);
    QFETCH(Streams, streams);
    QFETCH(Outcome, outcome);
    QFETCH(QString, output);
    QFETCH(SignalMoment, signalMoment);

    if (environment.contains(ownHostsMark) && !ownHosts_)
        QSKIP("no mount namespace of our own: unshare --mount needs root");
    if (environment.join(u' ').contains(QLatin1String("::1")) && !ipv6Loopback_)
        QSKIP("no IPv6 loopback");

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const std::string outputFile = directory.filePath(QStringLiteral("output")).toStdString();
    const std::string hostsFile = directory_.filePath(QStringLiteral("hosts")).toStdString();
    const auto command = [&](const std::string &program) {
        if (environment.contains(ownHostsMark))
            return withOwnHosts(hostsFile, program);
        return std::pair<std::string, std::vector<std::string>> { program, {} };
    };

    if (outcome != Outcome::Runs && outcome != Outcome::EndsWithOneLine) {
        const auto [program, arguments] = command("xdpyinfo");
        const auto xdpyinfo = runToEnd(program, arguments, this->environment(environment),
            directory.filePath(QStringLiteral("xdpyinfo")).toStdString());
        QVERIFY2(xdpyinfo && xdpyinfo->exited, "xdpyinfo did not end");
        const bool opens = xdpyinfo->code == 0;
        if (outcome == Outcome::RunsLikeXdpyinfo)
            QVERIFY2(opens, "xdpyinfo does not open the display either");
        if (outcome == Outcome::EndsLikeXdpyinfo)
            QVERIFY2(!opens, "xdpyinfo opens the display");
        outcome = opens ? Outcome::Runs : Outcome::EndsWithOneLine;
        if (opens)
            output.clear();
    }
    const auto start = [&](bool signalAtStart) {
        ChildProcess::Options options;
        options.streams = streams;
        if (streams == Streams::Open)
            options.outputFile = outputFile;
        if (signalAtStart)
            options.pendingSignals = { SIGTERM };
        const auto [program, arguments] = command(ZENTROVA_PROGRAM);
        return std::make_unique<ChildProcess>(
            program, arguments, this->environment(environment), options);
    };
    const auto writtenOutput = [&] { return QString::fromStdString(readFile(outputFile)); };
    MuteSocket *mute = environment.contains(QLatin1String("DISPLAY={mute}")) ? muteX11_.get()
                                                                             : muteWayland_.get();
    // The server the window is to appear on.
    XClient &x = environment.join(u' ').contains(QLatin1String("{tcp}")) ? *tcpX_ : *session_.x;

    // The outcome when nothing interrupts it.
    mute->forgetCallers();
    x.discardEvents();
    std::unique_ptr<ChildProcess> program = start(false);
    if (outcome == Outcome::Runs) {
        const auto mapped = x.waitForMap(
            Clock::now() + outcomeTimeout, "Zentrova", [&program] { return !program->running(); });
        QVERIFY2(mapped, program->running() ? "no window was mapped" : "the program ended");
        // Each of descriptors 0 to 2 leads where the launcher pointed it, or to /dev/null.
        for (const int stream : { 0, 1, 2 }) {
            const std::string target = std::filesystem::read_symlink(
                "/proc/" + std::to_string(program->pid()) + "/fd/" + std::to_string(stream));
            if (streams == Streams::Closed)
                QCOMPARE(QString::fromStdString(target), QStringLiteral("/dev/null"));
            else if (stream > 0)
                QCOMPARE(target.starts_with("pipe:"), streams == Streams::ReaderGone);
        }
        QVERIFY(program->running());
        QCOMPARE(kill(program->pid(), SIGTERM), 0);
    }
    const auto status = program->waitForExit(
        Clock::now() + (outcome == Outcome::Runs ? signalTimeout : outcomeTimeout));
    QVERIFY2(status, "the program did not end");
    QVERIFY2(status->exited, "the program was ended by a signal");
    QCOMPARE(status->code, outcome == Outcome::Runs ? 0 : 1);
    QCOMPARE(writtenOutput(), output);
    if (signalMoment == SignalMoment::None)
        return;

    // A session-end signal at the row's moment of start-up ends it quietly within the bound.
    mute->forgetCallers();
    program = start(signalMoment == SignalMoment::AtStart);
    if (signalMoment == SignalMoment::WhileWaiting) {
        QVERIFY2(mute->waitForCaller(Clock::now() + outcomeTimeout), "the display was not called");
        QCOMPARE(kill(program->pid(), SIGTERM), 0);
    }
    const auto ended = program->waitForExit(Clock::now() + signalTimeout);
    QVERIFY2(ended, "the signal did not end the program in time");
    QVERIFY2(ended->exited, "the program was ended by the signal itself");
    QCOMPARE(ended->code, 0);
    QCOMPARE(writtenOutput(), QString());
}

namespace {

// Where XDG_RUNTIME_DIR leads: Qt 6.4 complains of each of these but the first.
enum class RuntimeDirectory { Private, Unset, Empty, OpenToOthers, SomeoneElses };

// The locale's variables and the input method's, which the rows set themselves.
const std::vector<std::string> localeVariables { "LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE",
    "LC_MESSAGES", "LC_NUMERIC", "QT_IM_MODULE", "QT_IM_MODULES", "XMODIFIERS", "QT_LOGGING_RULES",
    "QT_LOGGING_CONF", "QT_MESSAGE_PATTERN" };

// Evdev key code of the Up key on Xvfb's keyboard: typed in Fsb, it steps the value and
// changes the results, which shows that the key has gone through Qt's input method.
constexpr std::uint8_t keyUp = 111;
constexpr struct {
    int x;
    int y;
} fsbCentre { 140, 27 };
// The group box of the results, in the window.
constexpr XClient::Rect results { 212, 0, 237, 161 };

const QString composeNotice = QStringLiteral("qt.xkb.compose: failed to create compose table");

} // namespace

void StartUpTest::quiet_data()
{
    QTest::addColumn<RuntimeDirectory>("runtimeDirectory");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("keyTyped");
    // The desktop's variables, beyond the display's and the locale's.
    QTest::addColumn<QStringList>("desktop");
    // What Qt says when the user asks for its diagnostics, on the Qt versions that say it.
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("noticeOnThisQt");

    constexpr bool qt64 = QT_VERSION < QT_VERSION_CHECK(6, 5, 0);
    constexpr bool qt68 = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
    const QString runtimeNotice = QStringLiteral("QStandardPaths: ");
    const QString localeNotice = QStringLiteral("Detected locale \"C\"");

    QTest::newRow("an ordinary session, a key typed")
        << RuntimeDirectory::Private << "C.UTF-8" << true << QStringList {} << "" << false;
    QTest::newRow("runtime directory unset")
        << RuntimeDirectory::Unset << "C.UTF-8" << false << QStringList {} << runtimeNotice << qt64;
    QTest::newRow("runtime directory empty")
        << RuntimeDirectory::Empty << "C.UTF-8" << false << QStringList {} << runtimeNotice << qt64;
    QTest::newRow("runtime directory open to others (sudo)")
        << RuntimeDirectory::OpenToOthers << "C.UTF-8" << false << QStringList {} << runtimeNotice
        << qt64;
    QTest::newRow("runtime directory of another user (su)")
        << RuntimeDirectory::SomeoneElses << "C.UTF-8" << false << QStringList {} << runtimeNotice
        << qt64;
    QTest::newRow("no compose table: ps_AF.UTF-8, a key typed")
        << RuntimeDirectory::Private << "ps_AF.UTF-8" << true << QStringList {} << composeNotice
        << true;
    QTest::newRow("no compose table: my_MM.UTF-8, a key typed")
        << RuntimeDirectory::Private << "my_MM.UTF-8" << true << QStringList {} << composeNotice
        << true;
    QTest::newRow("no compose table: de_DE.ISO-8859-1, a key typed")
        << RuntimeDirectory::Private << "de_DE.ISO-8859-1" << true << QStringList {}
        << composeNotice << true;
    QTest::newRow("locale not installed: xx_YY.UTF-8, a key typed")
        << RuntimeDirectory::Private << "xx_YY.UTF-8" << true << QStringList {} << composeNotice
        << true;
    QTest::newRow("locale not installed: xx_YY.UTF-8")
        << RuntimeDirectory::Private << "xx_YY.UTF-8" << false << QStringList {} << localeNotice
        << qt68;
    // Qt's KDE theme looks for the session bus to follow the desktop's settings as they change.
    QTest::newRow("KDE without a session bus")
        << RuntimeDirectory::Private << "C.UTF-8" << false
        << QStringList { "XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=6",
               "DBUS_SESSION_BUS_ADDRESS=disabled:" }
        << "qt.qpa.theme.dbus: Session DBus not running." << true;
}

void StartUpTest::quiet()
{
    QFETCH(RuntimeDirectory, runtimeDirectory);
    QFETCH(QString, locale);
    QFETCH(bool, keyTyped);
    QFETCH(QStringList, desktop);
    QFETCH(QString, notice);
    QFETCH(bool, noticeOnThisQt);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    std::vector<std::string> entries { "DISPLAY=" + session_.server->display(),
        "XAUTHORITY=" + session_.server->authorityFile(), "QT_QPA_PLATFORM=xcb",
        "LANG=" + locale.toStdString() };
    for (const QString &entry : desktop)
        entries.push_back(entry.toStdString());
    std::vector<std::string> removed = windowSystemVariables;
    removed.insert(removed.end(), localeVariables.begin(), localeVariables.end());
    const std::string runtime = directory.filePath(QStringLiteral("runtime")).toStdString();
    switch (runtimeDirectory) {
    case RuntimeDirectory::Private:
        entries.push_back("XDG_RUNTIME_DIR=" + runtime_);
        break;
    case RuntimeDirectory::Unset:
        break;
    case RuntimeDirectory::Empty:
        entries.push_back("XDG_RUNTIME_DIR=");
        break;
    case RuntimeDirectory::OpenToOthers:
        QCOMPARE(mkdir(runtime.c_str(), 0755), 0);
        QCOMPARE(chmod(runtime.c_str(), 0755), 0);
        entries.push_back("XDG_RUNTIME_DIR=" + runtime);
        break;
    case RuntimeDirectory::SomeoneElses:
        QCOMPARE(mkdir(runtime.c_str(), 0700), 0);
        if (chown(runtime.c_str(), geteuid() + 1, gid_t(-1)) != 0)
            QSKIP("only root can give a directory to another user");
        entries.push_back("XDG_RUNTIME_DIR=" + runtime);
        break;
    }

    const std::string outputFile = directory.filePath(QStringLiteral("output")).toStdString();
    const auto run = [&](bool asked) -> QString {
        std::vector<std::string> all = entries;
        if (asked)
            all.push_back("QT_LOGGING_RULES=*.warning=true");
        ChildProcess::Options options;
        options.outputFile = outputFile;
        session_.x->discardEvents();
        ChildProcess program(ZENTROVA_PROGRAM, {}, environmentWith(all, removed), options);
        const auto mapped = session_.x->waitForMap(
            Clock::now() + outcomeTimeout, "Zentrova", [&program] { return !program.running(); });
        if (!mapped)
            return program.running() ? "no window was mapped" : "the program ended";
        if (keyTyped) {
            const XClient::Rect window = session_.x->geometry(mapped->window);
            // Without a window manager the window takes the keyboard when clicked: on Fsb.
            session_.x->movePointer(window.x + fsbCentre.x, window.y + fsbCentre.y);
            session_.x->pressButton(1);
            session_.x->releaseButton(1);
            // The results, drawn once they show text and hold still; no caret blinks there.
            XClient::Rect area { window.x + results.x, window.y + results.y, results.width,
                results.height };
            auto before = session_.x->grab(area);
            const auto deadline = Clock::now() + outcomeTimeout;
            for (bool drawn = false; !drawn && Clock::now() < deadline;) {
                QTest::qSleep(300);
                auto now = session_.x->grab(area);
                drawn = now == before
                    && std::adjacent_find(now.begin(), now.end(), std::not_equal_to {})
                        != now.end();
                before = std::move(now);
            }
            session_.x->pressKey(keyUp);
            session_.x->releaseKey(keyUp);
            while (session_.x->grab(area) == before && Clock::now() < deadline)
                QTest::qSleep(50);
            if (Clock::now() >= deadline)
                return QStringLiteral("the key typed changed nothing");
        }
        if (asked) {
            // The notice may come a moment after the window or the key.
            const auto deadline = Clock::now() + outcomeTimeout;
            while (!QString::fromStdString(readFile(outputFile)).contains(notice)
                && Clock::now() < deadline)
                QTest::qSleep(50);
        }
        if (kill(program.pid(), SIGTERM) != 0)
            return QStringLiteral("the program could not be signalled");
        const auto status = program.waitForExit(Clock::now() + outcomeTimeout);
        if (!status || !status->exited || status->code != 0)
            return QStringLiteral("the program did not end with status 0");
        return {};
    };

    QCOMPARE(run(false), QString());
    QCOMPARE(QString::fromStdString(readFile(outputFile)), QString());
    if (!noticeOnThisQt)
        return;
    // Asked for, Qt's diagnostics do appear.
    QCOMPARE(run(true), QString());
    const QString written = QString::fromStdString(readFile(outputFile));
    // Whether a locale has a compose table is the system's data: libxkbcommon on Debian testing
    // finds one for locales that Debian 12 and 13 have none for.
    if (notice == composeNotice && !written.contains(notice))
        QSKIP("this system has a compose table for the locale: nothing to keep quiet");
    QVERIFY2(written.contains(notice), qPrintable(written));
}

QTEST_APPLESS_MAIN(StartUpTest)
#include "tst_start_up.moc"

// The real program where there is nothing to show its window on: it says so in one line and
// ends with status 1, never with Qt's abort. A platform that needs no display still runs.

#include "tests/app/display_sockets.h"
#include "tools/session/child_process.h"

#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Clock = ChildProcess::Clock;

// Generous: the sanitizer build starts several times slower.
constexpr auto exitTimeout = std::chrono::seconds(60);

// Every variable that decides which window system Qt picks and where it finds it.
const std::vector<std::string> windowSystemVariables { "DISPLAY", "WAYLAND_DISPLAY",
    "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR" };

struct Run {
    ExitStatus status;
    std::string output;
};

std::optional<Run> runProgram(const std::vector<std::string> &environment,
    const QTemporaryDir &directory, const ChildProcess::Options &extra = {})
{
    ChildProcess::Options options = extra;
    options.outputFile = directory.filePath(QStringLiteral("output")).toStdString();
    ChildProcess program(ZENTROVA_PROGRAM, {}, environment, options);
    const auto status = program.waitForExit(Clock::now() + exitTimeout);
    if (!status)
        return std::nullopt;
    return Run { *status, readFile(options.outputFile) };
}

// An X server on a display number of its own that refuses its one client with the given setup
// status (0 failed, 2 authenticate) and reason.
class RefusingXServer {
public:
    RefusingXServer(std::uint8_t status, const std::string &reason)
        : path_(reserved_.socketPath())
    {
        std::filesystem::create_directories("/tmp/.X11-unix");
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        if (bind(listener_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || listen(listener_, 4) != 0)
            throw std::runtime_error("cannot listen on " + path_);
        // The reply's header: status, the reason's length where it fits a byte (status 0), the
        // protocol version, and the length of what follows in words.
        std::string reply(8, '\0');
        const std::string padded = reason + std::string((4 - reason.size() % 4) % 4, ' ');
        reply[0] = char(status);
        if (status == 0)
            reply[1] = char(reason.size());
        const std::uint16_t version[2] = { 11, 0 };
        const auto words = std::uint16_t(padded.size() / 4);
        std::memcpy(&reply[2], version, sizeof version);
        std::memcpy(&reply[6], &words, sizeof words);
        reply += padded;
        thread_ = std::thread([this, reply] {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            // The request's fixed part, then its authorisation name and data, padded.
            unsigned char request[12];
            if (recv(client, request, sizeof request, MSG_WAITALL) == ssize_t(sizeof request)) {
                const auto padded = [](unsigned length) { return (length + 3) / 4 * 4; };
                std::vector<char> rest(
                    padded(request[6] | request[7] << 8) + padded(request[8] | request[9] << 8));
                if (rest.empty() || recv(client, rest.data(), rest.size(), MSG_WAITALL) >= 0)
                    for (std::size_t sent = 0; sent < reply.size();) {
                        const ssize_t wrote
                            = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                        if (wrote <= 0)
                            break;
                        sent += std::size_t(wrote);
                    }
            }
            close(client);
        });
    }
    ~RefusingXServer()
    {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
        unlink(path_.c_str());
    }
    RefusingXServer(const RefusingXServer &) = delete;
    RefusingXServer &operator=(const RefusingXServer &) = delete;

    std::string Display() const { return reserved_.display(); }

private:
    // Clients are refused on its other sockets and come to the socket path.
    ReservedDisplay reserved_;
    std::string path_;
    int listener_ = -1;
    std::thread thread_;
};

} // namespace

class NoDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void endsWithOneLine_data();
    void endsWithOneLine();
    void refusalInOneLine_data();
    void refusalInOneLine();
    void offscreenNeedsNoDisplay();

private:
    // A display number that no X server answers on while the test runs.
    std::unique_ptr<ReservedDisplay> unused_;
};

void NoDisplayTest::initTestCase()
{
    try {
        unused_ = std::make_unique<ReservedDisplay>();
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

void NoDisplayTest::endsWithOneLine_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("message");

    const QString display = QString::fromStdString(unused_->display());
    QTest::newRow("DISPLAY unset")
        << QStringList {} << "zentrova: cannot open display: DISPLAY is not set\n";
    QTest::newRow("DISPLAY names no server")
        << QStringList { "DISPLAY=" + display }
        << "zentrova: cannot open display \"" + display + "\"\n";
    // A name is shown with its control characters escaped: still one line, and nothing for the
    // terminal to act on.
    QTest::newRow("DISPLAY holding a newline")
        << QStringList { "DISPLAY=" + display + "\nsecond line" }
        << "zentrova: cannot open display \"" + display + "\\nsecond line\"\n";
    QTest::newRow("DISPLAY holding an escape sequence")
        << QStringList { "DISPLAY=" + display + "\x1b[2J\t" }
        << "zentrova: cannot open display \"" + display + "\\x1b[2J\\t\"\n";
    QTest::newRow("WAYLAND_DISPLAY holding an escape sequence")
        << QStringList { "QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=dead\x1b]0;title\x07" }
        << "zentrova: cannot connect to Wayland display \"dead\\x1b]0;title\\x07\"\n";
    QTest::newRow("Wayland chosen, its socket dead")
        << QStringList { "QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-dead" }
        << "zentrova: cannot connect to Wayland display \"wayland-dead\"\n";
    QTest::newRow("Wayland session whose compositor is gone, no X either")
        << QStringList { "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-dead" }
        << "zentrova: cannot connect to Wayland display \"wayland-dead\"\n";
    QTest::newRow("Wayland socket dead, X display names no server")
        << QStringList { "WAYLAND_DISPLAY=wayland-dead", "DISPLAY=" + display }
        << "zentrova: cannot connect to Wayland display \"wayland-dead\"\n";
}

void NoDisplayTest::endsWithOneLine()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, message);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const std::string runtime = directory.filePath(QStringLiteral("runtime")).toStdString();
    QCOMPARE(mkdir(runtime.c_str(), 0700), 0);
    QVERIFY(leaveDeadSocket(runtime + "/wayland-dead"));

    std::vector<std::string> entries { "XDG_RUNTIME_DIR=" + runtime };
    for (const QString &entry : environment)
        entries.push_back(entry.toStdString());
    const auto run = runProgram(environmentWith(entries, windowSystemVariables), directory);
    QVERIFY2(run, "the program did not end");
    QVERIFY2(run->status.exited, "the program was ended by a signal");
    QCOMPARE(run->status.code, 1);
    QCOMPARE(QString::fromStdString(run->output), message);
}

void NoDisplayTest::refusalInOneLine_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");

    QTest::newRow("failed") << 0 << "Server is shutting down"
                            << "refused (Server is shutting down)";
    QTest::newRow("failed, authorisation") << 0
                                           << "Authorization required, but no authorization "
                                              "protocol specified\n"
                                           << "authorisation refused (Authorization required, but "
                                              "no authorization protocol specified)";
    // Far more than a pipe holds: the refusal is still told at once, its start alone.
    QTest::newRow("authenticate, 200 kB of reason")
        << 2 << QString(200000, QLatin1Char('x'))
        << "refused (" + QString(200, QLatin1Char('x')) + ")";
}

void NoDisplayTest::refusalInOneLine()
{
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(QString, shown);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const RefusingXServer server(std::uint8_t(status), reason.toStdString());
    const auto run = runProgram(
        environmentWith({ "DISPLAY=" + server.Display() }, windowSystemVariables), directory);
    QVERIFY2(run, "the program did not end");
    QVERIFY2(run->status.exited, "the program was ended by a signal");
    QCOMPARE(run->status.code, 1);
    QCOMPARE(QString::fromStdString(run->output),
        "zentrova: cannot open display \"" + QString::fromStdString(server.Display())
            + "\": " + shown + "\n");
}

void NoDisplayTest::offscreenNeedsNoDisplay()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const std::string runtime = directory.filePath(QStringLiteral("runtime")).toStdString();
    QCOMPARE(mkdir(runtime.c_str(), 0700), 0);

    // It starts, and the end of the session that is already waiting ends it as usual.
    ChildProcess::Options options;
    options.pendingSignals = { SIGTERM };
    const auto run
        = runProgram(environmentWith({ "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime },
                         windowSystemVariables),
            directory, options);
    QVERIFY2(run, "the program did not end");
    QVERIFY2(run->status.exited, "the program was ended by a signal");
    QCOMPARE(run->status.code, 0);
    QCOMPARE(QString::fromStdString(run->output), QString());
}

QTEST_APPLESS_MAIN(NoDisplayTest)
#include "tst_no_display.moc"

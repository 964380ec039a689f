// The real program started where the display is stalled, refuses us, or is not what the
// environment says, and where the launcher left its standard streams closed or broken. Each
// case either runs silently on the first platform that works, or prints one line that names the
// reason and ends with status 1; never Qt's abort or its plugin messages. A session-end signal
// ends it at any of these moments, with status 0.

#include "tests/app/display_sockets.h"
#include "tests/app/x11_session.h"
#include "tools/session/child_process.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace {

using Clock = ChildProcess::Clock;
using Streams = ChildProcess::Options::Streams;

// Generous: the sanitizer build starts several times slower, and a stalled display is given
// five seconds to answer.
constexpr auto outcomeTimeout = std::chrono::seconds(60);
// How long the end of the session may take once the signal is sent.
constexpr auto signalTimeout = std::chrono::seconds(2);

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

enum class Outcome { Runs, EndsWithOneLine };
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

    X11Session session_;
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

    const int number = unusedDisplayNumber();
    muteDisplay_ = QStringLiteral(":%1").arg(number);
    muteX11_ = std::make_unique<MuteSocket>("/tmp/.X11-unix/X" + std::to_string(number));
    QVERIFY2(muteX11_->listening(), "cannot listen as a mute X server");

    // A cookie the server does not know.
    std::ofstream wrong(
        directory_.filePath(QStringLiteral("wrong-cookie")).toStdString(), std::ios::binary);
    const std::string entry = std::string("\xff\xff\0\0\0\0\0\x12", 8) + "MIT-MAGIC-COOKIE-1"
        + std::string("\0\x10", 2) + std::string(16, 'x');
    wrong << entry;
}

void StartUpTest::cleanupTestCase()
{
    muteX11_.reset();
    muteWayland_.reset();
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
        if (entry == QLatin1String("XDG_RUNTIME_DIR="))
            continue;
        entry.replace(QLatin1String("{display}"), display);
        entry.replace(QLatin1String("{mute}"), muteDisplay_);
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
}

void StartUpTest::startUp()
{
    QFETCH(QStringList, environment);
    QFETCH(Streams, streams);
    QFETCH(Outcome, outcome);
    QFETCH(QString, output);
    QFETCH(SignalMoment, signalMoment);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const std::string outputFile = directory.filePath(QStringLiteral("output")).toStdString();
    const auto start = [&](bool signalAtStart) {
        ChildProcess::Options options;
        options.streams = streams;
        if (streams == Streams::Open)
            options.outputFile = outputFile;
        if (signalAtStart)
            options.pendingSignals = { SIGTERM };
        return std::make_unique<ChildProcess>(
            ZENTROVA_PROGRAM, std::vector<std::string> {}, this->environment(environment), options);
    };
    const auto writtenOutput = [&] { return QString::fromStdString(readFile(outputFile)); };
    MuteSocket *mute = environment.contains(QLatin1String("DISPLAY={mute}")) ? muteX11_.get()
                                                                             : muteWayland_.get();

    // The outcome when nothing interrupts it.
    mute->forgetCallers();
    session_.x->discardEvents();
    std::unique_ptr<ChildProcess> program = start(false);
    if (outcome == Outcome::Runs) {
        const auto mapped = session_.x->waitForMap(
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

} // namespace

void StartUpTest::quiet_data()
{
    QTest::addColumn<RuntimeDirectory>("runtimeDirectory");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("keyTyped");
    // What Qt says when the user asks for its diagnostics, on the Qt versions that say it.
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("noticeOnThisQt");

    constexpr bool qt64 = QT_VERSION < QT_VERSION_CHECK(6, 5, 0);
    constexpr bool qt68 = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
    const QString runtimeNotice = QStringLiteral("QStandardPaths: ");
    const QString composeNotice = QStringLiteral("qt.xkb.compose: failed to create compose table");
    const QString localeNotice = QStringLiteral("Detected locale \"C\"");

    QTest::newRow("an ordinary session, a key typed")
        << RuntimeDirectory::Private << "C.UTF-8" << true << "" << false;
    QTest::newRow("runtime directory unset")
        << RuntimeDirectory::Unset << "C.UTF-8" << false << runtimeNotice << qt64;
    QTest::newRow("runtime directory empty")
        << RuntimeDirectory::Empty << "C.UTF-8" << false << runtimeNotice << qt64;
    QTest::newRow("runtime directory open to others (sudo)")
        << RuntimeDirectory::OpenToOthers << "C.UTF-8" << false << runtimeNotice << qt64;
    QTest::newRow("runtime directory of another user (su)")
        << RuntimeDirectory::SomeoneElses << "C.UTF-8" << false << runtimeNotice << qt64;
    QTest::newRow("no compose table: ps_AF.UTF-8, a key typed")
        << RuntimeDirectory::Private << "ps_AF.UTF-8" << true << composeNotice << true;
    QTest::newRow("no compose table: my_MM.UTF-8, a key typed")
        << RuntimeDirectory::Private << "my_MM.UTF-8" << true << composeNotice << true;
    QTest::newRow("no compose table: de_DE.ISO-8859-1, a key typed")
        << RuntimeDirectory::Private << "de_DE.ISO-8859-1" << true << composeNotice << true;
    QTest::newRow("locale not installed: xx_YY.UTF-8, a key typed")
        << RuntimeDirectory::Private << "xx_YY.UTF-8" << true << composeNotice << true;
    QTest::newRow("locale not installed: xx_YY.UTF-8")
        << RuntimeDirectory::Private << "xx_YY.UTF-8" << false << localeNotice << qt68;
}

void StartUpTest::quiet()
{
    QFETCH(RuntimeDirectory, runtimeDirectory);
    QFETCH(QString, locale);
    QFETCH(bool, keyTyped);
    QFETCH(QString, notice);
    QFETCH(bool, noticeOnThisQt);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    std::vector<std::string> entries { "DISPLAY=" + session_.server->display(),
        "XAUTHORITY=" + session_.server->authorityFile(), "QT_QPA_PLATFORM=xcb",
        "LANG=" + locale.toStdString() };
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
    QVERIFY2(written.contains(notice), qPrintable(written));
}

QTEST_APPLESS_MAIN(StartUpTest)
#include "tst_start_up.moc"

// The real program where there is nothing to show its window on: it says so in one line and
// ends with status 1, never with Qt's abort. A platform that needs no display still runs.

#include "tests/app/display_sockets.h"
#include "tools/session/child_process.h"

#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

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

} // namespace

class NoDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void endsWithOneLine_data();
    void endsWithOneLine();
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

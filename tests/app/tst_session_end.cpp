// The real program on a virtual X server, ended as a desktop session, systemd or a terminal
// ends programs: by SIGTERM, SIGHUP or SIGINT. Each closes the window and the program exits
// with status 0 without a word, whether the signal finds it running or still starting, and
// also while the X server does not answer.

#include "tests/app/x11_session.h"
#include "tools/session/child_process.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace {

using Clock = XClient::Clock;

// Generous: the sanitizer build starts several times slower.
constexpr auto startTimeout = std::chrono::seconds(60);
constexpr auto exitTimeout = std::chrono::seconds(30);
// The program ends within 2 s of a signal whatever the display does; this bound leaves room for
// the sanitizer build, and still fails a program that waits for the server to resume.
constexpr auto stoppedServerTimeout = std::chrono::seconds(12);

enum class When { Running, StartingUp };

std::string readFile(const QString &path)
{
    std::ifstream file(path.toStdString());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// One bit a signal in the masks of /proc/PID/status.
bool inMask(pid_t pid, const std::string &field, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":"))
            return (std::stoull(line.substr(field.size() + 1), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

} // namespace

class SessionEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signalEndsTheProgram_data();
    void signalEndsTheProgram();
    void signalIgnoredByTheLauncherStaysIgnored();
    void signalWhileTheServerIsStopped_data();
    void signalWhileTheServerIsStopped();

private:
    X11Session session_;
};

void SessionEndTest::initTestCase()
{
    const QString failure = session_.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void SessionEndTest::cleanupTestCase()
{
    session_.stop();
}

void SessionEndTest::signalEndsTheProgram_data()
{
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<When>("when");

    QTest::newRow("SIGTERM") << QList<int> { SIGTERM } << When::Running;
    QTest::newRow("SIGHUP") << QList<int> { SIGHUP } << When::Running;
    QTest::newRow("SIGINT") << QList<int> { SIGINT } << When::Running;
    QTest::newRow("SIGTERM twice in a row") << QList<int> { SIGTERM, SIGTERM } << When::Running;
    QTest::newRow("SIGHUP, then SIGTERM") << QList<int> { SIGHUP, SIGTERM } << When::Running;
    // Waiting before the program's first instruction: it meets them at the earliest moment it
    // can, long before its event loop runs.
    QTest::newRow("SIGTERM during start-up") << QList<int> { SIGTERM } << When::StartingUp;
    QTest::newRow("SIGINT and SIGHUP during start-up")
        << QList<int> { SIGINT, SIGHUP } << When::StartingUp;
}

void SessionEndTest::signalEndsTheProgram()
{
    QFETCH(QList<int>, sent);
    QFETCH(When, when);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    ChildProcess::Options options;
    options.outputFile = directory.filePath(QStringLiteral("output")).toStdString();
    if (when == When::StartingUp)
        options.pendingSignals.assign(sent.begin(), sent.end());

    session_.x->discardEvents();
    ChildProcess program(ZENTROVA_PROGRAM, {}, session_.server->clientEnvironment(), options);
    if (when == When::Running) {
        const auto mapped = session_.x->waitForMap(
            Clock::now() + startTimeout, "Zentrova", [&program] { return !program.running(); });
        QVERIFY2(mapped, program.running() ? "no window was mapped" : "the program ended at start");
        for (const int signal : sent)
            QCOMPARE(kill(program.pid(), signal), 0);
    }

    const auto status = program.waitForExit(Clock::now() + exitTimeout);
    QVERIFY2(status, "the program did not end");
    QVERIFY2(status->exited, "the program was ended by the signal itself");
    QCOMPARE(status->code, 0);
    QCOMPARE(
        QString::fromStdString(readFile(QString::fromStdString(options.outputFile))), QString());
}

void SessionEndTest::signalIgnoredByTheLauncherStaysIgnored()
{
    // Started with nohup: the hang-up stays ignored, the other two still end the session. An
    // alarm the launcher ignored is not taken either, so one sent from outside ends nothing.
    ChildProcess::Options options;
    options.ignoredSignals = { SIGHUP, SIGALRM };
    session_.x->discardEvents();
    ChildProcess program(ZENTROVA_PROGRAM, {}, session_.server->clientEnvironment(), options);
    const auto mapped = session_.x->waitForMap(
        Clock::now() + startTimeout, "Zentrova", [&program] { return !program.running(); });
    QVERIFY2(mapped, program.running() ? "no window was mapped" : "the program ended at start");

    QVERIFY(inMask(program.pid(), "SigIgn", SIGHUP));
    QVERIFY(!inMask(program.pid(), "SigCgt", SIGHUP));
    QVERIFY(inMask(program.pid(), "SigCgt", SIGTERM));
    QVERIFY(inMask(program.pid(), "SigCgt", SIGINT));
    QVERIFY(inMask(program.pid(), "SigIgn", SIGALRM));
    QVERIFY(!inMask(program.pid(), "SigCgt", SIGALRM));

    QCOMPARE(kill(program.pid(), SIGTERM), 0);
    const auto status = program.waitForExit(Clock::now() + exitTimeout);
    QVERIFY2(status, "the program did not end");
    QVERIFY2(status->exited, "the program was ended by the signal itself");
    QCOMPARE(status->code, 0);
}

void SessionEndTest::signalWhileTheServerIsStopped_data()
{
    QTest::addColumn<int>("signal");

    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void SessionEndTest::signalWhileTheServerIsStopped()
{
    QFETCH(int, signal);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    ChildProcess::Options options;
    options.outputFile = directory.filePath(QStringLiteral("output")).toStdString();
    session_.x->discardEvents();
    ChildProcess program(ZENTROVA_PROGRAM, {}, session_.server->clientEnvironment(), options);
    const auto mapped = session_.x->waitForMap(
        Clock::now() + startTimeout, "Zentrova", [&program] { return !program.running(); });
    QVERIFY2(mapped, program.running() ? "no window was mapped" : "the program ended at start");

    // As a suspended remote session or a frozen compositor holds it; resumed whatever happens.
    const pid_t server = session_.server->pid();
    std::optional<ExitStatus> status;
    {
        QCOMPARE(kill(server, SIGSTOP), 0);
        const auto resume = qScopeGuard([server] { kill(server, SIGCONT); });
        QCOMPARE(kill(program.pid(), signal), 0);
        status = program.waitForExit(Clock::now() + stoppedServerTimeout);
    }
    QVERIFY2(status, "the program waited for the stopped server");
    QVERIFY2(status->exited, "the program was ended by the signal itself");
    QCOMPARE(status->code, 0);
    QCOMPARE(
        QString::fromStdString(readFile(QString::fromStdString(options.outputFile))), QString());
}

QTEST_APPLESS_MAIN(SessionEndTest)
#include "tst_session_end.moc"

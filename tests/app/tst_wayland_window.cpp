// The real program natively on Wayland, under a headless sway of its own: typed into as a user
// types, read as a screen reader reads it, and closed from the compositor.

#include "tests/app/accessibility_bus.h"
#include "tests/app/headless_sway.h"

#include <QJsonObject>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

using Clock = HeadlessSway::Clock;

// Generous: the sanitizer build starts several times slower, on a machine others share.
constexpr auto answerTimeout = std::chrono::seconds(30);
constexpr int waitMs = 60000;

// AtspiRole of a spin button.
constexpr uint spinButton = 52;

std::string contents(const std::string &file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How many threads of the process carry this name (as the kernel keeps it, 15 characters).
int threadsNamed(pid_t pid, const std::string &name)
{
    int count = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
        std::string comm = contents((task.path() / "comm").string());
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        count += comm == name;
    }
    return count;
}

// The program's sanitizer settings, with the leak suppressions read from a copy its account
// can reach.
std::vector<std::string> sanitizerSettings(const HeadlessSway &sway)
{
    std::vector<std::string> settings;
    for (const char *name : { "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS" }) {
        const QByteArray value = qgetenv(name);
        if (value.isNull())
            continue;
        QStringList options = QString::fromLocal8Bit(value).split(':');
        for (QString &option : options) {
            if (option.startsWith(QLatin1String("suppressions="))) {
                const std::string file = option.mid(int(strlen("suppressions="))).toStdString();
                option = QStringLiteral("suppressions=")
                    + QString::fromStdString(sway.copyIn(file, std::string(name) + ".supp"));
            }
        }
        settings.push_back(std::string(name) + "=" + options.join(':').toStdString());
    }
    return settings;
}

} // namespace

class WaylandWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typedClockGivesResults_data();
    void typedClockGivesResults();

private:
    std::unique_ptr<HeadlessSway> sway_;
    std::unique_ptr<AccessibilityBus> bus_;
    std::string program_;
};

void WaylandWindowTest::initTestCase()
{
    try {
        sway_ = std::make_unique<HeadlessSway>();
    } catch (const HeadlessSway::Unavailable &why) {
        QSKIP(qPrintable(QStringLiteral("no Wayland compositor can run here: ") + why.what()));
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    try {
        // The services of the account sway lends the program: root's would not admit it.
        std::optional<std::string> account;
        if (geteuid() == 0)
            account = "nobody";
        bus_ = std::make_unique<AccessibilityBus>(
            sway_->directory(), std::chrono::seconds(20), account);
        program_ = sway_->copyIn(ZENTROVA_PROGRAM, "zentrova");
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

void WaylandWindowTest::cleanupTestCase()
{
    bus_.reset();
    sway_.reset();
}

void WaylandWindowTest::typedClockGivesResults_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("mark"); // the locale's decimal mark
    QTest::addColumn<QStringList>("keys"); // wtype's arguments
    QTest::addColumn<QString>("edit"); // what the edit shows after them
    QTest::addColumn<QStringList>("results");

    QTest::newRow("a clock in range")
        << "C.UTF-8"
        << "." << QStringList { "213" } << "213"
        << QStringList { "2130.00 MHz", "10", "213.00 MHz", "1065.00 MHz" };
    QTest::newRow("above the range, clamped on leaving by Tab; decimal comma")
        << "de_DE.UTF-8"
        << "," << QStringList { "612", "-k", "Tab" } << "500"
        << QStringList { "5000,00 MHz", "10", "500,00 MHz", "2500,00 MHz" };
}

void WaylandWindowTest::typedClockGivesResults()
{
    QFETCH(QString, locale);
    QFETCH(QString, mark);
    QFETCH(QStringList, keys);
    QFETCH(QString, edit);
    QFETCH(QStringList, results);

    std::vector<std::string> environment { "QT_QPA_PLATFORM=wayland",
        "DBUS_SESSION_BUS_ADDRESS=" + bus_->address(), "LC_ALL=" + locale.toStdString() };
    for (std::string &setting : sanitizerSettings(*sway_))
        environment.push_back(std::move(setting));
    ChildProcess::Options options;
    options.outputFile = (sway_->directory() / "program.log").string();
    const auto program = sway_->start(program_, {}, sway_->clientEnvironment(environment), options);
    const pid_t pid = program->pid();
    const auto ended = [&] {
        return QStringLiteral("the program ended: ")
            + QString::fromStdString(contents(options.outputFile));
    };

    // It registers with the screen reader's side, and sway shows its window with the focus.
    std::optional<QString> application;
    (void)QTest::qWaitFor(
        [&] { return (application = bus_->applicationOf(pid)) || !program->running(); }, waitMs);
    QVERIFY2(program->running(), qPrintable(ended()));
    QVERIFY2(application, "the program registered nothing for screen readers");
    std::optional<QJsonObject> window;
    (void)QTest::qWaitFor(
        [&] {
            window = sway_->windowOf(pid, Clock::now() + answerTimeout);
            return (window && window->value("focused").toBool()) || !program->running();
        },
        waitMs);
    QVERIFY2(program->running(), qPrintable(ended()));
    QVERIFY2(window, "sway shows no window of the program");
    QVERIFY2(window->value("focused").toBool(), "the program's window did not get the focus");
    QCOMPARE(window->value("name").toString(), "Zentrova");
    const QJsonObject area = window->value("window_rect").toObject();
    QCOMPARE(area.value("width").toInt(), 449);
    QCOMPARE(area.value("height").toInt(), 244);

    // The edit and the four results, as a screen reader finds them.
    QString editPath;
    for (const AccessibilityBus::Object &object : bus_->objects(*application))
        if (object.kind == spinButton && object.name == QLatin1String("HTT (FSB)"))
            editPath = object.path;
    const QStringList resultPaths = bus_->resultPaths(*application);
    QVERIFY2(!editPath.isEmpty(), "no spin button named \"HTT (FSB)\"");
    QVERIFY2(!resultPaths.contains(QString()), "a result label is missing");
    const auto shown
        = [&] { return bus_->names(*application, resultPaths, QStringLiteral("(no answer)")); };
    QCOMPARE(shown(),
        QStringList({ "2000.00 MHz", "10", "200.00 MHz", "1000.00 MHz" })
            .replaceInStrings(".", mark));

    // Typed by a virtual keyboard into the edit, which has the focus with its text selected.
    std::vector<std::string> arguments;
    for (const QString &argument : keys)
        arguments.push_back(argument.toStdString());
    QVERIFY2(sway_->type(arguments, Clock::now() + answerTimeout), "wtype failed");
    (void)QTest::qWaitFor([&] { return shown() == results || !program->running(); }, waitMs);
    QVERIFY2(program->running(), qPrintable(ended()));
    QCOMPARE(bus_->text(*application, editPath).value_or("(no answer)"), edit);
    QCOMPARE(shown(), results);

    // Closed from the compositor, it ends at once, with status 0 and without a word.
    QVERIFY2(sway_->command("[pid=" + std::to_string(pid) + "] kill", Clock::now() + answerTimeout),
        "sway could not close the window");
    (void)QTest::qWaitFor([&] { return !program->running(); }, waitMs);
    const auto status = program->waitForExit(Clock::now());
    // Qt's Wayland client can deadlock while it takes down its display (one of its two event
    // threads left behind); the program must end all the same.
    QVERIFY2(status,
        qPrintable(QStringLiteral("the program did not end after its window was closed; %1 of "
                                  "Qt's Wayland event threads are left")
                .arg(threadsNamed(pid, "WaylandEventThr"))));
    const QString printed = QString::fromStdString(contents(options.outputFile));
    QVERIFY2(status->exited,
        qPrintable(QStringLiteral("the program was ended by signal %1: %2")
                .arg(status->code)
                .arg(printed)));
    QCOMPARE(status->code, 0);
    QCOMPARE(printed, QString());
}

QTEST_GUILESS_MAIN(WaylandWindowTest)
#include "tst_wayland_window.moc"

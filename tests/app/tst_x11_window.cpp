// The real program on a real (virtual) X server, seen from outside as a window manager sees it:
// where its window is mapped, how big, under what name, with what size limits, and how the
// program ends when the window is asked to close. The command line must change none of it, and
// the window opens whole on screens of every size and scale. A clock typed into it gives the
// exact results, and its Exit button ends it. A screen reader's view of it, over AT-SPI, closes
// the tour.

#include "tests/app/accessibility_bus.h"
#include "tests/app/x11_session.h"
#include "tools/session/child_process.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using Clock = XClient::Clock;

// Generous: the sanitizer build starts several times slower.
constexpr auto startTimeout = std::chrono::seconds(60);
constexpr auto exitTimeout = std::chrono::seconds(30);

std::vector<std::string> toStrings(const QStringList &list)
{
    std::vector<std::string> result;
    for (const QString &s : list)
        result.push_back(s.toStdString());
    return result;
}

} // namespace

class X11WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void commandLineIgnored_data();
    void commandLineIgnored();
    void wholeWindowOnScreen_data();
    void wholeWindowOnScreen();
    void typedClockGivesResults();
    void screenReaderSeesControls_data();
    void screenReaderSeesControls();
    void screenReaderHearsStep();

private:
    // The private accessibility bus, started once; empty when it runs, otherwise why not.
    QString startBus();
    // The program started with the accessibility bus, once for the screen reader's checks.
    QString startForScreenReader();

    X11Session session_;
    QTemporaryDir busFolder_;
    std::unique_ptr<AccessibilityBus> bus_;
    std::unique_ptr<ChildProcess> readProgram_;
    QString application_;
};

void X11WindowTest::initTestCase()
{
    const QString failure = session_.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void X11WindowTest::cleanupTestCase()
{
    readProgram_.reset();
    bus_.reset();
    session_.stop();
}

void X11WindowTest::commandLineIgnored_data()
{
    // Each row is something Qt itself would act on if it were handed the command line.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("platform, style, direction and a file")
        << QStringList { "-platform", "offscreen", "--style=Windows", "-reverse", "foo.txt" };
    QTest::newRow("another display") << QStringList { "-display", ":32767" };
    QTest::newRow("window geometry and title") << QStringList { "-geometry", "200x100+10+20",
        "-qwindowgeometry", "200x100+10+20", "-title", "Junk", "-qwindowtitle", "Junk" };
}

void X11WindowTest::commandLineIgnored()
{
    QFETCH(QStringList, arguments);

    session_.x->discardEvents();
    ChildProcess program(
        ZENTROVA_PROGRAM, toStrings(arguments), session_.server->clientEnvironment());
    const auto mapped = session_.x->waitForMap(
        Clock::now() + startTimeout, {}, [&program] { return !program.running(); });
    QVERIFY2(mapped, program.running() ? "no window was mapped" : "the program ended at start");
    const xcb_window_t window = mapped->window;

    QCOMPARE(QString::fromStdString(session_.x->textProperty(window, "_NET_WM_NAME")), "Zentrova");
    QCOMPARE(QString::fromStdString(session_.x->textProperty(window, "WM_NAME")), "Zentrova");

    // With no window manager to add a frame, the client area sits where the frame would.
    const XClient::Rect area = session_.x->geometry(window);
    QCOMPARE(area.x, 458);
    QCOMPARE(area.y, 246);
    QCOMPARE(area.width, 449);
    QCOMPARE(area.height, 244);

    // Not resizable: the smallest and the largest size it asks for are both the designed one.
    const XClient::SizeLimits limits = session_.x->sizeLimits(window);
    QVERIFY2(limits.minimum && limits.maximum, "the window sets no size limits");
    QCOMPARE(limits.minimum->width, 449);
    QCOMPARE(limits.minimum->height, 244);
    QCOMPARE(limits.maximum->width, 449);
    QCOMPARE(limits.maximum->height, 244);

    QVERIFY2(session_.x->closePolitely(window), "the window does not take WM_DELETE_WINDOW");
    const auto status = program.waitForExit(Clock::now() + exitTimeout);
    QVERIFY2(status, "the program did not end after its window was closed");
    QVERIFY2(status->exited, "the program was ended by a signal");
    QCOMPARE(status->code, 0);
}

// Which way the window has to go to lie wholly on the screen, when it does not fit where it was
// designed to open.
enum class Move { None, Left, Up, LeftAndUp, ToTheCorner };

void X11WindowTest::wholeWindowOnScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    QTest::addColumn<Move>("move");

    QTest::newRow("1920x1080 at 1: the designed place") << QSize(1920, 1080) << 1.0 << Move::None;
    QTest::newRow("800x600 at 1") << QSize(800, 600) << 1.0 << Move::Left;
    QTest::newRow("1024x768 at 1.5") << QSize(1024, 768) << 1.5 << Move::Left;
    QTest::newRow("1280x1024 at 1.5") << QSize(1280, 1024) << 1.5 << Move::Left;
    QTest::newRow("1024x768 at 2") << QSize(1024, 768) << 2.0 << Move::LeftAndUp;
    QTest::newRow("1920x1080 at 2: the designed place") << QSize(1920, 1080) << 2.0 << Move::None;
    QTest::newRow("640x480 at 2: too small, the corner stays on")
        << QSize(640, 480) << 2.0 << Move::ToTheCorner;
}

void X11WindowTest::wholeWindowOnScreen()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    QFETCH(Move, move);

    std::unique_ptr<VirtualXServer> server;
    std::unique_ptr<XClient> x;
    try {
        const std::string size
            = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
        server = std::make_unique<VirtualXServer>(std::chrono::seconds(20), size);
        x = std::make_unique<XClient>(server->display(), server->cookie());
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    x->watchTopLevels();
    ChildProcess program(ZENTROVA_PROGRAM, {},
        server->clientEnvironment(
            { "QT_SCALE_FACTOR=" + QByteArray::number(scale).toStdString() }));
    const auto mapped = x->waitForMap(
        Clock::now() + startTimeout, "Zentrova", [&program] { return !program.running(); });
    QVERIFY2(mapped, program.running() ? "no window was mapped" : "the program ended at start");

    // With no window manager there is no frame: the client area is the whole window, in the
    // screen's own pixels.
    const XClient::Rect area = x->geometry(mapped->window);
    const QRect onScreen(area.x, area.y, area.width, area.height);
    const QRect designed(QPoint(qRound(458 * scale), qRound(246 * scale)), onScreen.size());
    const QRect whole(QPoint(0, 0), screen);
    // Qt rounds to device pixels when it scales, so the window may stay up to one scaled pixel
    // clear of the edge it was moved against.
    const int slack = scale == 1.0 ? 0 : int(std::ceil(scale));

    switch (move) {
    case Move::None:
        QCOMPARE(onScreen, designed);
        break;
    case Move::ToTheCorner:
        QCOMPARE(onScreen.topLeft(), QPoint(0, 0));
        break;
    default: {
        QVERIFY2(whole.contains(onScreen), "part of the window is off the screen");
        const bool left = move == Move::Left || move == Move::LeftAndUp;
        const bool up = move == Move::LeftAndUp;
        QVERIFY(!whole.contains(designed));
        if (left) {
            QVERIFY(onScreen.x() < designed.x());
            QVERIFY2(whole.right() - onScreen.right() <= slack, "moved further than it had to");
        } else {
            QCOMPARE(onScreen.x(), designed.x());
        }
        if (up) {
            QVERIFY(onScreen.y() < designed.y());
            QVERIFY2(whole.bottom() - onScreen.bottom() <= slack, "moved further than it had to");
        } else {
            QCOMPARE(onScreen.y(), designed.y());
        }
    }
    }
    QVERIFY(x->closePolitely(mapped->window));
    const auto status = program.waitForExit(Clock::now() + exitTimeout);
    QVERIFY2(status && status->exited && status->code == 0, "the program did not end cleanly");
}

// AtspiRelationType and AtspiRole values.
constexpr uint labelledBy = 2;
constexpr uint labelRole = 29;
constexpr uint pushButton = 43;
constexpr uint spinButton = 52;
constexpr uint linkRole = 88;

QString X11WindowTest::startBus()
{
    if (bus_)
        return {};
    try {
        bus_ = std::make_unique<AccessibilityBus>(busFolder_.path().toStdString());
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
    return {};
}

// A clock typed as a user types it, through the X server into the focused window, gives the four
// exact results; the Exit button then ends the program with status 0. The results are read as a
// screen reader reads them.
void X11WindowTest::typedClockGivesResults()
{
    const QString failure = startBus();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    ChildProcess program(ZENTROVA_PROGRAM, {},
        session_.server->clientEnvironment(
            { "DBUS_SESSION_BUS_ADDRESS=" + bus_->address(), "LC_ALL=C.UTF-8" }));
    const int waitMs = int(std::chrono::milliseconds(startTimeout).count());
    std::optional<QString> application;
    (void)QTest::qWaitFor(
        [&] { return (application = bus_->applicationOf(program.pid())) || !program.running(); },
        waitMs);
    QVERIFY2(application, "the program registered nothing for screen readers");

    QString edit;
    QString exit;
    QStringList results;
    const auto find = [&] {
        for (const AccessibilityBus::Object &object : bus_->objects(*application)) {
            if (object.kind == spinButton && object.name == QLatin1String("HTT (FSB)"))
                edit = object.path;
            if (object.kind == pushButton && object.name == QLatin1String("Exit"))
                exit = object.path;
        }
        results = bus_->resultPaths(*application);
        return !edit.isEmpty() && !exit.isEmpty() && !results.contains(QString());
    };
    (void)QTest::qWaitFor([&] { return find() || !program.running(); }, waitMs);
    QVERIFY2(!edit.isEmpty(), "no spin button named \"HTT (FSB)\"");
    QVERIFY2(!exit.isEmpty(), "no button named \"Exit\"");
    QVERIFY2(!results.contains(QString()), "a result label is missing");
    const auto shown
        = [&] { return bus_->names(*application, results, QStringLiteral("(no answer)")); };
    const QStringList first { "2000.00 MHz", "10", "200.00 MHz", "1000.00 MHz" };
    (void)QTest::qWaitFor([&] { return shown() == first || !program.running(); }, waitMs);
    QCOMPARE(shown(), first);

    // Given the focus as a window manager gives it; the edit has it, its text selected.
    const auto xdotool = [&](const std::vector<std::string> &arguments) {
        ChildProcess run("xdotool", arguments, session_.server->clientEnvironment());
        const auto status = run.waitForExit(Clock::now() + startTimeout);
        return status && status->exited && status->code == 0;
    };
    QVERIFY2(xdotool({ "search", "--sync", "--onlyvisible", "--pid", std::to_string(program.pid()),
                 "--name", "^Zentrova$", "windowfocus", "--sync" }),
        "the window did not take the focus");
    QVERIFY2(xdotool({ "type", "--delay", "100", "213" }), "xdotool could not type");
    const QStringList typed { "2130.00 MHz", "10", "213.00 MHz", "1065.00 MHz" };
    (void)QTest::qWaitFor([&] { return shown() == typed || !program.running(); }, waitMs);
    QCOMPARE(bus_->text(*application, edit).value_or("(no answer)"), QStringLiteral("213"));
    QCOMPARE(shown(), typed);

    const int press = int(bus_->actions(*application, exit).indexOf("Press"));
    QVERIFY2(press >= 0, "the Exit button offers no press");
    QVERIFY(bus_->doAction(*application, exit, press));
    const auto status = program.waitForExit(Clock::now() + exitTimeout);
    QVERIFY2(status, "the program did not end on Exit");
    QVERIFY2(status->exited, "the program was ended by a signal");
    QCOMPARE(status->code, 0);
}

QString X11WindowTest::startForScreenReader()
{
    if (!application_.isEmpty())
        return {};
    if (const QString failure = startBus(); !failure.isEmpty())
        return failure;
    readProgram_ = std::make_unique<ChildProcess>(ZENTROVA_PROGRAM, std::vector<std::string> {},
        session_.server->clientEnvironment(
            { "DBUS_SESSION_BUS_ADDRESS=" + bus_->address(), "LC_ALL=C.UTF-8" }));
    std::optional<QString> application;
    (void)QTest::qWaitFor(
        [&] {
            return (application = bus_->applicationOf(readProgram_->pid()))
                || !readProgram_->running();
        },
        int(std::chrono::milliseconds(startTimeout).count()));
    if (!application)
        return QStringLiteral("the program registered nothing for screen readers");
    application_ = *application;
    // Its window is there to be read once its results are.
    (void)QTest::qWaitFor(
        [&] {
            for (const AccessibilityBus::Object &object : bus_->objects(application_))
                if (object.role == QLatin1String("label") && object.name.endsWith("MHz"))
                    return true;
            return !readProgram_->running();
        },
        int(std::chrono::milliseconds(startTimeout).count()));
    return readProgram_->running() ? QString() : QStringLiteral("the program ended at start");
}

void X11WindowTest::screenReaderSeesControls_data()
{
    QTest::addColumn<uint>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("actions"); // among its actions
    QTest::addColumn<QString>("caption"); // the name of a label it is labelled by

    QTest::newRow("the maker's link")
        << linkRole << "www.tarnel.example" << QStringList { "Press" } << QString();
    QTest::newRow("the processor maker's link")
        << linkRole << "www.amd.com" << QStringList { "Press" } << QString();
    QTest::newRow("the reference clock")
        << spinButton << "HTT (FSB)" << QStringList { "Increase", "Decrease" } << "HTT (FSB)";
    QTest::newRow("the CPU clock") << labelRole << "2000.00 MHz" << QStringList() << "CPU speed";
    QTest::newRow("the memory divider") << labelRole << "10" << QStringList() << "Memory divider";
    QTest::newRow("the memory clock")
        << labelRole << "200.00 MHz" << QStringList() << "Memory speed";
    QTest::newRow("the HyperTransport clock")
        << labelRole << "1000.00 MHz" << QStringList() << "HyperTransport bus speed";
}

void X11WindowTest::screenReaderSeesControls()
{
    QFETCH(uint, role);
    QFETCH(QString, name);
    QFETCH(QStringList, actions);
    QFETCH(QString, caption);
    const QString failure = startForScreenReader();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const std::vector<AccessibilityBus::Object> objects = bus_->objects(application_);
    QString path;
    for (const AccessibilityBus::Object &object : objects) {
        if (object.kind == role && object.name == name)
            path = object.path;
        // The spin button's arrows are its actions, not buttons without a name.
        QVERIFY2(object.role != QLatin1String("push button") || !object.name.isEmpty(),
            qPrintable(object.path));
    }
    QVERIFY2(!path.isEmpty(),
        qPrintable(QStringLiteral("no object of role %1 named %2").arg(role).arg(name)));

    const QStringList offered = bus_->actions(application_, path);
    for (const QString &action : actions)
        QVERIFY2(offered.contains(action), qPrintable(offered.join(", ")));
    if (!caption.isEmpty()) {
        QStringList labels;
        for (const QString &label : bus_->related(application_, path, labelledBy))
            labels << bus_->name(application_, label).value_or(QString());
        QVERIFY2(labels.contains(caption), qPrintable(labels.join(", ")));
    }
    if (role == spinButton) {
        QCOMPARE(bus_->value(application_, path, "MinimumValue"), 100.0);
        QCOMPARE(bus_->value(application_, path, "MaximumValue"), 500.0);
    }
}

void X11WindowTest::screenReaderHearsStep()
{
    const QString failure = startForScreenReader();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QString spin;
    QString cpu;
    for (const AccessibilityBus::Object &object : bus_->objects(application_)) {
        if (object.kind == spinButton)
            spin = object.path;
        if (object.role == QLatin1String("label")
            && object.description == QLatin1String("CPU speed"))
            cpu = object.path;
    }
    QVERIFY(!spin.isEmpty() && !cpu.isEmpty());
    const std::optional<double> before = bus_->value(application_, spin, "CurrentValue");
    QVERIFY(before);

    QVERIFY2(bus_->listenToObjectEvents(application_), "the registry took no screen reader");
    (void)bus_->takeEvents();
    const int increase = int(bus_->actions(application_, spin).indexOf("Increase"));
    QVERIFY(increase >= 0);
    QVERIFY(bus_->doAction(application_, spin, increase));

    // The spin button tells its new value, and the changed results are told once, away from
    // the focus: announced from Qt 6.8, a notification that appears before.
    const QString results
        = "CPU speed 2010.00 MHz, Memory speed 201.00 MHz, HyperTransport bus speed 1005.00 MHz";
    bool valueTold = false;
    QStringList told;
    const auto take = [&] {
        for (AccessibilityBus::Event &event : bus_->takeEvents()) {
            if (event.path == spin && event.kind == QLatin1String("PropertyChange")
                && event.detail == QLatin1String("accessible-value"))
                valueTold = true;
            if (event.kind == QLatin1String("Announcement"))
                told << event.data.toString();
            if (event.kind == QLatin1String("StateChanged")
                && event.detail == QLatin1String("showing") && event.detail1 == 1)
                told << bus_->name(application_, event.path).value_or(QString());
        }
        return valueTold && !told.isEmpty();
    };
    (void)QTest::qWaitFor(take, int(std::chrono::milliseconds(startTimeout).count()));
    QVERIFY2(valueTold, "the step told no new value");
    // Anything told twice comes close behind the first.
    QTest::qWait(500);
    take();
    QCOMPARE(told, QStringList { results });
    QCOMPARE(bus_->value(application_, spin, "CurrentValue"), *before + 1);
    QCOMPARE(bus_->name(application_, cpu), QStringLiteral("2010.00 MHz"));
}

QTEST_GUILESS_MAIN(X11WindowTest)
#include "tst_x11_window.moc"

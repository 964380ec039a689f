// The real program on a virtual X server, worked through the X server as a user would: a held
// arrow button of the reference-clock edit and a held press in the track bar's channel, while
// another program takes the window off the screen. The release then goes elsewhere; when the
// window comes back, the results it shows must stand still, well short of where the held press
// would have carried them. The results are read as a screen reader reads them.

#include "tests/app/accessibility_bus.h"
#include "tests/app/x11_session.h"
#include "tools/session/child_process.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

namespace {

using Clock = XClient::Clock;

// Generous: the sanitizer build starts several times slower, on a machine others share.
constexpr auto startTimeout = std::chrono::seconds(60);
constexpr int waitMs = 60000;
// Longer than the repeats of either control: a value unchanged for this long has stopped.
constexpr auto quiet = std::chrono::seconds(1);

// Places in the window's client area, as the window is laid out: the middle of the upper
// arrow of the reference-clock edit, and the right end of the track bar's channel (far from
// the thumb at 200). A press held on either carries the reference clock toward 500.
constexpr QPoint upArrow(160, 22);
constexpr QPoint channelEnd(164, 48);

// The reference clock behind the CPU clock's text, with the multiplier at 10: "2050.00 MHz" is
// 205.
std::optional<int> referenceClock(const QString &cpu)
{
    bool ok = false;
    const double clock = cpu.section(u' ', 0, 0).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return qRound(clock / 10);
}

} // namespace

class X11HeldInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowUnmappedWhileHeld_data();
    void windowUnmappedWhileHeld();

private:
    X11Session session_;
    QTemporaryDir busFolder_;
    std::unique_ptr<AccessibilityBus> bus_;
};

void X11HeldInputTest::initTestCase()
{
    const QString failure = session_.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(busFolder_.isValid());
    try {
        bus_ = std::make_unique<AccessibilityBus>(busFolder_.path().toStdString());
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

void X11HeldInputTest::cleanupTestCase()
{
    bus_.reset();
    session_.stop();
}

void X11HeldInputTest::windowUnmappedWhileHeld_data()
{
    QTest::addColumn<QPoint>("pressed");
    QTest::newRow("arrow button of the edit") << upArrow;
    QTest::newRow("channel of the track bar") << channelEnd;
}

void X11HeldInputTest::windowUnmappedWhileHeld()
{
    QFETCH(QPoint, pressed);

    session_.x->discardEvents();
    ChildProcess program(ZENTROVA_PROGRAM, {},
        session_.server->clientEnvironment({ "DBUS_SESSION_BUS_ADDRESS=" + bus_->address() }));
    // It registers with the screen reader's side, which needs our event loop, and maps its
    // window.
    std::optional<QString> application;
    (void)QTest::qWaitFor(
        [&] { return (application = bus_->applicationOf(program.pid())) || !program.running(); },
        waitMs);
    QVERIFY2(program.running(), "the program ended at start");
    QVERIFY2(application, "the program registered nothing for screen readers");
    const auto mapped = session_.x->waitForMap(
        Clock::now() + startTimeout, {}, [&program] { return !program.running(); });
    QVERIFY2(mapped, program.running() ? "no window was mapped" : "the program ended at start");
    const xcb_window_t window = mapped->window;
    const XClient::Rect client = session_.x->geometry(window);

    // The CPU clock's result, as a screen reader finds it.
    QString cpuPath;
    for (const AccessibilityBus::Object &object : bus_->objects(*application))
        if (object.description == QLatin1String("CPU speed"))
            cpuPath = object.path;
    QVERIFY2(!cpuPath.isEmpty(), "no result described as \"CPU speed\"");
    const auto clock
        = [&] { return referenceClock(bus_->name(*application, cpuPath).value_or(QString())); };
    QVERIFY(QTest::qWaitFor([&] { return clock() == 200; }, waitMs));

    // The first step of the press: at once in the channel, at the first repeat on the arrow.
    session_.x->movePointer(client.x + pressed.x(), client.y + pressed.y());
    session_.x->pressButton(1);
    QVERIFY2(QTest::qWaitFor([&] { return clock().value_or(200) != 200; }, waitMs),
        "the press changed nothing");
    const int held = *clock();
    QVERIFY(held > 200);

    session_.x->unmapWindow(window);
    session_.x->releaseButton(1);
    session_.x->discardEvents();
    session_.x->mapWindow(window);
    QVERIFY2(session_.x->waitForMap(Clock::now() + startTimeout), "the window did not come back");

    // It stops: the same value for longer than either control repeats.
    std::optional<int> last = clock();
    auto unchangedSince = Clock::now();
    const bool stopped = QTest::qWaitFor(
        [&] {
            const std::optional<int> now = clock();
            if (now != last) {
                last = now;
                unchangedSince = Clock::now();
            }
            return Clock::now() - unchangedSince >= quiet;
        },
        waitMs);
    QVERIFY2(stopped, "the results go on changing after the release");
    QVERIFY(last);
    // Had the press gone on, it would have carried the clock to 500, or the thumb to the
    // pointer near it; it ended with the window's going, a step or two after the first.
    QVERIFY2(*last < (held + 500) / 2,
        qPrintable(QStringLiteral("the press went on after the window went: from %1 to %2")
                .arg(held)
                .arg(*last)));
    QVERIFY(program.running());
}

QTEST_GUILESS_MAIN(X11HeldInputTest)
#include "tst_x11_held_input.moc"

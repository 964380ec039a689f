// The real program on a virtual X server, worked through the X server as a user would: a held
// arrow button of the reference-clock edit and a held press in the track bar's channel, while
// another program takes the window off the screen. The release then goes elsewhere; when the
// window comes back, the results it shows must stand still.

#include "tests/app/x11_session.h"
#include "tools/session/child_process.h"

#include <QTest>
#include <memory>
#include <thread>

namespace {

using Clock = XClient::Clock;
using namespace std::chrono_literals;

// Generous: the sanitizer build starts several times slower.
constexpr auto startTimeout = std::chrono::seconds(60);
constexpr auto settleTimeout = std::chrono::seconds(20);

// Places in the window's client area, as the window is laid out: the middle of the upper
// arrow of the reference-clock edit, the right end of the track bar's channel (far from the
// thumb at 200), and the group box of the four results, which changes with every step.
constexpr QPoint upArrow(160, 22);
constexpr QPoint channelEnd(164, 48);
constexpr XClient::Rect results { 212, 0, 237, 161 };

XClient::Rect onScreen(const XClient::Rect &window, const XClient::Rect &area)
{
    return { window.x + area.x, window.y + area.y, area.width, area.height };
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
    // The area's pixels once they have stopped changing; empty at the deadline.
    std::vector<std::uint32_t> still(XClient::Rect area, Clock::time_point deadline);

    X11Session session_;
};

void X11HeldInputTest::initTestCase()
{
    const QString failure = session_.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void X11HeldInputTest::cleanupTestCase()
{
    session_.stop();
}

std::vector<std::uint32_t> X11HeldInputTest::still(XClient::Rect area, Clock::time_point deadline)
{
    std::vector<std::uint32_t> last = session_.x->grab(area);
    while (Clock::now() < deadline) {
        // Longer than the repeats of either control.
        std::this_thread::sleep_for(300ms);
        std::vector<std::uint32_t> now = session_.x->grab(area);
        if (now == last)
            return now;
        last = std::move(now);
    }
    return {};
}

void X11HeldInputTest::windowUnmappedWhileHeld_data()
{
    QTest::addColumn<QPoint>("pressed");
    // Where the thumb stood when the window went: the paging can only have made its first
    // step. The edit may have stepped a few times more in between.
    QTest::addColumn<bool>("stopsWhereItWas");
    QTest::newRow("arrow button of the edit") << upArrow << false;
    QTest::newRow("channel of the track bar") << channelEnd << true;
}

void X11HeldInputTest::windowUnmappedWhileHeld()
{
    QFETCH(QPoint, pressed);
    QFETCH(bool, stopsWhereItWas);

    session_.x->discardEvents();
    ChildProcess program(ZENTROVA_PROGRAM, {}, session_.server->clientEnvironment());
    const auto mapped = session_.x->waitForMap(
        Clock::now() + startTimeout, {}, [&program] { return !program.running(); });
    QVERIFY2(mapped, program.running() ? "no window was mapped" : "the program ended at start");
    const xcb_window_t window = mapped->window;
    const XClient::Rect client = session_.x->geometry(window);
    const XClient::Rect area = onScreen(client, results);
    const std::vector<std::uint32_t> before = still(area, Clock::now() + settleTimeout);
    QVERIFY2(!before.empty(), "the window did not settle after it came up");

    session_.x->movePointer(client.x + pressed.x(), client.y + pressed.y());
    session_.x->pressButton(1);
    // The first change the press makes, once it is fully drawn: two grabs alike.
    std::vector<std::uint32_t> held = before;
    const auto deadline = Clock::now() + settleTimeout;
    XClient::Rect grabbed = area;
    while (Clock::now() < deadline) {
        std::vector<std::uint32_t> now = session_.x->grab(grabbed);
        if (now != before && now == held)
            break;
        held = std::move(now);
        std::this_thread::sleep_for(10ms);
    }
    QVERIFY2(held != before, "the press changed nothing");

    session_.x->unmapWindow(window);
    // Longer than the first repeat of either control, so that it would have begun.
    std::this_thread::sleep_for(700ms);
    session_.x->releaseButton(1);
    session_.x->discardEvents();
    session_.x->mapWindow(window);
    QVERIFY2(session_.x->waitForMap(Clock::now() + settleTimeout), "the window did not come back");

    const std::vector<std::uint32_t> after = still(area, Clock::now() + 5s);
    QVERIFY2(!after.empty(), "the results go on changing after the release");
    std::this_thread::sleep_for(1s);
    grabbed = area;
    QVERIFY2(session_.x->grab(grabbed) == after, "the results changed again after the release");
    if (stopsWhereItWas)
        QVERIFY2(after == held, "the thumb moved on after the window went");
}

QTEST_APPLESS_MAIN(X11HeldInputTest)
#include "tst_x11_held_input.moc"

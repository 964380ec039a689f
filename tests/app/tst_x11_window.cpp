// The real program on a real (virtual) X server, seen from outside as a window manager sees it:
// where its window is mapped, how big, under what name, with what size limits, and how the
// program ends when the window is asked to close. The command line must change none of it.

#include "tools/session/child_process.h"
#include "tools/session/virtual_x_server.h"
#include "tools/session/x_client.h"

#include <QTest>
#include <memory>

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

private:
    std::unique_ptr<VirtualXServer> server_;
    std::unique_ptr<XClient> x_;
};

void X11WindowTest::initTestCase()
{
    try {
        server_ = std::make_unique<VirtualXServer>();
        x_ = std::make_unique<XClient>(server_->display(), server_->cookie());
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    x_->watchTopLevels();
}

void X11WindowTest::cleanupTestCase()
{
    x_.reset();
    server_.reset();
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

    x_->discardEvents();
    ChildProcess program(ZENTROVA_PROGRAM, toStrings(arguments), server_->clientEnvironment());
    const auto mapped = x_->waitForMap(
        Clock::now() + startTimeout, {}, [&program] { return !program.running(); });
    QVERIFY2(mapped, program.running() ? "no window was mapped" : "the program ended at start");
    const xcb_window_t window = mapped->window;

    QCOMPARE(QString::fromStdString(x_->textProperty(window, "_NET_WM_NAME")), "Zentrova");
    QCOMPARE(QString::fromStdString(x_->textProperty(window, "WM_NAME")), "Zentrova");

    // With no window manager to add a frame, the client area sits where the frame would.
    const XClient::Rect area = x_->geometry(window);
    QCOMPARE(area.x, 458);
    QCOMPARE(area.y, 246);
    QCOMPARE(area.width, 449);
    QCOMPARE(area.height, 244);

    // Not resizable: the smallest and the largest size it asks for are both the designed one.
    const XClient::SizeLimits limits = x_->sizeLimits(window);
    QVERIFY2(limits.minimum && limits.maximum, "the window sets no size limits");
    QCOMPARE(limits.minimum->width, 449);
    QCOMPARE(limits.minimum->height, 244);
    QCOMPARE(limits.maximum->width, 449);
    QCOMPARE(limits.maximum->height, 244);

    QVERIFY2(x_->closePolitely(window), "the window does not take WM_DELETE_WINDOW");
    const auto status = program.waitForExit(Clock::now() + exitTimeout);
    QVERIFY2(status, "the program did not end after its window was closed");
    QVERIFY2(status->exited, "the program was ended by a signal");
    QCOMPARE(status->code, 0);
}

QTEST_APPLESS_MAIN(X11WindowTest)
#include "tst_x11_window.moc"

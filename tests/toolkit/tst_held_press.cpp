#include "tests/toolkit/track_bar_geometry.h"
#include "toolkit/spinbutton.h"
#include "toolkit/ttrackbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// The ways a press can end other than by its release.
enum class Ending {
    PopupOpens,
    ContextMenuRequested,
    MouseGrabbedElsewhere,
    ControlHidden,
    ControlDisabled,
    WindowHidden,
    WindowMinimised,
    WindowDeactivated,
};

// Long enough for the first repeat and a few more.
constexpr int quietTime = SpinButton::FirstRepeatDelay + 3 * SpinButton::RepeatInterval;
// How long an ending lasts: some endings the control only notices at its next repeat.
constexpr int endingTime = 3 * SpinButton::RepeatInterval;

} // namespace

// A held arrow button and a held press in the track bar's channel repeat until the press ends,
// and the press ends by any of the ways a window system takes the mouse from a control, not
// only by its release. Each row ends the press, brings everything back, and then waits: the
// control must stand still, and a release arriving late must add nothing.
class HeldPressTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void spinButton_data() { endings(); }
    void spinButton();
    void trackBar_data() { endings(); }
    void trackBar();
    void trackBarDragEndsWithTheWindow();

private:
    void endings();
    void end(Ending ending, QWidget *control);
    void restore(Ending ending, QWidget *control);

    std::unique_ptr<QWidget> window_;
    std::unique_ptr<QWidget> elsewhere_;
    std::unique_ptr<QMenu> menu_;
    SpinButton *button_ = nullptr;
    TTrackBar *bar_ = nullptr;
    QWidget *other_ = nullptr;
    int steps_ = 0;
};

void HeldPressTest::init()
{
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 100);
    button_ = new SpinButton(Qt::UpArrow, window_.get());
    button_->setGeometry(10, 10, 15, 11);
    button_->OnStep = [this] { ++steps_; };
    bar_ = new TTrackBar(window_.get());
    bar_->setGeometry(40, 10, 200, 24);
    bar_->setRange(100, 500);
    bar_->setPageStep(5);
    bar_->SetPosition(200);
    other_ = new QWidget(window_.get());
    other_->setGeometry(10, 50, 50, 20);
    steps_ = 0;
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));

    elsewhere_ = std::make_unique<QWidget>();
    elsewhere_->setGeometry(400, 400, 100, 100);
}

void HeldPressTest::cleanup()
{
    menu_.reset();
    elsewhere_.reset();
    window_.reset();
}

void HeldPressTest::endings()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("a popup opens") << Ending::PopupOpens;
    QTest::newRow("a context menu is asked for") << Ending::ContextMenuRequested;
    QTest::newRow("another widget grabs the mouse") << Ending::MouseGrabbedElsewhere;
    QTest::newRow("the control is hidden") << Ending::ControlHidden;
    QTest::newRow("the control is disabled") << Ending::ControlDisabled;
    QTest::newRow("the window is hidden") << Ending::WindowHidden;
    QTest::newRow("the window is minimised") << Ending::WindowMinimised;
    QTest::newRow("another window is activated") << Ending::WindowDeactivated;
}

void HeldPressTest::end(Ending ending, QWidget *control)
{
    switch (ending) {
    case Ending::PopupOpens:
        menu_ = std::make_unique<QMenu>();
        menu_->addAction(QStringLiteral("Item"));
        menu_->popup(window_->mapToGlobal(QPoint(50, 50)));
        QTRY_COMPARE(QApplication::activePopupWidget(), menu_.get());
        break;
    case Ending::ContextMenuRequested: {
        const QPoint at = control->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
        QCoreApplication::sendEvent(control, &request);
        break;
    }
    case Ending::MouseGrabbedElsewhere:
        other_->grabMouse();
        break;
    case Ending::ControlHidden:
        control->hide();
        break;
    case Ending::ControlDisabled:
        control->setEnabled(false);
        break;
    case Ending::WindowHidden:
        window_->hide();
        break;
    case Ending::WindowMinimised:
        window_->showMinimized();
        break;
    case Ending::WindowDeactivated:
        elsewhere_->show();
        elsewhere_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(elsewhere_.get()));
        break;
    }
}

void HeldPressTest::restore(Ending ending, QWidget *control)
{
    switch (ending) {
    case Ending::PopupOpens:
        menu_->close();
        break;
    case Ending::ContextMenuRequested:
        break;
    case Ending::MouseGrabbedElsewhere:
        other_->releaseMouse();
        break;
    case Ending::ControlHidden:
        control->show();
        break;
    case Ending::ControlDisabled:
        control->setEnabled(true);
        break;
    case Ending::WindowHidden:
    case Ending::WindowMinimised:
        window_->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        break;
    case Ending::WindowDeactivated:
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        break;
    }
}

void HeldPressTest::spinButton()
{
    QFETCH(Ending, ending);

    QTest::mousePress(button_, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(steps_ >= 1, 30000);
    end(ending, button_);
    const int whenEnded = steps_;
    QTest::qWait(endingTime);
    restore(ending, button_);
    QTest::qWait(quietTime);
    QCOMPARE(steps_, whenEnded);
    QVERIFY(!button_->isDown());

    // The release, should it still come, is no click.
    QTest::mouseRelease(button_, Qt::LeftButton);
    QCOMPARE(steps_, whenEnded);
    QVERIFY(!button_->isDown());

    // And the next press is an ordinary one.
    QTest::mouseClick(button_, Qt::LeftButton);
    QCOMPARE(steps_, whenEnded + 1);
}

void HeldPressTest::trackBar()
{
    QFETCH(Ending, ending);

    // The thumb's position at each notification: a page step moves it, the end of the press
    // does not.
    QList<int> notified;
    bar_->OnChange = [&](TObject *) { notified << bar_->Position(); };
    const auto notifications = [&] { return int(notified.size()); };
    // Far right of the thumb: the page steps would go on for seconds.
    const QPoint at(bar_->width() - 3, bar_->height() / 2);
    QTest::mousePress(bar_, Qt::LeftButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(bar_->Position() >= 215, 30000);
    const int notifiedBefore = notifications();
    end(ending, bar_);
    QTest::qWait(endingTime);
    const int whenEnded = bar_->Position();
    // The end of the press is notified once, as its release would be, after any page step that
    // was already due while it was ending.
    int stillNotifications = 0;
    for (int i = std::max(notifiedBefore, 1); i < notifications(); ++i)
        stillNotifications += notified[i] == notified[i - 1] ? 1 : 0;
    QCOMPARE(stillNotifications, 1);
    QCOMPARE(notified.last(), whenEnded);
    const int notifiedWhenEnded = notifications();
    restore(ending, bar_);
    QTest::qWait(quietTime);
    QCOMPARE(bar_->Position(), whenEnded);
    QCOMPARE(notifications(), notifiedWhenEnded);

    QTest::mouseRelease(bar_, Qt::LeftButton, {}, at);
    QTest::qWait(quietTime);
    QCOMPARE(bar_->Position(), whenEnded);
    QCOMPARE(notifications(), notifiedWhenEnded);
}

void HeldPressTest::trackBarDragEndsWithTheWindow()
{
    const QPoint grip = TrackBarGeometry(bar_).handle.center();
    int notifications = 0;
    bar_->OnChange = [&](TObject *) { ++notifications; };

    QTest::mousePress(bar_, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar_, grip + QPoint(20, 0));
    const int dragged = bar_->Position();
    QVERIFY(dragged > 200);
    const int beforeHiding = notifications;
    window_->hide();
    // The drag ends where it stood, notified as at its release.
    QCOMPARE(notifications, beforeHiding + 1);
    window_->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));

    // What still arrives of the old press moves nothing.
    QTest::mouseMove(bar_, grip + QPoint(60, 0));
    QTest::mouseRelease(bar_, Qt::LeftButton, {}, grip + QPoint(60, 0));
    QCOMPARE(bar_->Position(), dragged);
    QCOMPARE(notifications, beforeHiding + 1);
}

QTEST_MAIN(HeldPressTest)
#include "tst_held_press.moc"

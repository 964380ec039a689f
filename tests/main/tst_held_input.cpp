#include "main/calc.h"
#include "tests/main/calc_fixture.h"
#include "tests/main/input_fixture.h"
#include "toolkit/spinbutton.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {

enum class Hiding { Hidden, Minimised };

// Long enough for the first repeat of either control and a few more.
constexpr int quietTime = 500 + 4 * SpinButton::RepeatInterval;

} // namespace

// A held arrow button of Fsb and a held press in the track bar's channel, ended otherwise than
// by a release over them: the edit and the track bar must stand still afterwards, and what the
// user types then must stay.
class HeldInputTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void spinButtonThenContextMenu();
    void spinButtonWhileTheWindowIsHidden_data() { hidings(); }
    void spinButtonWhileTheWindowIsHidden();
    void trackBarPagingWhileTheWindowIsHidden_data() { hidings(); }
    void trackBarPagingWhileTheWindowIsHidden();

private:
    void hidings();
    void hide(Hiding hiding);
    void show();
    // Where the left button comes up while the window is hidden: over another program.
    void releaseElsewhere();
    int calculations() const { return calculationCount(); }

    std::unique_ptr<QWidget> elsewhere_;
};

void HeldInputTest::init()
{
    startCalc();
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    elsewhere_ = std::make_unique<QWidget>();
    elsewhere_->setGeometry(0, 0, 100, 100);
}

void HeldInputTest::cleanup()
{
    elsewhere_.reset();
    stopCalc();
}

void HeldInputTest::hidings()
{
    QTest::addColumn<Hiding>("hiding");
    QTest::newRow("hidden") << Hiding::Hidden;
    QTest::newRow("minimised") << Hiding::Minimised;
}

void HeldInputTest::hide(Hiding hiding)
{
    if (hiding == Hiding::Hidden)
        Calc->hide();
    else
        Calc->showMinimized();
}

// Shown again by the program, the window runs its show event once more, which recalculates.
void HeldInputTest::show()
{
    Calc->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(Calc));
}

void HeldInputTest::releaseElsewhere()
{
    elsewhere_->show();
    QTest::mouseRelease(elsewhere_.get(), Qt::LeftButton);
}

void HeldInputTest::spinButtonThenContextMenu()
{
    SpinButton *up = Calc->Fsb->UpButton();
    const int start = calculations();
    QTest::mousePress(up, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(calculations() > start, 30000);

    // The right button goes down over the held arrow; the window system asks the widget under
    // it for its context menu, which the edit opens.
    const QPoint at = up->rect().center();
    QTest::mousePress(up, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, up->mapToGlobal(at));
    QCoreApplication::sendEvent(up, &request);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    const int whenMenuOpened = calculations();
    const QString shown = Calc->Fsb->text();

    // Both buttons come up over the menu, which holds the mouse now, away from its items.
    const QPoint away(-20, -20);
    QTest::mouseRelease(menu, Qt::RightButton, {}, away);
    QTest::mouseRelease(menu, Qt::LeftButton, {}, away);
    QTest::qWait(quietTime);
    QCOMPARE(calculations(), whenMenuOpened);
    QCOMPARE(Calc->Fsb->text(), shown);

    if (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->close();
    QTRY_COMPARE(QApplication::focusWidget(), Calc->Fsb);
    QTest::keyClick(Calc->Fsb, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Calc->Fsb, "150");
    QTest::qWait(quietTime);
    QCOMPARE(Calc->Fsb->text(), QStringLiteral("150"));
    QCOMPARE(LastFsb, 150);
    QCOMPARE(Calc->TrackBarFSB->Position(), 150);
}

void HeldInputTest::spinButtonWhileTheWindowIsHidden()
{
    QFETCH(Hiding, hiding);

    const int start = calculations();
    QTest::mousePress(Calc->Fsb->UpButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(calculations() > start, 30000);
    hide(hiding);
    const QString shown = Calc->Fsb->text();
    releaseElsewhere();
    show();
    const int whenShown = calculations();
    QTest::qWait(quietTime);
    QCOMPARE(calculations(), whenShown);
    QCOMPARE(Calc->Fsb->text(), shown);
    QCOMPARE(LastFsb, shown.toInt());
    QCOMPARE(Calc->TrackBarFSB->Position(), shown.toInt());
}

void HeldInputTest::trackBarPagingWhileTheWindowIsHidden()
{
    QFETCH(Hiding, hiding);

    TTrackBar *bar = Calc->TrackBarFSB;
    const TrackBarGeometry geometry(bar);
    QTest::mousePress(
        bar, Qt::LeftButton, {}, QPoint(geometry.groove.right() - 2, geometry.groove.center().y()));
    QCOMPARE(bar->Position(), 205);
    hide(hiding);
    releaseElsewhere();
    show();
    const int whenShown = calculations();
    QTest::qWait(quietTime);
    QCOMPARE(bar->Position(), 205);
    QCOMPARE(Calc->Fsb->text(), QStringLiteral("205"));
    QCOMPARE(LastFsb, 205);
    QCOMPARE(calculations(), whenShown);
}

ZENTROVA_WINDOW_TEST_MAIN(HeldInputTest)

#include "tst_held_input.moc"

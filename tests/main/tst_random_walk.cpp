/*
 * Drives the calculator window through thousands of pseudo-random key, mouse, wheel and paste
 * actions and stops at the first broken rule. RandomWalkTest::walk() starts the window, builds a
 * Walk on it and calls step() in a loop. A step lets pending events run, records the state,
 * performs one weighted action through act(), compares the outcome with the recorded state and the
 * calculation model in check(), and tallies notable situations in count(). A failure travels as a
 * text: fail() stores it, step() returns it, and the test reports it with the seed, the step and
 * the latest actions. A timer beside the loop closes message boxes and hands their texts to the
 * walk, which treats them as failures.
 */
#include "main/calc.h"
#include "model/decimal_mark.h"
#include "tests/main/calc_fixture.h"
#include "tests/main/input_fixture.h"
#include "toolkit/integer_reading.h"
#include "toolkit/spinbutton.h"

#include <QAbstractItemView>
#include <QMessageBox>
#include <QTimer>

#include <deque>
#include <map>
#include <optional>
#include <random>

// A long seeded walk of user actions on the real window, checking after every action what must
// always hold. ZENTROVA_WALK_SEED replays a walk; ZENTROVA_WALK_STEPS makes it longer.
namespace {

constexpr quint32 defaultSeed = 20240611;
// A floor as well as the default: a request for 500 steps still runs 10000, one for 20000 runs
// 20000.
constexpr int minimumSteps = 10000;

// A missing, non-numeric or too large value leaves ok false and gives the default; 0 is a seed
// like another.
quint32 seedFromEnvironment()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("ZENTROVA_WALK_SEED").toUInt(&ok);
    return ok ? seed : defaultSeed;
}

int stepsFromEnvironment()
{
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("ZENTROVA_WALK_STEPS", &ok);
    return ok && steps > minimumSteps ? steps : minimumSteps;
}

// The platform plugin of the tests warns on every opened list that it cannot raise windows or
// grab the keyboard; thousands of those would drown the log.
QtMessageHandler testLogHandler = nullptr;

// Other messages go on to the handler that was installed before, so testLogHandler must hold it
// while this function is installed.
void dropPlatformLimits(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    testLogHandler(type, context, text);
}

// What the list does with a typed character, written from its description: a character within
// the keyboard input interval of the previous one extends the prefix, and the first item in
// list order that begins with the prefix is selected.
struct TypeAheadModel {
    QString prefix;
    // Time of the latest typed character, in milliseconds; empty until the first one, which
    // therefore starts a prefix.
    std::optional<quint64> last;

    // Changes prefix and last, so it must be called exactly once for a typed character, and before
    // the list receives it: without a match the answer is the index the list has at that moment.
    int expectedIndex(const TComboBox &list, QChar typed, quint64 time)
    {
        // The first comparison keeps the unsigned subtraction from wrapping round when time runs
        // backwards. After a character at 1000, one at 1499 extends the prefix, while one at 1500
        // starts a new prefix.
        if (last && time >= *last && time - *last < 500)
            prefix += typed;
        else
            prefix = typed;
        // A character that matches nothing still stays in the prefix and still restarts the
        // interval.
        last = time;
        for (int row = 0; row < list.count(); ++row)
            if (list.itemText(row).startsWith(prefix))
                return row;
        return list.currentIndex();
    }
};

// The random draws are taken from one generator in the order of the actions, so adding, removing
// or reordering a draw, or changing a weight, changes the rest of the walk for a given seed. The
// form is not owned and must outlive the walk.
class Walk {
public:
    Walk(TCalc *form, quint32 seed)
        : form_(form)
        , random_(seed)
    {
        lists_ = { form->Multi, form->MaxMem, form->LDT };
    }

    // One action, then the checks. Returns what went wrong, or nothing.
    QString step()
    {
        // Between two actions of a user the event loop runs.
        QCoreApplication::processEvents();
        // The state is recorded after the pending events, so that their late effects are not
        // blamed on the next action.
        calculationsBefore_ = calculationCount();
        resultsBefore_ = resultTexts(*form_);
        indicesBefore_ = indices();
        const QString textBefore = form_->Fsb->text();
        const bool inEditBefore = focused() == form_->Fsb;
        failure_.clear();
        // When the action itself found a fault, the general checks are skipped and its more
        // specific message is kept.
        act();
        if (failure_.isEmpty())
            check();
        count(textBefore, inEditBefore);
        return failure_;
    }

    // How often the walk met the situations that matter, so that a walk which never reaches
    // one of them is noticed.
    std::map<QString, int> seen;

    // Oldest first, at most twelve lines; a drag of the thumb alone can fill five of them.
    QStringList recentActions() const { return { recent_.begin(), recent_.end() }; }
    // Filled from outside by the timer in RandomWalkTest::walk(). It is not emptied between steps,
    // so a single entry makes the next check fail.
    QStringList errorBoxes;

private:
    // Gives 0 to below - 1, so below must be at least 1. The standard fixes the numbers of mt19937
    // but not how the distribution maps them, so a seed may walk differently with another standard
    // library.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
    // With percent 20 the draws 0 to 19 count as true, which is 20 of 100.
    bool chance(int percent) { return pick(100) < percent; }
    // The choices must not be empty. The result refers into the vector, so a caller that passes a
    // temporary has to copy the element within the same statement.
    template <class T> const T &oneOf(const std::vector<T> &choices)
    {
        return choices[std::size_t(pick(int(choices.size())))];
    }

    // Null when no widget of the application has the focus. The actions use the result without
    // testing it and rely on the check of the previous step, which requires a focus inside the
    // window.
    QWidget *focused() const { return QApplication::focusWidget(); }
    // typeCharacter() and pressEnter() do nothing when Space or Enter would go to this control;
    // such a step still runs the checks.
    bool focusOnExitButton() const { return focused() == form_->CalcExit; }
    TComboBox *focusedList() const { return dynamic_cast<TComboBox *>(focused()); }
    // The order is that of lists_; the vectors are compared as a whole, so a change in any of the
    // three lists shows.
    std::vector<int> indices() const
    {
        return { form_->Multi->ItemIndex(), form_->MaxMem->ItemIndex(), form_->LDT->ItemIndex() };
    }

    void log(const QString &action)
    {
        recent_.push_back(action);
        if (recent_.size() > 12)
            recent_.pop_front();
    }

    // Keeps the first message of a step, since later ones are often only consequences of it.
    void fail(const QString &what)
    {
        if (failure_.isEmpty())
            failure_ = what;
    }

    void act()
    {
        // Weights of the kinds of action, roughly as often as a user does them.
        static const std::vector<std::pair<int, void (Walk::*)()>> kinds = {
            { 22, &Walk::typeCharacter },
            { 6, &Walk::eraseCharacter },
            { 7, &Walk::editingKey },
            { 8, &Walk::pasteRandomText },
            { 2, &Walk::pressEnter },
            { 10, &Walk::tabAround },
            { 8, &Walk::arrowKey },
            { 4, &Walk::pageOrEndKey },
            { 6, &Walk::clickSpinButton },
            { 4, &Walk::dragThumb },
            { 3, &Walk::pressBesideThumb },
            { 4, &Walk::selectWithMouse },
            { 2, &Walk::selectInOpenedList },
            { 4, &Walk::turnWheelSomewhere },
            { 2, &Walk::pressOnCaption },
            { 3, &Walk::pressIntoText },
            { 1, &Walk::switchApplication },
            { 1, &Walk::openContextMenu },
        };
        int total = 0;
        for (const auto &kind : kinds)
            total += kind.first;
        // The draw is reduced by each weight until it falls inside one. A draw of 30 passes
        // typeCharacter, leaving 8, passes eraseCharacter, leaving 2, and lands in editingKey,
        // whose weight is 7.
        int chosen = pick(total);
        for (const auto &[weight, action] : kinds) {
            if (chosen < weight) {
                (this->*action)();
                return;
            }
            chosen -= weight;
        }
    }

    // The actions.

    void typeCharacter()
    {
        // Admitted characters mostly, refused ones too.
        static const QString pool = QStringLiteral("0123456789012345+-.,ax$ /");
        // The digits 0 to 5 stand in the pool twice, which makes 16 of its 25 characters digits.
        const QChar c = pool[pick(int(pool.size()))];
        if (TComboBox *list = focusedList()) {
            // Gaps run from 0 to 899 ms, on both sides of the 500 ms limit, so prefixes get
            // extended as well as restarted. The clock moves before the test for a space, so a
            // skipped space still lets time pass.
            clock_ += quint64(pick(900));
            if (c == u' ')
                return;
            // Each list has a model of its own, created at its first character. The model is asked
            // before the key is sent, and model and list are given the same time.
            const int expected = typeAhead_[list].expectedIndex(*list, c, clock_);
            log(QStringLiteral("type '%1' into %2 at %3 ms")
                    .arg(c)
                    .arg(list->objectName())
                    .arg(clock_));
            typeAt(list, char(c.unicode()), clock_);
            if (list->ItemIndex() != expected)
                fail(QStringLiteral("type-ahead selected %1, expected %2")
                        .arg(list->ItemIndex())
                        .arg(expected));
            return;
        }
        if (focusOnExitButton() && c == u' ')
            return;
        log(QStringLiteral("type '%1' into %2").arg(c, focused()->objectName()));
        QTest::keyClick(focused(), char(c.unicode()));
    }

    void eraseCharacter()
    {
        const Qt::Key k = chance(60) ? Qt::Key_Backspace : Qt::Key_Delete;
        log(QStringLiteral("%1 in %2")
                .arg(k == Qt::Key_Backspace ? "Backspace" : "Delete", focused()->objectName()));
        QTest::keyClick(focused(), k);
    }

    void editingKey()
    {
        // The keys go to whatever has the focus, so they also reach the lists and the track bar,
        // where the same checks must hold.
        static const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
            { Qt::Key_Home, Qt::NoModifier },
            { Qt::Key_End, Qt::NoModifier },
            { Qt::Key_Left, Qt::NoModifier },
            { Qt::Key_Right, Qt::ShiftModifier },
            { Qt::Key_Left, Qt::ShiftModifier },
            { Qt::Key_A, Qt::ControlModifier },
            { Qt::Key_Z, Qt::ControlModifier },
            { Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier },
            { Qt::Key_X, Qt::ControlModifier },
        };
        const auto &[k, modifiers] = oneOf(keys);
        log(QStringLiteral("key %1 in %2")
                .arg(QKeySequence(k | modifiers).toString(), focused()->objectName()));
        QTest::keyClick(focused(), k, modifiers);
    }

    void pasteRandomText()
    {
        static const QString pool = QStringLiteral("0123456789aAfFxX$+- .,g");
        QString text;
        if (chance(50)) {
            // A number at or near the accepted one, often at a bound or in hexadecimal.
            const int near = chance(20) ? oneOf(std::vector { 99, 100, 500, 501 })
                : chance(50)            ? LastFsb
                                        : LastFsb + pick(7) - 3;
            // 255 becomes 255 or, for example, $FF. From 256 on, the hexadecimal form with its
            // prefix has four characters, as in $10A, one more than check() allows in the edit.
            text = chance(50) ? QString::number(near)
                              : oneOf(std::vector {
                                    QStringLiteral("$"), QStringLiteral("x"), QStringLiteral("X") })
                    + QString::number(near, 16).toUpper();
        } else {
            // From 0 to 5 characters, so that an empty paste and pastes beyond the three-character
            // limit occur too.
            const int length = pick(6);
            for (int i = 0; i < length; ++i)
                text += pool[pick(int(pool.size()))];
        }
        // Often over the whole text, as a user replaces a value.
        const bool overAll = chance(50);
        log(QStringLiteral("paste \"%1\" into %2%3")
                .arg(text, focused()->objectName(), overAll ? " over all" : ""));
        if (overAll)
            QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        pasteText(text);
    }

    void pressEnter()
    {
        if (focusOnExitButton())
            return;
        log(QStringLiteral("Enter in %1").arg(focused()->objectName()));
        QTest::keyClick(focused(), Qt::Key_Return);
    }

    void tabAround()
    {
        const bool back = chance(40);
        log(QStringLiteral("%1 from %2").arg(back ? "Shift+Tab" : "Tab", focused()->objectName()));
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
        // set.
        if (back)
            QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(focused(), Qt::Key_Tab);
    }

    void arrowKey()
    {
        const Qt::Key k = oneOf(std::vector {
            Qt::Key_Up, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right });
        log(QStringLiteral("arrow %1 in %2")
                .arg(QKeySequence(k).toString(), focused()->objectName()));
        QTest::keyClick(focused(), k);
    }

    void pageOrEndKey()
    {
        const Qt::Key k
            = oneOf(std::vector { Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End });
        log(QStringLiteral("key %1 in %2")
                .arg(QKeySequence(k).toString(), focused()->objectName()));
        QTest::keyClick(focused(), k);
    }

    void clickSpinButton()
    {
        SpinButton *button = chance(50) ? form_->Fsb->UpButton() : form_->Fsb->DownButton();
        const QString name = button == form_->Fsb->UpButton() ? "up" : "down";
        if (chance(20)) {
            // Pressed, then released off the button: no step.
            const QPoint off(button->width() / 2, -20);
            log(QStringLiteral("press %1 button, release off it").arg(name));
            QTest::mousePress(button, Qt::LeftButton);
            QTest::mouseMove(button, off);
            QTest::mouseRelease(button, Qt::LeftButton, {}, off);
            return;
        }
        log(QStringLiteral("click %1 button").arg(name));
        QTest::mouseClick(button, Qt::LeftButton);
        // Wherever the focus was before, a completed click on either button must leave it in the
        // edit.
        if (focused() != form_->Fsb)
            fail(QStringLiteral("a spin button left the focus with %1")
                    .arg(focused()->objectName()));
    }

    void dragThumb()
    {
        TTrackBar *bar = form_->TrackBarFSB;
        // The thumb's place is taken before the press, because the press has to land on the thumb
        // for a drag to begin.
        const TrackBarGeometry geometry(bar);
        const QPoint grip = geometry.handle.center();
        log(QStringLiteral("drag the thumb from %1").arg(bar->Position()));
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        const int moves = 1 + pick(4);
        QPoint at = grip;
        for (int i = 0; i < moves; ++i) {
            // x runs from -10 to the width plus 9, so the pointer also goes past both ends of the
            // bar; y stays within 4 pixels of the grip.
            at = QPoint(pick(bar->width() + 20) - 10, grip.y() + pick(9) - 4);
            QTest::mouseMove(bar, at);
            log(QStringLiteral("  to x %1: %2").arg(at.x()).arg(bar->Position()));
            // Checked after every move, because text, thumb and results must agree during the drag
            // and not only at its end. The comparison state is still that from the start of the
            // step. After a failure the loop goes on without further checks, so the button is
            // released in any case.
            check();
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    }

    void pressBesideThumb()
    {
        TTrackBar *bar = form_->TrackBarFSB;
        const TrackBarGeometry geometry(bar);
        const QPoint at(pick(bar->width()), pick(bar->height()));
        // A point on the thumb would start a drag instead, so the step then passes without an
        // action.
        if (geometry.handle.contains(at))
            return;
        log(QStringLiteral("press the track bar at %1,%2 (thumb at %3)")
                .arg(at.x())
                .arg(at.y())
                .arg(bar->Position()));
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    }

    void selectWithMouse()
    {
        TComboBox *list = lists_[std::size_t(pick(3))];
        log(QStringLiteral("open %1 with the mouse").arg(list->objectName()));
        QTest::mouseClick(list, Qt::LeftButton);
        QAbstractItemView *view = list->view();
        // The opened list lays its items out and scrolls to the selected one in posted events,
        // before the user can see it.
        QCoreApplication::processEvents();
        if (!view->isVisible()) {
            fail(QStringLiteral("%1 did not open").arg(list->objectName()));
            return;
        }
        std::vector<int> shown;
        // Only rows that lie wholly inside the viewport count as shown; a partly visible row can
        // neither be counted nor chosen.
        for (int row = 0; row < list->count(); ++row)
            if (view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))))
                shown.push_back(row);
        if (shown.size() != 8) {
            fail(QStringLiteral("%1 shows %2 items").arg(list->objectName()).arg(shown.size()));
            list->hidePopup();
            return;
        }
        // After Escape the index is not compared here; check() reports a list that changed without
        // a recomputation.
        if (chance(15)) {
            log(QStringLiteral("  Escape"));
            QTest::keyClick(view, Qt::Key_Escape);
        } else {
            const int row = oneOf(shown);
            const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
            log(QStringLiteral("  choose item %1").arg(row));
            hover(view->viewport(), at);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            if (list->ItemIndex() != row)
                fail(QStringLiteral("%1 selected %2, expected %3")
                        .arg(list->objectName())
                        .arg(list->ItemIndex())
                        .arg(row));
        }
        if (view->isVisible())
            fail(QStringLiteral("%1 stayed open").arg(list->objectName()));
    }

    void selectInOpenedList()
    {
        TComboBox *list = focusedList();
        if (!list)
            return;
        log(QStringLiteral("open %1 with the keyboard").arg(list->objectName()));
        if (chance(50))
            QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        else
            QTest::keyClick(list, Qt::Key_F4);
        // The window system activates the opened list, as it does for the user.
        QCoreApplication::processEvents();
        const int moves = pick(4);
        // The focus is asked for anew for every key, since the opened list may hold it instead of
        // the box. With 0 moves the list is closed straight away.
        for (int i = 0; i < moves; ++i)
            QTest::keyClick(focused(), chance(60) ? Qt::Key_Down : Qt::Key_Up);
        const bool choose = chance(75);
        log(QStringLiteral("  %1 moves, %2").arg(moves).arg(choose ? "Enter" : "Escape"));
        QTest::keyClick(focused(), choose ? Qt::Key_Return : Qt::Key_Escape);
        if (list->view()->isVisible())
            fail(QStringLiteral("%1 stayed open").arg(list->objectName()));
    }

    void turnWheelSomewhere()
    {
        // The casts give both branches of the conditional one common type.
        QWidget *over = chance(75) ? static_cast<QWidget *>(lists_[std::size_t(pick(3))])
                                   : static_cast<QWidget *>(form_->TrackBarFSB);
        const int notches = chance(50) ? 1 : -1;
        log(QStringLiteral("wheel %1 over %2").arg(notches).arg(over->objectName()));
        // The wheel may turn over a control without the focus; it may change that control's value
        // but must not draw the focus to it.
        QWidget *before = focused();
        turnWheel(over, notches);
        if (focused() != before)
            fail(QStringLiteral("the wheel moved the focus"));
    }

    void pressOnCaption()
    {
        QWidget *caption = oneOf(std::vector<QWidget *> { form_->LabelFsb, form_->LabelMulti,
            form_->Cpu, form_->HT, form_->ImageAMD, form_->ImageTarnel });
        log(QStringLiteral("click %1").arg(caption->objectName()));
        QWidget *before = focused();
        QTest::mouseClick(caption, Qt::LeftButton);
        if (focused() != before)
            fail(QStringLiteral("a press on %1 moved the focus").arg(caption->objectName()));
    }

    void pressIntoText()
    {
        const QPoint at(2 + pick(30), form_->Fsb->height() / 2);
        log(QStringLiteral("click into the text at x %1").arg(at.x()));
        QTest::mouseClick(form_->Fsb, Qt::LeftButton, {}, at);
    }

    void switchApplication()
    {
        log(QStringLiteral("switch to another application and back"));
        QWidget *before = focused();
        QWidget elsewhere;
        elsewhere.setGeometry(20, 20, 80, 60);
        elsewhere.show();
        elsewhere.activateWindow();
        // Activation arrives as an event of the window system, so both switches have to be waited
        // for before the focus can be judged.
        if (!QTest::qWaitForWindowActive(&elsewhere))
            fail(QStringLiteral("the other window did not become active"));
        elsewhere.hide();
        form_->activateWindow();
        if (!QTest::qWaitForWindowActive(form_))
            fail(QStringLiteral("the window did not become active again"));
        if (focused() != before)
            fail(QStringLiteral("the focus came back to %1").arg(focused()->objectName()));
    }

    void openContextMenu()
    {
        if (focused() != form_->Fsb)
            return;
        log(QStringLiteral("open and close the context menu"));
        const QPoint at = form_->Fsb->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, form_->Fsb->mapToGlobal(at));
        // The request is sent straight to the edit, in place of the one the window system would
        // produce.
        QCoreApplication::sendEvent(form_->Fsb, &request);
        QCoreApplication::processEvents();
        // The menu must be closed again, because an open popup would receive the input of the
        // following actions.
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
        else
            fail(QStringLiteral("no context menu"));
        // The focus may come back only after further events, so this waits for it instead of
        // testing once.
        if (!QTest::qWaitFor([this] { return focused() == form_->Fsb; }))
            fail(QStringLiteral("the context menu took the focus away"));
    }

    // Compares the state after the action with that recorded before it. One action can count under
    // several names: a text repaired while the focus moves from the edit to the track bar counts
    // as both a repair and a rewrite.
    void count(const QString &textBefore, bool inEditBefore)
    {
        const QString text = form_->Fsb->text();
        const std::optional<std::int32_t> reading = ReadInteger(text);
        const bool accepted = reading && *reading >= 100 && *reading <= 500;
        const bool inEdit = focused() == form_->Fsb;
        if (inEditBefore && !inEdit && text != textBefore)
            ++seen[QStringLiteral("a text repaired on leaving")];
        // Pending means that the edit has the focus and its text is no number from 100 to 500,
        // such as 12 on the way to 120.
        if (inEdit && !accepted && indices() != indicesBefore_)
            ++seen[QStringLiteral("a list changed beside a pending text")];
        if (inEdit && accepted && text != textBefore)
            ++seen[QStringLiteral("a text accepted in the edit")];
        if (!inEdit && text != textBefore && dynamic_cast<TTrackBar *>(focused()))
            ++seen[QStringLiteral("the track bar rewrote the text")];
        if (indices() != indicesBefore_)
            ++seen[QStringLiteral("a list changed")];
    }

    // What holds after every action.

    void check()
    {
        // Needed for the drag, which calls this after each move and again at the end of the step:
        // the first failure must stand.
        if (!failure_.isEmpty())
            return;
        const QString text = form_->Fsb->text();
        const std::optional<std::int32_t> reading = ReadInteger(text);
        const int thumb = form_->TrackBarFSB->Position();
        // Runs only when a rule is broken, and copes with a missing focus, because one of its
        // callers reports just that.
        const auto describe = [&] {
            return QStringLiteral("text \"%1\", LastFsb %2, thumb %3, focus %4")
                .arg(text)
                .arg(LastFsb)
                .arg(thumb)
                .arg(focused() ? focused()->objectName() : QStringLiteral("none"));
        };

        if (!errorBoxes.isEmpty())
            return fail(QStringLiteral("error box: %1").arg(errorBoxes.join(" | ")));
        // The null test has to come before the call of window(). A focus left in an opened list or
        // a box belongs to another window and fails here as well.
        if (!form_->isVisible() || !focused() || focused()->window() != form_)
            return fail(QStringLiteral("the window lost the focus: ") + describe());
        if (text.size() > 3)
            return fail(QStringLiteral("more than three characters: ") + describe());
        // LastFsb has to stay in range even while the edit holds a pending text; the thumb shows
        // the last accepted number, not the text.
        if (LastFsb < 100 || LastFsb > 500 || thumb != LastFsb)
            return fail(QStringLiteral("LastFsb and the thumb differ: ") + describe());
        // An accepted text is the number of LastFsb and the thumb, whoever has the focus.
        if (reading && *reading >= 100 && *reading <= 500 && *reading != LastFsb)
            return fail(QStringLiteral("an accepted text was not taken: ") + describe());
        if (focused() != form_->Fsb) {
            // Left behind accepted: in plain decimal, or a hexadecimal text that was pasted
            // while the thumb already stood at its number and so was never rewritten.
            const bool hexadecimal
                = text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X');
            // With LastFsb at 255 both 255 and $FF may stay behind, but 12 may not.
            if (!reading || *reading != LastFsb
                || (text != QString::number(LastFsb) && !hexadecimal))
                return fail(QStringLiteral("an unresolved text outside the edit: ") + describe());
        }

        // The results are the model's for what the controls hold whenever the window
        // recomputed, and otherwise stay; the lists never change without a recomputation.
        const QStringList shown = resultTexts(*form_);
        if (calculationCount() != calculationsBefore_) {
            const QStringList expected = modelTexts(*form_, form_->Fsb->Value());
            if (shown != expected)
                return fail(QStringLiteral("results %1, the model gives %2: ")
                                .arg(shown.join(" / "), expected.join(" / "))
                    + describe());
        } else {
            if (shown != resultsBefore_)
                return fail(QStringLiteral("results changed without a recomputation"));
            if (indices() != indicesBefore_)
                return fail(QStringLiteral("a list changed without a recomputation"));
        }
        // Applies without a recomputation too: if 266 stands in the edit, the results must be
        // those for 266, even when this action computed nothing and left them unchanged.
        if (reading && *reading >= 100 && *reading <= 500 && shown != modelTexts(*form_, *reading))
            return fail(
                QStringLiteral("results are not those of the accepted text: ") + describe());
    }

    TCalc *form_;
    std::mt19937 random_;
    std::vector<TComboBox *> lists_;
    // The models hear of typed characters only. Arrow keys, clicks and changes of focus neither
    // reset a prefix nor advance the clock.
    std::map<TComboBox *, TypeAheadModel> typeAhead_;
    // A simulated time in milliseconds shared by the lists; it moves only in typeCharacter() and
    // has no tie to real time.
    quint64 clock_ = 1000000;
    // This and the next two members hold the state at the start of the current step.
    int calculationsBefore_ = 0;
    QStringList resultsBefore_;
    std::vector<int> indicesBefore_;
    std::deque<QString> recent_;
    QString failure_;
};

} // namespace

class RandomWalkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip here skips walk() as well; the returned text is the reason shown in the log.
        if (const char *why = platformLacksWindowControl())
            QSKIP(why);
        testLogHandler = qInstallMessageHandler(dropPlatformLimits);
    }
    void cleanupTestCase() { qInstallMessageHandler(testLogHandler); }
    // Qt Test runs this after a failed test function too, so the early return from walk() needs no
    // stopping of its own.
    void cleanup() { stopCalc(); }

    void walk();
};

void RandomWalkTest::walk()
{
    const quint32 seed = seedFromEnvironment();
    const int steps = stepsFromEnvironment();
    // DecimalMark outlives this test, so it is put back on both ways out: before the failure
    // report and after the last step.
    const char32_t savedMark = DecimalMark;
    DecimalMark = U'.';
    startCalc();
    const BeepCounter silence;
    // The constructor reads the lists from the form, so the window must have been started first.
    Walk walk(Calc, seed);

    // An error box runs a loop of its own; this notes and closes any that appears.
    QTimer boxWatch;
    boxWatch.setInterval(50);
    // The timer keeps firing inside the box's own loop. Without it that loop would wait for a user
    // and the step would never return. The timer is declared after walk and so is destroyed before
    // the object its function refers to.
    connect(&boxWatch, &QTimer::timeout, &boxWatch, [&walk] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            walk.errorBoxes << box->text();
            box->reject();
        }
    });
    boxWatch.start();

    for (int step = 1; step <= steps; ++step) {
        const QString failure = walk.step();
        if (!failure.isEmpty()) {
            DecimalMark = savedMark;
            // QFAIL returns from the function at once, which is why the mark is restored before
            // it. Seed and step are in the message so that the walk can be repeated.
            QFAIL(qPrintable(QStringLiteral("seed %1, step %2: %3\nlast actions:\n  %4")
                    .arg(seed)
                    .arg(step)
                    .arg(failure, walk.recentActions().join("\n  "))));
        }
    }
    DecimalMark = savedMark;
    // The names must match those in count() letter for letter: an unknown one reads as 0 from the
    // map and fails the test.
    for (const char *situation :
        { "a text repaired on leaving", "a list changed beside a pending text",
            "a text accepted in the edit", "the track bar rewrote the text", "a list changed" })
        QVERIFY2(walk.seen[QString::fromLatin1(situation)] > 0, situation);
}

ZENTROVA_WINDOW_TEST_MAIN(RandomWalkTest)

#include "tst_random_walk.moc"

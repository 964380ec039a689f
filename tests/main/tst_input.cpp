/*
 * Drives the calculator window through synthetic keys, mouse presses, wheel turns, pastes and
 * drops, and compares what it then shows with what the model computes for the accepted clock. Each
 * row starts from a new window with 200 selected in Fsb and ends by stopping it; a count of
 * calculations taken after the start is the baseline for how often the window recomputed. The
 * checks meet in one comparison of the edit's text, LastFsb, the thumb and the result texts. Where
 * the order of effects matters, an event filter records the window at the moment a control gets
 * the focus or the window closes. The input goes through the globals Calc, LastFsb and
 * DecimalMark, so the tests cannot run side by side in one process.
 */
#include "main/calc.h"
#include "model/decimal_mark.h"
#include "tests/main/calc_fixture.h"
#include "tests/main/input_fixture.h"
#include "toolkit/spinbutton.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTestEventList>

using namespace Qt::StringLiterals;

namespace {

// Joins the direction of a step with the way it is asked for, so that stepping_data() can cross
// each starting text with both ways and expect the same outcome from the arrow key and the arrow
// button.
enum class Step { UpKey, DownKey, UpButton, DownButton };

// What the window shows of one moment, recorded when the next control receives the focus or
// the window closes.
struct Snapshot {
    QString text;
    std::int32_t lastFsb = 0;
    int thumb = 0;
    int calculations = 0;
    // Stays false in a Snapshot that was never filled, so a test can tell an event that did not
    // come from one that found an empty text and zeros.
    bool taken = false;
};

// Only the text and the thumb come from the form passed in; LastFsb and the count of calculations
// are global, so the result holds together only for the window that Calc points to.
Snapshot snapshot(const TCalc &form)
{
    return { form.Fsb->text(), LastFsb, form.TrackBarFSB->Position(), calculationCount(), true };
}

// An event filter sees an event before the watched object handles it, so the snapshot shows what
// was finished by then and nothing the watched control does in answer. Being a QObject, it drops
// out of the watched object's filters when it goes out of scope at the end of a test.
class SnapshotOn : public QObject {
public:
    SnapshotOn(QObject *watched, QEvent::Type type)
        : type_(type)
    {
        watched->installEventFilter(this);
    }
    Snapshot taken;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the first event of the type is recorded. The focus may come to the same control
        // again later, as when an opened list closes, and that must not overwrite the moment under
        // test.
        if (event->type() == type_ && !taken.taken)
            taken = snapshot(*Calc);
        // The event goes on to the watched object; returning true would swallow the focus or the
        // close and change the behaviour being observed.
        return false;
    }

private:
    QEvent::Type type_;
};

const QTestEventList undo = key(Qt::Key_Z, Qt::ControlModifier);

// U+1F600, two UTF-16 units, and U+0301, a mark that combines with the character before it.
const char *const emoji = "\xF0\x9F\x98\x80";
const char *const combiningAcute = "\xCC\x81";

// The four ways fall into two groups: typed and composed text is filtered, with a beep for a
// refused character, while pasted and dropped text goes in unfiltered. Decimal digits of other
// scripts are turned into 0 to 9 in both groups.
enum class Entry { Typed, Composed, Pasted, Dropped };

// Text put into the focused Fsb: typed key by key (one key a character, as a keyboard of that
// script sends it), committed by an input method, pasted, or dropped at its middle.
void enter(TSpinEdit *edit, Entry way, const QString &entered)
{
    switch (way) {
    case Entry::Typed:
        // Walks code points, not UTF-16 units: U+1D7D2 is one key press whose text holds two
        // units. Going through the QChars would send the two halves of such a digit as separate
        // keys, which no keyboard does.
        for (const char32_t c : entered.toUcs4()) {
            const QString text = QString::fromUcs4(&c, 1);
            QKeyEvent press(QEvent::KeyPress, int(c), Qt::NoModifier, text);
            QCoreApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, int(c), Qt::NoModifier, text);
            QCoreApplication::sendEvent(edit, &release);
        }
        break;
    case Entry::Composed: {
        QInputMethodEvent composed;
        composed.setCommitString(entered);
        QCoreApplication::sendEvent(edit, &composed);
        break;
    }
    case Entry::Pasted:
        pasteText(entered);
        break;
    case Entry::Dropped:
        // By default a failed QVERIFY marks the test as failed but returns from enter() alone, so
        // the calling test still runs on to its own comparisons.
        QVERIFY(dropText(edit, entered));
        break;
    }
}

} // namespace

// The edit Fsb, the track bar and the three lists as the user works them: what is typed,
// pasted, stepped, dragged and selected, what the window then shows, and how often it
// recomputed.
class InputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class. The tests move the focus, activate
        // windows and open lists, which a platform without control over its windows cannot answer
        // for; the returned text is the reason shown, null meaning that nothing is lacking.
        if (const char *why = platformLacksWindowControl())
            QSKIP(why);
    }
    void init();
    void cleanup();

    // Qt Test pairs these slots by name: typing_data() fills the table and typing() runs once for
    // each row, with init() before it and cleanup() after it. Renaming one of a pair means
    // renaming the other, or the test loses its rows.
    void typing_data();
    void typing();
    void decimalMark_data();
    void decimalMark();
    void composedAndDroppedText();
    void digitsOfAnyScript_data();
    void digitsOfAnyScript();
    void pasteThatYieldsNoText_data();
    void pasteThatYieldsNoText();
    void pasteFromTheContextMenu();
    void droppedTextIsCutBetweenCharacters();
    void leaving_data();
    void leaving();
    void stepActionsBindNoKeys();
    void pressOnTrackBarLeavesFirst();
    void pressesThatKeepTheFocus_data();
    void pressesThatKeepTheFocus();
    void exitButtonRepairsBeforeClosing();
    void switchingApplicationsIsNotLeaving();
    void contextMenuIsNotLeaving();
    void stepping_data();
    void stepping();
    void heldKeySteps();
    void spinButtonBringsTheFocus_data();
    void spinButtonBringsTheFocus();
    void heldSpinButtonRepeats();
    void heldSpinButtonPausesOffIt();
    void trackBarDrag();
    void trackBarKeys_data();
    void trackBarKeys();
    void trackBarPressBesideTheThumb_data();
    void trackBarPressBesideTheThumb();
    void trackBarHeldPressPagesToThePointer();
    void trackBarWheelAtABound_data();
    void trackBarWheelAtABound();
    void lists_data();
    void lists();
    void listSelectionWithTheMouse_data();
    void listSelectionWithTheMouse();
    void listOpensWithEightItems_data();
    void listOpensWithEightItems();
    void typeAhead_data();
    void typeAhead();
    void typingOneThenZeroInMulti();
    void listChangeWhileFsbKeepsAPendingText_data();
    void listChangeWhileFsbKeepsAPendingText();

private:
    void checkShows(const QString &text, std::int32_t accepted);

    // DecimalMark belongs to the model and outlives a window, so its value is kept here from
    // init() to cleanup() while the tests put their own in its place.
    char32_t savedMark_ = U'.';
    // The running count as it stood once the window had started. Tests subtract it from
    // calculationCount(), so the expected numbers cover only what the test itself set off.
    int calculationsAtStart_ = 0;
};

void InputTest::init()
{
    // The mark is saved and set to a full stop before the window starts, so neither the start nor
    // the rows with 1.5 depend on the language settings of the machine.
    savedMark_ = DecimalMark;
    DecimalMark = U'.';
    startCalc();
    // Both are preconditions of the tables: with the focus in Fsb and all of 200 selected, the
    // first character entered replaces the text instead of being added to it.
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(Calc->Fsb->selectedText(), QStringLiteral("200"));
    // Read last, since starting and showing the window calculates too.
    calculationsAtStart_ = calculationCount();
}

void InputTest::cleanup()
{
    // The window goes first and the mark is put back after it, so no live window sees the mark
    // change. This runs after a failed row as well, which keeps the comma of one decimalMark() row
    // out of the next test.
    stopCalc();
    DecimalMark = savedMark_;
}

// Fsb shows the text; the thumb, LastFsb and the results stand at the accepted value.
void InputTest::checkShows(const QString &text, std::int32_t accepted)
{
    // The text and the accepted value are passed apart because they differ while a text is
    // pending: after typing 99, Fsb shows 99 while the other three still stand at 200. A failure
    // here returns to the caller, which goes on with its next check.
    QCOMPARE(Calc->Fsb->text(), text);
    QCOMPARE(LastFsb, accepted);
    QCOMPARE(Calc->TrackBarFSB->Position(), accepted);
    // The expected texts are computed anew from the form and the accepted clock, so results left
    // over from an earlier value fail even where the text and the thumb are right.
    QCOMPARE(resultTexts(*Calc), modelTexts(*Calc, accepted));
}

// A text is accepted once it reads as an integer from 100 to 500; until then it is pending and
// nothing is recalculated. Typing 250 passes through 2, 25 and 250: three changes, one
// calculation. The column accepted is the value that LastFsb, the thumb and the results hold at
// the end, and beeps counts the refused keys.
void InputTest::typing_data()
{
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("calculations");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("beeps");

    // Each starts with 200 selected in the focused Fsb.
    // clang-format off
    QTest::newRow("2 over the selection") << keys("2") << QString() << "2" << 200 << 0 << 1 << 0;
    QTest::newRow("25 pending") << keys("25") << QString() << "25" << 200 << 0 << 2 << 0;
    QTest::newRow("250 accepted once") << keys("250") << QString() << "250" << 250 << 1 << 3 << 0;
    // The limit of three characters is silent: the 1 is dropped without a beep or a change, unlike
    // a letter, which is refused with a beep.
    QTest::newRow("fourth character not inserted")
        << keys("2501") << QString() << "250" << 250 << 1 << 3 << 0;
    QTest::newRow("letter refused") << keys("a") << QString() << "200" << 200 << 0 << 0 << 1;
    QTest::newRow("space refused") << keys(" ") << QString() << "200" << 200 << 0 << 0 << 1;
    QTest::newRow("slash refused") << keys("/") << QString() << "200" << 200 << 0 << 0 << 1;
    // Each refused character beeps by itself, so two keys give two beeps. The dollar sign is
    // refused only as a typed character; the rows below paste it.
    QTest::newRow("typed hexadecimal prefix refused")
        << keys("$x") << QString() << "200" << 200 << 0 << 0 << 2;
    QTest::newRow("Enter refused")
        << key(Qt::Key_Return) << QString() << "200" << 200 << 0 << 0 << 1;
    QTest::newRow("keypad Enter refused")
        << key(Qt::Key_Enter, Qt::KeypadModifier) << QString() << "200" << 200 << 0 << 0 << 1;
    QTest::newRow("Enter leaves a pending text pending")
        << keys("99") + key(Qt::Key_Return) << QString() << "99" << 200 << 0 << 2 << 1;
    QTest::newRow("1.5 pending") << keys("1.5") << QString() << "1.5" << 200 << 0 << 3 << 0;
    QTest::newRow("signs admitted") << keys("-+5") << QString() << "-+5" << 200 << 0 << 3 << 0;
    QTest::newRow("AltGr character refused")
        << key(Qt::Key_At, Qt::ControlModifier | Qt::AltModifier)
        << QString() << "200" << 200 << 0 << 0 << 1;
    // End first gives up the selection. Without it Backspace would delete all of 200 instead of
    // its last digit. The remaining 20 lies below 100, so 200 stays accepted.
    QTest::newRow("Backspace")
        << key(Qt::Key_End) + key(Qt::Key_Backspace) << QString() << "20" << 200 << 0 << 1 << 0;
    QTest::newRow("Delete")
        << key(Qt::Key_Home) + key(Qt::Key_Delete) << QString() << "00" << 200 << 0 << 1 << 0;
    // The second change brings back 200, which equals the accepted value and still calculates
    // once: a calculation follows each change to a valid text, not only one to a new value.
    QTest::newRow("Backspace and the same digit again")
        << key(Qt::Key_End) + key(Qt::Key_Backspace) + keys("0")
        << QString() << "200" << 200 << 1 << 2 << 0;
    // The 2 replaces a selected 2, so the text is the same before and after. That is neither a
    // change nor a calculation, in contrast to the row above, where the text passes through 20.
    QTest::newRow("a character typed over the same selected character")
        << key(Qt::Key_Home) + key(Qt::Key_Right, Qt::ShiftModifier) + keys("2")
        << QString() << "200" << 200 << 0 << 0 << 0;
    QTest::newRow("select all changes nothing")
        << selectAll << QString() << "200" << 200 << 0 << 0 << 0;
    QTest::newRow("cut")
        << key(Qt::Key_X, Qt::ControlModifier) << QString() << "" << 200 << 0 << 1 << 0;
    // One undo takes back all three typed digits together and restores 200. The changes are three
    // for typing and one for the undo; the calculations are one for 250 and one for 200.
    QTest::newRow("undo")
        << keys("250") + key(Qt::Key_Z, Qt::ControlModifier)
        << QString() << "200" << 200 << 2 << 4 << 0;
    QTest::newRow("undo and redo")
        << keys("250") + key(Qt::Key_Z, Qt::ControlModifier)
            + key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)
        << QString() << "250" << 250 << 3 << 5 << 0;
    // Pasted text is not filtered as typed text is: letters go in without a beep and merely stay
    // pending.
    QTest::newRow("paste abc") << paste << "abc" << "abc" << 200 << 0 << 1 << 0;
    // $FA is hexadecimal for 15 * 16 + 10 = 250. Accepting it moves the thumb from 200 to 250, and
    // the moved thumb writes its position into Fsb as a decimal number. That second change of the
    // text accounts for two changes and two calculations.
    QTest::newRow("paste $FA") << paste << "$FA" << "250" << 250 << 2 << 2 << 0;
    QTest::newRow("paste cut at three characters")
        << paste << "12345" << "123" << 123 << 1 << 1 << 0;
    QTest::newRow("paste into a full text")
        << key(Qt::Key_End) + paste << "4" << "200" << 200 << 0 << 0 << 0;
    QTest::newRow("paste with Shift+Insert")
        << key(Qt::Key_Insert, Qt::ShiftModifier) << "300" << "300" << 300 << 1 << 1 << 0;
    // $C8 is 12 * 16 + 8 = 200, where the thumb already stands. As the thumb does not move,
    // nothing writes the decimal number back, and the hexadecimal text stays after a single
    // calculation.
    QTest::newRow("paste $C8 where the thumb stands")
        << paste << "$C8" << "$C8" << 200 << 1 << 1 << 0;
    // The clipboard holds four UTF-16 units for three places. A plain cut after the third would
    // keep half of the emoji's surrogate pair, so the cut falls before it and leaves 12.
    QTest::newRow("paste cut before an emoji")
        << paste << QString("12") + emoji << "12" << 200 << 0 << 1 << 0;
    // One digit and the two units of the emoji make exactly three, so nothing is cut. The limit
    // counts UTF-16 units, not visible characters.
    QTest::newRow("paste of an emoji that fits")
        << paste << QString("1") + emoji << QString("1") + emoji << 200 << 0 << 1 << 0;
    // The e and its accent form one character of two units, and only one place is left after 12.
    // Keeping the bare e would change the character, so both go.
    QTest::newRow("paste cut before a combining mark")
        << paste << QString("12e") + combiningAcute << "12" << 200 << 0 << 1 << 0;
    // After Backspace the text 20 has room for one unit and the emoji needs two, so nothing is
    // inserted. The one change counted is that of Backspace.
    QTest::newRow("paste of an emoji into a text with room for one unit")
        << key(Qt::Key_End) + key(Qt::Key_Backspace) + paste << QString(emoji)
        << "20" << 200 << 0 << 1 << 0;
    QTest::newRow("undo of a paste over the selection")
        << paste + undo << "250" << "200" << 200 << 2 << 2 << 0;
    // The paste completes 1 to 123, which is accepted. Undo returns to 1, which is pending, so the
    // accepted value stays at 123 and does not go back to 200 with the text.
    QTest::newRow("undo of a paste after typing takes back the paste alone")
        << keys("1") + paste + undo << "23" << "1" << 123 << 1 << 3 << 0;
    // clang-format on
}

void InputTest::typing()
{
    QFETCH(QTestEventList, events);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, accepted);
    QFETCH(int, calculations);
    QFETCH(int, changes);
    QFETCH(int, beeps);

    // The counters start only now, after the window has been built and filled, so the expected
    // numbers are those of the simulated keys alone.
    BeepCounter beep;
    EventCounter change(Calc->Fsb->OnChange);
    // Set in every row, also to an empty text, so a paste never sees what an earlier row left on
    // the clipboard.
    QGuiApplication::clipboard()->setText(clipboard);
    events.simulate(Calc->Fsb);

    checkShows(text, accepted);
    QCOMPARE(calculationCount() - calculationsAtStart_, calculations);
    QCOMPARE(change.count, changes);
    QCOMPARE(BeepCounter::count, beeps);
    // The focus must still be in Fsb, also after Enter: had it moved on, a pending text would have
    // been repaired and the rows would test leaving instead.
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
}

void InputTest::decimalMark_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("afterLeaving");
    // clang-format off
    QTest::newRow("full stop mark, 1.5") << "." << "1.5" << "1.5" << 0 << 200;
    // The comma is refused with a beep and the 5 still goes in, leaving 15. That is an integer
    // below 100, so leaving raises it to 100, whereas 1.5 is no integer at all and gives way to
    // the last accepted 200.
    QTest::newRow("full stop mark, 1,5") << "." << "1,5" << "15" << 1 << 100;
    QTest::newRow("comma mark, 1,5") << "," << "1,5" << "1,5" << 0 << 200;
    QTest::newRow("comma mark, 1.5") << "," << "1.5" << "15" << 1 << 100;
    // clang-format on
}

void InputTest::decimalMark()
{
    QFETCH(QString, mark);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    QFETCH(int, afterLeaving);

    // Changed while the window is already running, so the test holds only as long as the edit
    // consults the global as keys arrive and keeps no copy from its start.
    DecimalMark = mark.front().unicode();
    const QStringList before = resultTexts(*Calc);
    BeepCounter beep;
    QTest::keyClicks(Calc->Fsb, typed);
    QCOMPARE(BeepCounter::count, beeps);
    // Pending either way: no number from 100 to 500.
    QCOMPARE(Calc->Fsb->text(), text);
    QCOMPARE(LastFsb, 200);
    QCOMPARE(resultTexts(*Calc), before);
    QCOMPARE(calculationCount(), calculationsAtStart_);

    // Leaving: a text with the mark reads as no integer, the digits alone as one out of range.
    QTest::keyClick(Calc->Fsb, Qt::Key_Tab);
    checkShows(QString::number(afterLeaving), afterLeaving);
}

void InputTest::composedAndDroppedText()
{
    BeepCounter beep;
    // An input method's text is typed text: the refused letter beeps, the digits go in.
    QInputMethodEvent composed;
    // The commit replaces the selected 200. Only the letter is taken out of the string; the digits
    // on both sides of it join to 35, which stays pending.
    composed.setCommitString(QStringLiteral("3a5"));
    QCoreApplication::sendEvent(Calc->Fsb, &composed);
    QCOMPARE(BeepCounter::count, 1);
    QCOMPARE(Calc->Fsb->text(), QStringLiteral("35"));
    QCOMPARE(LastFsb, 200);

    // A dropped text is not filtered but cannot make the text longer than three characters.
    QTest::keyClick(Calc->Fsb, Qt::Key_A, Qt::ControlModifier);
    // The field is emptied so that the drop has all three places; a drop is inserted into the
    // text, and what is already there takes up room.
    QTest::keyClick(Calc->Fsb, Qt::Key_Delete);
    dropText(Calc->Fsb, QStringLiteral("45678"));
    checkShows(QStringLiteral("456"), 456);
    // Still the one beep of the composed letter: the count runs through the whole test, so this
    // shows that the cut-off drop made no sound.
    QCOMPARE(BeepCounter::count, 1);
}

// Decimal digits of any script are stored as 0 to 9, whichever way they come in. Characters that
// are numbers but not decimal digits, such as a superscript or a Roman numeral, are not converted:
// they are refused when typed and kept as they are when pasted.
void InputTest::digitsOfAnyScript_data()
{
    QTest::addColumn<Entry>("way");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("beeps");

    const Entry typed = Entry::Typed;
    const Entry pasted = Entry::Pasted;
    // Each starts from an empty Fsb, 200 accepted.
    // clang-format off
    QTest::newRow("Arabic-Indic 300, typed")
        << typed << u"\u0663\u0660\u0660"_s << "300" << 300 << 0;
    QTest::newRow("Persian keyboard 250, typed")
        << typed << u"\u06F2\u06F5\u06F0"_s << "250" << 250 << 0;
    QTest::newRow("full-width 300, typed") << typed << u"\uFF13\uFF10\uFF10"_s << "300" << 300 << 0;
    QTest::newRow("Devanagari 123, typed") << typed << u"\u0967\u0968\u0969"_s << "123" << 123 << 0;
    QTest::newRow("Bengali 456, typed") << typed << u"\u09EA\u09EB\u09EC"_s << "456" << 456 << 0;
    // Each of these digits takes two UTF-16 units but is stored as one character, so all three fit
    // into the limit of three.
    QTest::newRow("bold mathematical 456, beyond 16 bits, typed")
        << typed << u"\U0001D7D2\U0001D7D3\U0001D7D4"_s << "456" << 456 << 0;
    QTest::newRow("scripts mixed, typed") << typed << u"\u0663\uFF10" "5"_s << "305" << 305 << 0;
    QTest::newRow("a fourth Arabic-Indic digit not inserted")
        << typed << u"\u0663\u0660\u0660\u0664"_s << "300" << 300 << 0;
    QTest::newRow("a sign and an Arabic-Indic digit, typed")
        << typed << u"-\u0665"_s << "-5" << 200 << 0;
    // A refused letter between the digits does not disturb the ones around it: two beeps, and 300
    // is accepted with the last digit.
    QTest::newRow("Arabic-Indic digits among letters, typed")
        << typed << u"\u0663a\u0660b\u0660"_s << "300" << 300 << 2;
    QTest::newRow("superscript two refused") << typed << u"\u00B2"_s << "" << 200 << 1;
    QTest::newRow("Roman numeral twelve refused") << typed << u"\u216B"_s << "" << 200 << 1;
    // Only digits are carried over from other scripts. This separator is not mapped to the decimal
    // mark in force, which is a full stop here.
    QTest::newRow("Arabic decimal separator refused") << typed << u"\u066B"_s << "" << 200 << 1;
    QTest::newRow("full-width letter refused") << typed << u"\uFF21"_s << "" << 200 << 1;
    QTest::newRow("Arabic-Indic 300, composed")
        << Entry::Composed << u"\u0663\u0660\u0660"_s << "300" << 300 << 0;
    QTest::newRow("full-width digits around a letter, composed")
        << Entry::Composed << u"\uFF13x\uFF15"_s << "35" << 200 << 1;
    QTest::newRow("Arabic-Indic 300, pasted")
        << pasted << u"\u0663\u0660\u0660"_s << "300" << 300 << 0;
    QTest::newRow("full-width 300, pasted")
        << pasted << u"\uFF13\uFF10\uFF10"_s << "300" << 300 << 0;
    QTest::newRow("Persian 4500, pasted, cut at three")
        << pasted << u"\u06F4\u06F5\u06F0\u06F0"_s << "450" << 450 << 0;
    // The digits are converted before the text is cut: the pasted string is six units long and
    // would lose digits if the limit were applied to it first, yet 300 arrives whole.
    QTest::newRow("bold mathematical 300, pasted")
        << pasted << u"\U0001D7D1\U0001D7CE\U0001D7CE"_s << "300" << 300 << 0;
    QTest::newRow("an Arabic-Indic digit and a letter, pasted")
        << pasted << u"\u0663a"_s << "3a" << 200 << 0;
    // The full-width letters are not digits, so they are neither converted nor read as
    // hexadecimal. The text stays pending, unlike $FA in plain letters.
    QTest::newRow("full-width hexadecimal letters stay, pasted")
        << pasted << u"$\uFF26\uFF21"_s << u"$\uFF26\uFF21"_s << 200 << 0;
    QTest::newRow("superscript two stays, pasted")
        << pasted << u"\u00B2"_s << u"\u00B2"_s << 200 << 0;
    QTest::newRow("Arabic-Indic 300, dropped")
        << Entry::Dropped << u"\u0663\u0660\u0660"_s << "300" << 300 << 0;
    QTest::newRow("Devanagari 4500, dropped, cut at three")
        << Entry::Dropped << u"\u096A\u096B\u0966\u0966"_s << "450" << 450 << 0;
    // clang-format on
}

void InputTest::digitsOfAnyScript()
{
    QFETCH(Entry, way);
    QFETCH(QString, entered);
    QFETCH(QString, text);
    QFETCH(int, accepted);
    QFETCH(int, beeps);

    // Removes the selected 200, so the entered text stands alone and a drop finds the whole length
    // free. This happens before the beep counter starts.
    QTest::keyClick(Calc->Fsb, Qt::Key_Delete);
    BeepCounter beep;
    enter(Calc->Fsb, way, entered);
    checkShows(text, accepted);
    QCOMPARE(BeepCounter::count, beeps);

    // The digits read as the edit's own: leaving keeps an accepted number.
    QTest::keyClick(Calc->Fsb, Qt::Key_Tab);
    // In the rows that stay at 200 the text is empty or pending, and leaving replaces it: 35
    // becomes 100, for instance. Only the rows with a newly accepted number can expect their text
    // to survive.
    if (accepted != 200)
        checkShows(text, accepted);
}

void InputTest::pasteThatYieldsNoText_data()
{
    // This names a kind of clipboard that the test builds, not the text to be pasted.
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QTestEventList>("selecting");
    QTest::addColumn<QTestEventList>("pasting");

    // Home and Shift+Right select only the first 2 of 200. With a partial selection, a paste that
    // wrongly removed the selected text would leave 00 and not an empty field.
    const QTestEventList selectFirst = key(Qt::Key_Home) + key(Qt::Key_Right, Qt::ShiftModifier);
    const QTestEventList shiftInsert = key(Qt::Key_Insert, Qt::ShiftModifier);
    // An owner that never answers leaves the platform with a clipboard of no forms at all.
    // clang-format off
    QTest::newRow("no answer, all selected") << "nothing" << QTestEventList() << paste;
    QTest::newRow("no answer, Shift+Insert") << "nothing" << QTestEventList() << shiftInsert;
    QTest::newRow("no answer, one digit selected") << "nothing" << selectFirst << paste;
    QTest::newRow("a picture") << "picture" << QTestEventList() << paste;
    QTest::newRow("empty text") << "empty text" << QTestEventList() << paste;
    QTest::newRow("empty text, one digit selected") << "empty text" << selectFirst << paste;
    // clang-format on
}

void InputTest::pasteThatYieldsNoText()
{
    QFETCH(QString, clipboard);
    QFETCH(QTestEventList, selecting);
    QFETCH(QTestEventList, pasting);

    // The three branches differ in what the clipboard offers: no format at all, an image without a
    // text, and a text of length zero. The clipboard takes ownership of the QMimeData object.
    if (clipboard == QLatin1String("nothing"))
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
    else if (clipboard == QLatin1String("picture"))
        QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    else
        QGuiApplication::clipboard()->setText(QString());
    selecting.simulate(Calc->Fsb);
    const QString selected = Calc->Fsb->selectedText();
    // Guards the test itself: with nothing selected, a paste that deletes the selection would
    // change nothing and go unnoticed.
    QVERIFY(!selected.isEmpty());

    BeepCounter beep;
    EventCounter change(Calc->Fsb->OnChange);
    pasting.simulate(Calc->Fsb);
    // Nothing changes: the text, the selection, the values.
    QCOMPARE(Calc->Fsb->selectedText(), selected);
    checkShows(QStringLiteral("200"), 200);
    QCOMPARE(change.count, 0);
    QCOMPARE(BeepCounter::count, 0);
    QCOMPARE(calculationCount(), calculationsAtStart_);
}

void InputTest::pasteFromTheContextMenu()
{
    // The clipboard is filled before the menu opens, because the Paste entry has to be enabled in
    // it for the test to go on.
    QGuiApplication::clipboard()->setText(QString("12") + emoji);
    const QPoint at = Calc->Fsb->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, Calc->Fsb->mapToGlobal(at));
    // sendEvent() returns only after the edit has handled the request, so the open menu can be
    // looked up at once without waiting.
    QCoreApplication::sendEvent(Calc->Fsb, &request);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *pasteAction = nullptr;
    for (QAction *action : menu->actions()) {
        // The ampersand marks the mnemonic, and the label may go on after the word, for instance
        // with a shortcut, so only its beginning is compared.
        if (action->text().startsWith(QLatin1String("&Paste")))
            pasteAction = action;
    }
    QVERIFY(pasteAction);
    QVERIFY(pasteAction->isEnabled());
    // Triggering the action runs the paste but does not close the menu as a click would, hence the
    // separate close.
    pasteAction->trigger();
    menu->close();
    // Over the selected 200, cut before the emoji as a paste with the keys is.
    checkShows(QStringLiteral("12"), 200);
}

void InputTest::droppedTextIsCutBetweenCharacters()
{
    QTest::keyClick(Calc->Fsb, Qt::Key_Delete);
    QTest::keyClick(Calc->Fsb, Qt::Key_1);
    // With 1 in the field two places are left. The 2 takes one and the emoji needs two, so the
    // drop keeps the 2 alone; 12 is pending and 200 stays accepted.
    QVERIFY(dropText(Calc->Fsb, QString("2") + emoji));
    checkShows(QStringLiteral("12"), 200);
}

// Leaving settles a pending text in one of two ways. A text that reads as no integer gives way to
// the last accepted value, and an integer out of range goes to the nearer bound: 99 to 100, 600 to
// 500. The calculations include those of typing: 250 and then 600 gives one for accepting 250 and
// one for the repair to 500.
void InputTest::leaving_data()
{
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<Leave>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("calculations");

    const struct {
        const char *name;
        QTestEventList events;
        const char *clipboard;
        const char *text;
        int accepted;
        int calculations;
    } cases[] = {
        { "empty: the last accepted value", key(Qt::Key_Delete), "", "200", 200, 1 },
        { "250 then empty: 250 again", keys("250") + selectAll + key(Qt::Key_Delete), "", "250",
            250, 2 },
        { "lone minus: the last accepted value", keys("-"), "", "200", 200, 1 },
        { "+20: the lower bound", keys("+20"), "", "100", 100, 1 },
        { "99: 100", keys("99"), "", "100", 100, 1 },
        { "501: 500", keys("501"), "", "500", 500, 1 },
        { "0: 100", keys("0"), "", "100", 100, 1 },
        { "099: 100", keys("099"), "", "100", 100, 1 },
        { "600: 500", keys("600"), "", "500", 500, 1 },
        { "-99: 100", keys("-99"), "", "100", 100, 1 },
        { "250 then 600: the bound, not the last value", keys("250") + selectAll + keys("600"), "",
            "500", 500, 2 },
        { "1.5: the last accepted value", keys("1.5"), "", "200", 200, 1 },
        { "pasted abc: the last accepted value", paste, "abc", "200", 200, 1 },
        { "accepted 250 stays", keys("250"), "", "250", 250, 1 },
        { "untouched 200 stays", QTestEventList(), "", "200", 200, 0 },
        { "hexadecimal text where the thumb stands stays", paste, "$C8", "$C8", 200, 1 },
    };
    // Each case is run with the ways of leaving that the helper supplies. The values must be
    // streamed in the order in which the columns were added, with the way third, and the C strings
    // converted to the QString type of their columns.
    addLeavingRows(cases, [](QTestData &row, const auto &c, Leave way) {
        row << c.events << QString::fromLatin1(c.clipboard) << way << QString::fromLatin1(c.text)
            << c.accepted << c.calculations;
    });
}

void InputTest::leaving()
{
    QFETCH(QTestEventList, events);
    QFETCH(QString, clipboard);
    QFETCH(Leave, way);
    QFETCH(QString, text);
    QFETCH(int, accepted);
    QFETCH(int, calculations);

    QGuiApplication::clipboard()->setText(clipboard);
    events.simulate(Calc->Fsb);
    EventCounter exits(Calc->Fsb->OnExit);

    // Names the expected target independently of leaveFsb(), whose return value is checked against
    // it. The casts give the branches of the conditional one common type.
    QWidget *next = way == Leave::Tab ? static_cast<QWidget *>(Calc->TrackBarFSB)
        : way == Leave::Backtab       ? static_cast<QWidget *>(Calc->CalcExit)
                                      : static_cast<QWidget *>(Calc->Multi);
    // Installed after the typing and before the leaving, so the first focus event it sees is the
    // one caused by leaving Fsb.
    SnapshotOn atFocusIn(next, QEvent::FocusIn);
    QCOMPARE(leaveFsb(*Calc, way), next);

    // A press on the list opens it, and the open list may hold the focus itself. For that way the
    // focus is checked at the end, after the list has closed.
    if (way != Leave::PressOnList)
        QCOMPARE(QApplication::focusWidget(), next);
    QCOMPARE(exits.count, 1);
    checkShows(text, accepted);
    QCOMPARE(calculationCount() - calculationsAtStart_, calculations);
    // All of it was done before the next control received the focus.
    QVERIFY(atFocusIn.taken.taken);
    // These compare the recorded moment with the final state. Equal counts in the last one mean
    // that no calculation was left over for after the next control had the focus.
    QCOMPARE(atFocusIn.taken.text, text);
    QCOMPARE(atFocusIn.taken.lastFsb, accepted);
    QCOMPARE(atFocusIn.taken.thumb, accepted);
    QCOMPARE(atFocusIn.taken.calculations, calculationCount());

    if (way == Leave::PressOnList) {
        // The press went on to the list, which opened.
        QVERIFY(Calc->Multi->view()->isVisible());
        // Still the item selected at the start: the press that leaves Fsb opens the list but
        // chooses nothing in it.
        QCOMPARE(Calc->Multi->ItemIndex(), 30);
        QTest::keyClick(Calc->Multi->view(), Qt::Key_Escape);
        QTRY_VERIFY(!Calc->Multi->view()->isVisible());
        QCOMPARE(QApplication::focusWidget(), Calc->Multi);
    }
}

void InputTest::stepActionsBindNoKeys()
{
    // A screen reader reads an action's key binding as mnemonic, sequence and accelerator,
    // and speaks what it finds; the stock spin box offers none. What Qt's bridge sends for an
    // action: its bindings, or else the control's accelerator.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(Calc->Fsb);
    QAccessibleActionInterface *actions = face->actionInterface();
    QVERIFY(actions);
    const QStringList names = actions->actionNames();
    // Without these two checks the loop below would also pass for an edit that offers no actions
    // at all.
    QVERIFY(names.contains(QAccessibleActionInterface::increaseAction()));
    QVERIFY(names.contains(QAccessibleActionInterface::decreaseAction()));
    for (const QString &name : names) {
        QStringList sent = actions->keyBindingsForAction(name);
        if (sent.isEmpty() && !face->text(QAccessible::Accelerator).isEmpty())
            sent << face->text(QAccessible::Accelerator);
        QVERIFY2(sent.isEmpty(), qPrintable(name + u": "_s + sent.join(u';')));
    }
}

void InputTest::pressOnTrackBarLeavesFirst()
{
    QTest::keyClicks(Calc->Fsb, "99");
    // The geometry is taken while the thumb still stands at 200, since the press has to aim at the
    // place the thumb is about to leave.
    const TrackBarGeometry atTwoHundred(Calc->TrackBarFSB);
    // Pressed on the thumb at 200, which the repair moves to 100 before the press arrives:
    // the press then lands beside the thumb and pages toward it.
    QTest::mousePress(Calc->TrackBarFSB, Qt::LeftButton, {}, atTwoHundred.handle.center());
    QCOMPARE(QApplication::focusWidget(), Calc->TrackBarFSB);
    checkShows(QStringLiteral("105"), 105);
    // One calculation for the repair from 99 to 100 and one for the page step of 5 to 105. The
    // release that follows adds none.
    QCOMPARE(calculationCount() - calculationsAtStart_, 2);
    QTest::mouseRelease(Calc->TrackBarFSB, Qt::LeftButton, {}, atTwoHundred.handle.center());
    checkShows(QStringLiteral("105"), 105);
    QCOMPARE(calculationCount() - calculationsAtStart_, 2);
}

void InputTest::pressesThatKeepTheFocus_data()
{
    // These are object names for findChild(). Calc is the window itself and not a child of it, so
    // the test picks it out by name.
    QTest::addColumn<QString>("control");
    for (const char *name : { "LabelFsb", "LabelMHz1", "ImageAMD", "ImageTarnel", "Cpu",
             "GroupBoxLeft", "GroupBoxRight", "Calc" })
        QTest::newRow(name) << name;
}

void InputTest::pressesThatKeepTheFocus()
{
    QFETCH(QString, control);
    QWidget *pressed
        = control == QLatin1String("Calc") ? Calc : Calc->findChild<QWidget *>(control);
    QVERIFY(pressed);
    // A pending 99 makes leaving visible: had the press taken the focus, the text would now be 100
    // and a calculation would have run.
    QTest::keyClicks(Calc->Fsb, "99");
    EventCounter exits(Calc->Fsb->OnExit);
    // A corner of a group box is its frame, not a control inside it.
    QTest::mouseClick(pressed, Qt::LeftButton, {}, QPoint(1, pressed->height() - 2));
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(exits.count, 0);
    checkShows(QStringLiteral("99"), 200);
    QCOMPARE(calculationCount(), calculationsAtStart_);
}

void InputTest::exitButtonRepairsBeforeClosing()
{
    QTest::keyClicks(Calc->Fsb, "99");
    // Watches the close event itself. What the window holds after the click could not tell whether
    // 99 was repaired before the closing began or in the course of it.
    SnapshotOn atClose(Calc, QEvent::Close);
    QTest::mouseClick(Calc->CalcExit, Qt::LeftButton);
    QVERIFY(!Calc->isVisible());
    QVERIFY(atClose.taken.taken);
    QCOMPARE(atClose.taken.text, QStringLiteral("100"));
    QCOMPARE(atClose.taken.lastFsb, 100);
    QCOMPARE(atClose.taken.thumb, 100);
    QCOMPARE(atClose.taken.calculations, calculationsAtStart_ + 1);
    QCOMPARE(resultTexts(*Calc), modelTexts(*Calc, 100));
}

void InputTest::switchingApplicationsIsNotLeaving()
{
    QTest::keyClicks(Calc->Fsb, "99");
    EventCounter exits(Calc->Fsb->OnExit);

    // A second top-level window stands in for another program. Activating it takes the focus from
    // Fsb through a change of the active window, which must not count as an exit: the pending 99
    // has to survive both ways.
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("another application"));
    elsewhere.setGeometry(40, 40, 120, 80);
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(!Calc->isActiveWindow());

    Calc->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Calc));
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(exits.count, 0);
    checkShows(QStringLiteral("99"), 200);
    // Coming back does not select the text: the next digit goes in at the caret.
    QCOMPARE(Calc->Fsb->selectedText(), QString());
    QCOMPARE(calculationCount(), calculationsAtStart_);
}

void InputTest::contextMenuIsNotLeaving()
{
    QTest::keyClicks(Calc->Fsb, "99");
    EventCounter exits(Calc->Fsb->OnExit);
    const QPoint at = Calc->Fsb->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, Calc->Fsb->mapToGlobal(at));
    QCoreApplication::sendEvent(Calc->Fsb, &request);
    // The popup holds the input now, although the user is still working on Fsb. No exit may be
    // reported either while it opens or when it closes and hands the focus back.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    QCOMPARE(exits.count, 0);
    QCOMPARE(Calc->Fsb->text(), QStringLiteral("99"));

    QApplication::activePopupWidget()->close();
    QTRY_COMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(exits.count, 0);
    checkShows(QStringLiteral("99"), 200);
    QCOMPARE(calculationCount(), calculationsAtStart_);
}

// A step reads the pending text, adds or subtracts one and then limits the result to 100 to 500:
// 501 up is 502 and becomes 500, -5 up is -4 and becomes 100. A text that reads as no integer
// counts as 100, so up gives 101, while down gives 99 and is limited to 100. At a bound the text
// does not change and nothing is calculated.
void InputTest::stepping_data()
{
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("calculations");

    const struct {
        const char *name;
        QTestEventList events;
        int direction;
        const char *text;
        int accepted;
        int calculations;
    } cases[] = {
        { "up from 200", QTestEventList(), 1, "201", 201, 1 },
        { "down from 200", QTestEventList(), -1, "199", 199, 1 },
        { "up on empty", key(Qt::Key_Delete), 1, "101", 101, 1 },
        { "down on empty", key(Qt::Key_Delete), -1, "100", 100, 1 },
        { "up from 99", keys("99"), 1, "100", 100, 1 },
        { "down from 99", keys("99"), -1, "100", 100, 1 },
        { "up from 501", keys("501"), 1, "500", 500, 1 },
        { "down from 501", keys("501"), -1, "500", 500, 1 },
        { "up at 500", keys("500"), 1, "500", 500, 0 },
        { "down at 100", keys("100"), -1, "100", 100, 0 },
        { "up on a lone sign", keys("-"), 1, "101", 101, 1 },
        { "up from -5", keys("-5"), 1, "100", 100, 1 },
        { "up on 1.5", keys("1.5"), 1, "101", 101, 1 },
    };
    for (const auto &c : cases) {
        // Each case gives two rows, one with the key and one with the button, and both share the
        // same expected values.
        for (const bool button : { false, true }) {
            const Step step = c.direction > 0 ? (button ? Step::UpButton : Step::UpKey)
                                              : (button ? Step::DownButton : Step::DownKey);
            QTest::addRow("%s, %s", c.name, button ? "button" : "key")
                << c.events << step << QString::fromLatin1(c.text) << c.accepted << c.calculations;
        }
    }
}

void InputTest::stepping()
{
    QFETCH(QTestEventList, events);
    QFETCH(Step, step);
    QFETCH(QString, text);
    QFETCH(int, accepted);
    QFETCH(int, calculations);

    events.simulate(Calc->Fsb);
    // Counted after the preparation, since typing 500 or 100 is accepted and calculates on its
    // own; only the step is measured.
    const int before = calculationCount();
    EventCounter exits(Calc->Fsb->OnExit);
    switch (step) {
    case Step::UpKey:
        QTest::keyClick(Calc->Fsb, Qt::Key_Up);
        break;
    case Step::DownKey:
        QTest::keyClick(Calc->Fsb, Qt::Key_Down);
        break;
    case Step::UpButton:
        // A click steps once, on its release: the press alone does not step, and the repeats of a
        // held button begin far later than a simulated click ends.
        QTest::mouseClick(Calc->Fsb->UpButton(), Qt::LeftButton);
        break;
    case Step::DownButton:
        QTest::mouseClick(Calc->Fsb->DownButton(), Qt::LeftButton);
        break;
    }
    checkShows(text, accepted);
    QCOMPARE(calculationCount() - before, calculations);
    // Stepping is no leaving.
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(exits.count, 0);
}

void InputTest::heldKeySteps()
{
    // The press and each repetition of the held key step once.
    for (const bool repeated : { false, true, true }) {
        // The last argument marks the event as an automatic repetition. One press and two
        // repetitions lead from 200 to 203 with three calculations, and the single release at the
        // end adds nothing.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), repeated);
        QCoreApplication::sendEvent(Calc->Fsb, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(Calc->Fsb, &release);
    checkShows(QStringLiteral("203"), 203);
    QCOMPARE(calculationCount() - calculationsAtStart_, 3);
}

void InputTest::spinButtonBringsTheFocus_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("track bar") << "TrackBarFSB";
    QTest::newRow("list") << "LDT";
    QTest::newRow("Exit button") << "CalcExit";
}

void InputTest::spinButtonBringsTheFocus()
{
    QFETCH(QString, from);
    auto *other = Calc->findChild<QWidget *>(from);
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), other);

    // The press already brings the focus and selects the text, as coming in by keyboard does,
    // while the value is still 200. The step to 199 follows with the release, so the two effects
    // are checked apart.
    QTest::mousePress(Calc->Fsb->DownButton(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(Calc->Fsb->selectedText(), QStringLiteral("200"));
    QTest::mouseRelease(Calc->Fsb->DownButton(), Qt::LeftButton);
    checkShows(QStringLiteral("199"), 199);
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);

    // A press into the text itself places the caret and selects nothing.
    other->setFocus(Qt::TabFocusReason);
    // The point lies close to the left edge, inside the text and away from the arrow buttons.
    QTest::mouseClick(Calc->Fsb, Qt::LeftButton, {}, QPoint(4, Calc->Fsb->height() / 2));
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(Calc->Fsb->selectedText(), QString());
}

void InputTest::heldSpinButtonRepeats()
{
    SpinButton *up = Calc->Fsb->UpButton();
    // Steps are counted through the calculations, one for each step. This holds only while the
    // value stays clear of the bounds, where a step calculates nothing; from 200 upward there is
    // room for 300 steps.
    const auto steps = [this] { return calculationCount() - calculationsAtStart_; };

    QElapsedTimer held;
    // Started before the press, so the measured time can only be longer than the real hold, and a
    // lower bound on it does not fail by chance.
    held.start();
    QTest::mousePress(up, Qt::LeftButton);
    // The press itself does not step.
    QCOMPARE(steps(), 0);
    QCOMPARE(Calc->Fsb->text(), QStringLiteral("200"));

    // The first repeat comes 400 ms after the press, the next ones every 100 ms; only a lower
    // bound holds on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(steps() >= 1, 30000);
    QVERIFY2(held.elapsed() >= 400, qPrintable(QString::number(held.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(steps() >= 4, 30000);
    // The fourth step cannot come before the first delay and three intervals have passed: 400 + 3
    // * 100 = 700 ms.
    QVERIFY2(held.elapsed() >= 400 + 3 * 100, qPrintable(QString::number(held.elapsed())));

    const int beforeRelease = steps();
    QTest::mouseRelease(up, Qt::LeftButton);
    // The release over the button adds one step, and the repeats end.
    QCOMPARE(steps(), beforeRelease + 1);
    checkShows(QString::number(200 + steps()), 200 + steps());
    // Several intervals long, so a timer still running after the release would show up as further
    // steps.
    QTest::qWait(3 * SpinButton::RepeatInterval);
    QCOMPARE(steps(), beforeRelease + 1);
}

void InputTest::heldSpinButtonPausesOffIt()
{
    SpinButton *down = Calc->Fsb->DownButton();
    const auto steps = [this] { return calculationCount() - calculationsAtStart_; };
    // A point 30 pixels below the lower edge of the button, level with its middle.
    const QPoint off(down->width() / 2, down->height() + 30);

    QTest::mousePress(down, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(steps() >= 2, 30000);
    QTest::mouseMove(down, off);
    const int whenOff = steps();
    // The first delay is longer than the interval between repeats, so a repeat that ran on with
    // the pointer off the button would be noticed in this time.
    QTest::qWait(SpinButton::FirstRepeatDelay);
    QCOMPARE(steps(), whenOff);

    // Back on the button the steps go on.
    QTest::mouseMove(down, down->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(steps() > whenOff, 30000);

    QTest::mouseMove(down, off);
    const int releasedOff = steps();
    // A release off the button adds no step, while one over it does. After three steps down, for
    // instance, the text must stay at 197.
    QTest::mouseRelease(down, Qt::LeftButton, {}, off);
    QTest::qWait(SpinButton::FirstRepeatDelay);
    QCOMPARE(steps(), releasedOff);
    checkShows(QString::number(200 - releasedOff), 200 - releasedOff);
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
}

void InputTest::trackBarDrag()
{
    TTrackBar *bar = Calc->TrackBarFSB;
    const TrackBarGeometry start(bar);
    QVERIFY(start.handle.width() > 0);
    // The thumb's left edge for 300: the first pixel at which a drag gives 300.
    int target = start.handle.x();
    // Moves a trial left edge to the right, pixel by pixel, until it stands for 300. The end of
    // the groove stops the search if 300 is never reached, and the comparison after the loop then
    // fails.
    while (start.positionAt(target) < 300 && target < start.groove.right())
        ++target;
    QCOMPARE(start.positionAt(target), 300);

    // The thumb is gripped at its middle, and this offset is added to every pointer position
    // below, so that x remains the left edge of the thumb, which is what positionAt() takes.
    const int grip = start.handle.width() / 2;
    const QPoint pressedAt(start.handle.x() + grip, start.handle.center().y());
    QTest::mousePress(bar, Qt::LeftButton, {}, pressedAt);
    QCOMPARE(QApplication::focusWidget(), bar);
    int calculations = calculationCount();
    int shown = bar->Position();
    for (int x = start.handle.x(); x <= target; ++x) {
        QTest::mouseMove(bar, QPoint(x + grip, pressedAt.y()));
        const int position = start.positionAt(x);
        // Neighbouring pixels can stand for the same position. A calculation is expected only
        // where the position differs from the one before, and the first move, which stays in
        // place, adds none.
        if (position != shown)
            ++calculations;
        shown = position;
        // Fsb shows each position passed, and the results follow it.
        checkShows(QString::number(position), position);
        QCOMPARE(calculationCount(), calculations);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(target + grip, pressedAt.y()));
    checkShows(QStringLiteral("300"), 300);
    QCOMPARE(calculationCount(), calculations);
}

// The arrow keys move by 1 and the page keys by 5, up and right raising the value. The column
// before brings the thumb to a bound first, from where the key under test cannot move it.
void InputTest::trackBarKeys_data()
{
    QTest::addColumn<QTestEventList>("before");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("calculations");

    // clang-format off
    QTest::newRow("Page Up") << QTestEventList() << Qt::Key_PageUp << 205 << 1;
    QTest::newRow("Page Down") << QTestEventList() << Qt::Key_PageDown << 195 << 1;
    QTest::newRow("Up") << QTestEventList() << Qt::Key_Up << 201 << 1;
    QTest::newRow("Right") << QTestEventList() << Qt::Key_Right << 201 << 1;
    QTest::newRow("Down") << QTestEventList() << Qt::Key_Down << 199 << 1;
    QTest::newRow("Left") << QTestEventList() << Qt::Key_Left << 199 << 1;
    QTest::newRow("Home") << QTestEventList() << Qt::Key_Home << 100 << 1;
    QTest::newRow("End") << QTestEventList() << Qt::Key_End << 500 << 1;
    QTest::newRow("Up at the end") << key(Qt::Key_End) << Qt::Key_Up << 500 << 0;
    QTest::newRow("Page Down at the start") << key(Qt::Key_Home) << Qt::Key_PageDown << 100 << 0;
    // clang-format on
}

void InputTest::trackBarKeys()
{
    QFETCH(QTestEventList, before);
    // This local variable hides the helper key() for the rest of the function.
    QFETCH(Qt::Key, key);
    QFETCH(int, position);
    QFETCH(int, calculations);

    QTest::keyClick(Calc->Fsb, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Calc->TrackBarFSB);
    before.simulate(Calc->TrackBarFSB);
    // Read after the preparing key, which moves the thumb and calculates itself.
    const int start = calculationCount();
    EventCounter notifications(Calc->TrackBarFSB->OnChange);
    QTest::keyClick(Calc->TrackBarFSB, key);
    // Every key is one notification, also where the thumb cannot move.
    QCOMPARE(notifications.count, 1);
    checkShows(QString::number(position), position);
    QCOMPARE(calculationCount() - start, calculations);
}

void InputTest::trackBarPressBesideTheThumb_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("onTicks");
    QTest::addColumn<int>("position");
    QTest::newRow("right of the thumb") << true << false << 205;
    QTest::newRow("left of the thumb") << false << false << 195;
    QTest::newRow("among the ticks, right") << true << true << 205;
    QTest::newRow("among the ticks, left") << false << true << 195;
}

void InputTest::trackBarPressBesideTheThumb()
{
    QFETCH(bool, right);
    QFETCH(bool, onTicks);
    QFETCH(int, position);

    TTrackBar *bar = Calc->TrackBarFSB;
    const TrackBarGeometry geometry(bar);
    // Two pixels inside either end of the groove, far from the thumb at 200. The check of the
    // handle below makes sure that the press is no grip of the thumb, which would drag instead of
    // paging.
    const int x = right ? geometry.groove.right() - 2 : geometry.groove.x() + 2;
    const int y = onTicks ? bar->height() - 2 : geometry.groove.center().y();
    QVERIFY(!geometry.handle.contains(x, y));

    EventCounter notifications(bar->OnChange);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(x, y));
    QCOMPARE(QApplication::focusWidget(), bar);
    checkShows(QString::number(position), position);
    QCOMPARE(calculationCount() - calculationsAtStart_, 1);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x, y));
    // The end of the press is a notification of its own, which changes nothing.
    QCOMPARE(notifications.count, 2);
    checkShows(QString::number(position), position);
    QCOMPARE(calculationCount() - calculationsAtStart_, 1);
}

void InputTest::trackBarHeldPressPagesToThePointer()
{
    TTrackBar *bar = Calc->TrackBarFSB;
    const TrackBarGeometry geometry(bar);
    // A quarter of the span short of the right end: many page steps away from 200, and not at the
    // bound, where paging would end for another reason than the pointer.
    const QPoint at(geometry.groove.right() - geometry.span / 4, geometry.groove.center().y());
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    QCOMPARE(bar->Position(), 205);
    // Repeated page steps until the thumb stands centred under the pointer; then no more.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(TrackBarGeometry(bar).handle.center().x() - at.x()) <= 1, 30000);
    const int reached = bar->Position();
    QTest::qWait(300);
    QCOMPARE(bar->Position(), reached);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    checkShows(QString::number(reached), reached);
}

void InputTest::trackBarWheelAtABound_data()
{
    QTest::addColumn<QString>("bound");
    QTest::addColumn<int>("notches");
    QTest::addColumn<bool>("moves");
    QTest::newRow("at 500, past the top") << "500" << 1 << false;
    QTest::newRow("at 100, past the bottom") << "100" << -1 << false;
    QTest::newRow("at 500, back into the range") << "500" << -1 << true;
}

// The wheel reaches the track bar while Fsb keeps the focus and a pending text. Only a wheel
// that moves the thumb replaces that text; one that would take it past its bound leaves it.
void InputTest::trackBarWheelAtABound()
{
    QFETCH(QString, bound);
    QFETCH(int, notches);
    QFETCH(bool, moves);
    TTrackBar *bar = Calc->TrackBarFSB;
    // Typing the bound is accepted and takes the thumb there without the focus leaving Fsb. The 7
    // typed next over the selection is pending, so a text rewritten by the wheel can be told from
    // one left alone.
    QTest::keyClicks(Calc->Fsb, bound);
    checkShows(bound, bound.toInt());
    QTest::keyClick(Calc->Fsb, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Calc->Fsb, "7");
    QCOMPARE(Calc->Fsb->text(), QStringLiteral("7"));
    const QStringList results = resultTexts(*Calc);
    const int calculations = calculationCount();
    EventCounter change(bar->OnChange);

    turnWheel(bar, notches);

    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    if (moves) {
        // How far a notch goes is left open; it is enough that the thumb moved and that the text,
        // the accepted value and the results followed it with one calculation.
        QVERIFY(bar->Position() != bound.toInt());
        checkShows(QString::number(bar->Position()), bar->Position());
        QCOMPARE(calculationCount() - calculations, 1);
    } else {
        QCOMPARE(Calc->Fsb->text(), QStringLiteral("7"));
        QCOMPARE(LastFsb, bound.toInt());
        QCOMPARE(bar->Position(), bound.toInt());
        QCOMPARE(change.count, 0);
        QCOMPARE(calculationCount(), calculations);
        QCOMPARE(resultTexts(*Calc), results);
    }
}

// The column changes stands for both the change notifications and the calculations, as each real
// change of the selection causes one of each. A key that leaves the index where it is, such as Up
// at the first item, causes neither. The page keys move a closed list by one item, like the
// arrows.
void InputTest::lists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<int>("notches");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("changes");

    // Multi starts at 30 ("10"), MaxMem and LDT at their first items.
    // clang-format off
    QTest::newRow("Multi, Down") << "Multi" << key(Qt::Key_Down) << 0 << 31 << 1;
    QTest::newRow("Multi, Up") << "Multi" << key(Qt::Key_Up) << 0 << 29 << 1;
    QTest::newRow("Multi, Right") << "Multi" << key(Qt::Key_Right) << 0 << 31 << 1;
    QTest::newRow("Multi, Left") << "Multi" << key(Qt::Key_Left) << 0 << 29 << 1;
    QTest::newRow("Multi, Home") << "Multi" << key(Qt::Key_Home) << 0 << 0 << 1;
    QTest::newRow("Multi, End") << "Multi" << key(Qt::Key_End) << 0 << 42 << 1;
    QTest::newRow("Multi, Page Down") << "Multi" << key(Qt::Key_PageDown) << 0 << 31 << 1;
    QTest::newRow("Multi, Page Up") << "Multi" << key(Qt::Key_PageUp) << 0 << 29 << 1;
    QTest::newRow("Multi, Down three times")
        << "Multi" << key(Qt::Key_Down) + key(Qt::Key_Down) + key(Qt::Key_Down) << 0 << 33 << 3;
    QTest::newRow("Multi, wheel toward the user") << "Multi" << QTestEventList() << -1 << 31 << 1;
    QTest::newRow("Multi, wheel away") << "Multi" << QTestEventList() << 1 << 29 << 1;
    QTest::newRow("Multi, Ctrl+1 types nothing")
        << "Multi" << key(Qt::Key_1, Qt::ControlModifier) << 0 << 30 << 0;
    QTest::newRow("Multi, Alt+Right does nothing")
        << "Multi" << key(Qt::Key_Right, Qt::AltModifier) << 0 << 30 << 0;
    QTest::newRow("MaxMem, Down") << "MaxMem" << key(Qt::Key_Down) << 0 << 1 << 1;
    QTest::newRow("MaxMem, Up at the first item") << "MaxMem" << key(Qt::Key_Up) << 0 << 0 << 0;
    QTest::newRow("MaxMem, Home at the first item")
        << "MaxMem" << key(Qt::Key_Home) << 0 << 0 << 0;
    QTest::newRow("MaxMem, End") << "MaxMem" << key(Qt::Key_End) << 0 << 7 << 1;
    QTest::newRow("LDT, Down") << "LDT" << key(Qt::Key_Down) << 0 << 1 << 1;
    QTest::newRow("LDT, End then Down at the last item")
        << "LDT" << key(Qt::Key_End) + key(Qt::Key_Down) << 0 << 7 << 1;
    // Moving through the opened list changes nothing yet; the choice is made by Enter, which makes
    // one change. In the next row Escape drops the same move, and the index and the count stay at
    // 0.
    QTest::newRow("LDT, opened with Alt+Down, Down, Enter")
        << "LDT"
        << key(Qt::Key_Down, Qt::AltModifier) + key(Qt::Key_Down) + key(Qt::Key_Return) << 0 << 1
        << 1;
    QTest::newRow("LDT, opened with F4, Escape")
        << "LDT" << key(Qt::Key_F4) + key(Qt::Key_Down) + key(Qt::Key_Escape) << 0 << 0 << 0;
    // clang-format on
}

void InputTest::lists()
{
    QFETCH(QString, list);
    QFETCH(QTestEventList, events);
    QFETCH(int, notches);
    QFETCH(int, index);
    QFETCH(int, changes);

    auto *box = Calc->findChild<TComboBox *>(list);
    QVERIFY(box);
    EventCounter change(box->OnChange);
    // The wheel rows skip this part, so the list is turned while Fsb keeps the focus.
    if (!events.isEmpty()) {
        box->setFocus(Qt::TabFocusReason);
        // The keys go where the user's keyboard goes: the opened list while it is open.
        for (QTestEvent *event : events) {
            // The target is asked for anew for each key, since Alt+Down or F4 moves the focus into
            // the opened list. The event is cloned because a QTestEventList deletes the events it
            // holds, and the fetched list still owns this one.
            QTestEventList one;
            one += event->clone();
            one.simulate(QApplication::focusWidget());
        }
        QTRY_VERIFY(!box->view()->isVisible());
    }
    if (notches != 0)
        turnWheel(box, notches);

    QCOMPARE(box->ItemIndex(), index);
    QCOMPARE(change.count, changes);
    QCOMPARE(calculationCount() - calculationsAtStart_, changes);
    QCOMPARE(resultTexts(*Calc), modelTexts(*Calc, 200));
}

void InputTest::listSelectionWithTheMouse_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("index");
    QTest::newRow("Multi, three items above") << "Multi" << 27;
    QTest::newRow("Multi, the item above") << "Multi" << 29;
    QTest::newRow("MaxMem, the last item") << "MaxMem" << 7;
    QTest::newRow("LDT, the second item") << "LDT" << 1;
}

void InputTest::listSelectionWithTheMouse()
{
    QFETCH(QString, list);
    QFETCH(int, index);

    auto *box = Calc->findChild<TComboBox *>(list);
    EventCounter change(box->OnChange);
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->isVisible());
    // The opened list lays its items out and scrolls in posted events.
    QCoreApplication::processEvents();
    const QRect item = view->visualRect(view->model()->index(index, 0));
    // The item has to be in sight without scrolling, or the click would land on another item or on
    // none. This limits which rows the table can use.
    QVERIFY(view->viewport()->rect().contains(item));
    hover(view->viewport(), item.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(QApplication::focusWidget(), box);

    QCOMPARE(box->ItemIndex(), index);
    // One change for the whole course: opening the list and moving the pointer over its items do
    // not count as choosing.
    QCOMPARE(change.count, 1);
    QCOMPARE(calculationCount() - calculationsAtStart_, 1);
    QCOMPARE(resultTexts(*Calc), modelTexts(*Calc, 200));
}

void InputTest::listOpensWithEightItems_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("scrolls");
    // Multi has 43 items, its last index being 42, and needs a scroll bar. The other two end at
    // index 7, so their eight items fit exactly.
    QTest::newRow("Multi") << "Multi" << true;
    QTest::newRow("MaxMem") << "MaxMem" << false;
    QTest::newRow("LDT") << "LDT" << false;
}

void InputTest::listOpensWithEightItems()
{
    QFETCH(QString, list);
    QFETCH(bool, scrolls);

    auto *box = Calc->findChild<TComboBox *>(list);
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->isVisible());
    QCoreApplication::processEvents();
    int shown = 0;
    // Counts only the rows whose rectangle lies wholly inside the viewport; an item cut off at the
    // edge does not count towards the eight.
    for (int row = 0; row < box->count(); ++row)
        if (view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))))
            ++shown;
    QCOMPARE(shown, 8);
    // The selected item is among them, and the list opens below the control.
    QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
    QCOMPARE(view->currentIndex().row(), box->ItemIndex());
    QVERIFY(
        view->mapToGlobal(QPoint(0, 0)).y() >= box->mapToGlobal(QPoint(0, box->height())).y() - 1);
    QCOMPARE(view->verticalScrollBar()->maximum() > 0, scrolls);
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
}

// The characters typed so far form a prefix, and the first item from the top that begins with it
// is selected. 1 selects 19.5, and 10 then selects 10.5, which stands before 10. Changes counts
// only the keys that move the selection.
void InputTest::typeAhead_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<KeyStamp>("stamp");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("changes");

    const KeyStamp typed = KeyStamp::AsTyped;
    // clang-format off
    QTest::newRow("Multi, 1 and 0 within the interval")
        << "Multi" << QByteArray("10") << QList<int> { 0, 100 } << typed
        << QStringList { "19.5", "10.5" } << 2;
    // This row and the next fix the edge of the interval: a key 499 after the one before extends
    // the prefix to 21, and a key 500 after it starts a new prefix, 1.
    QTest::newRow("Multi, 2 and 1 within the interval")
        << "Multi" << QByteArray("21") << QList<int> { 0, 499 } << typed
        << QStringList { "25", "21.5" } << 2;
    QTest::newRow("Multi, 2 and 1 after a pause: a new prefix")
        << "Multi" << QByteArray("21") << QList<int> { 0, 500 } << typed
        << QStringList { "25", "19.5" } << 2;
    QTest::newRow("Multi, 1 and 0 after a pause: no item begins with 0")
        << "Multi" << QByteArray("10") << QList<int> { 0, 600 } << typed
        << QStringList { "19.5", "19.5" } << 1;
    // Keys whose events carry no usable time must be grouped just like stamped ones: after the
    // pause the 9 stands alone and selects 9.5 instead of extending the prefix to 19.
    QTest::newRow("Multi, 1 and 9 after a pause, keys stamped 0")
        << "Multi" << QByteArray("19") << QList<int> { 0, 3000 } << KeyStamp::Zero
        << QStringList { "19.5", "9.5" } << 2;
    QTest::newRow("Multi, 1 and 5 within the interval, keys stamped 0")
        << "Multi" << QByteArray("15") << QList<int> { 0, 200 } << KeyStamp::Zero
        << QStringList { "19.5", "15.5" } << 2;
    QTest::newRow("Multi, 1 5, a pause, 1 5 again, keys stamped 0")
        << "Multi" << QByteArray("1515") << QList<int> { 0, 200, 3200, 3300 } << KeyStamp::Zero
        << QStringList { "19.5", "15.5", "19.5", "15.5" } << 4;
    QTest::newRow("MaxMem, 1 4") << "MaxMem" << QByteArray("14") << QList<int> { 0, 100 } << typed
                                 << QStringList { "180", "140" } << 2;
    QTest::newRow("MaxMem, 1, a pause, 2, keys stamped 0")
        << "MaxMem" << QByteArray("12") << QList<int> { 0, 800 } << KeyStamp::Zero
        << QStringList { "180", "200" } << 2;
    QTest::newRow("MaxMem, 2: already selected")
        << "MaxMem" << QByteArray("2") << QList<int> { 0 } << typed << QStringList { "200" } << 0;
    // The point keeps 2.5 selected, as it still begins with the prefix, so three keys make only
    // two changes.
    QTest::newRow("LDT, 2 . 0") << "LDT" << QByteArray("2.0") << QList<int> { 0, 100, 200 }
                                << typed << QStringList { "2.5", "2.5", "2.0" } << 2;
    QTest::newRow("LDT, a letter selects nothing")
        << "LDT" << QByteArray("q") << QList<int> { 0 } << typed << QStringList { "5.0" } << 0;
    // clang-format on
}

void InputTest::typeAhead()
{
    QFETCH(QString, list);
    QFETCH(QByteArray, typed);
    QFETCH(QList<int>, times);
    QFETCH(KeyStamp, stamp);
    QFETCH(QStringList, selected);
    QFETCH(int, changes);

    auto *box = Calc->findChild<TComboBox *>(list);
    box->setFocus(Qt::TabFocusReason);
    EventCounter change(box->OnChange);
    // The times in the table start at 0; the base keeps the first key of an as-typed row from
    // carrying the stamp 0, which the other kind of row uses on purpose.
    const quint64 base = 1000000;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        // The strings of typed keys, the times and the expected selections are walked by one
        // index, so a row needs one time and one expected text for each key.
        typeAt(box, typed[i], base + quint64(times[i]), stamp);
        QCOMPARE(box->currentText(), selected[i]);
        QCOMPARE(resultTexts(*Calc), modelTexts(*Calc, 200));
    }
    QCOMPARE(change.count, changes);
    QCOMPARE(calculationCount() - calculationsAtStart_, changes);
}

void InputTest::typingOneThenZeroInMulti()
{
    // Two Tabs lead from Fsb over the track bar to Multi. Fsb still holds its untouched 200, so
    // leaving it calculates nothing and both calculations at the end belong to the two digits.
    QTest::keyClick(Calc->Fsb, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Calc->Multi);
    // 0 follows 1 within the keyboard input interval, as a user types quickly: one prefix.
    typeAt(Calc->Multi, '1', 1000000);
    QCOMPARE(Calc->Multi->currentText(), QStringLiteral("19.5"));
    QCOMPARE(resultTexts(*Calc), modelTexts(*Calc, 200));
    typeAt(Calc->Multi, '0', 1000150);
    QCOMPARE(Calc->Multi->currentText(), QStringLiteral("10.5"));
    QCOMPARE(resultTexts(*Calc), modelTexts(*Calc, 200));
    QCOMPARE(calculationCount() - calculationsAtStart_, 2);
}

// The clock is what a recalculation uses while the text is pending. An integer counts as it
// stands, even out of range, so 501 or -5 is not limited; an empty or unreadable text counts as
// 100.
void InputTest::listChangeWhileFsbKeepsAPendingText_data()
{
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<int>("clock");
    QTest::newRow("99") << keys("99") << 99;
    QTest::newRow("501") << keys("501") << 501;
    QTest::newRow("-5") << keys("-5") << -5;
    QTest::newRow("empty") << key(Qt::Key_Delete) << 100;
    QTest::newRow("lone sign") << keys("+") << 100;
    QTest::newRow("decimal mark") << keys("1.5") << 100;
}

void InputTest::listChangeWhileFsbKeepsAPendingText()
{
    QFETCH(QTestEventList, events);
    QFETCH(int, clock);

    events.simulate(Calc->Fsb);
    const QString pending = Calc->Fsb->text();
    // The wheel changes a list under the pointer without taking the focus from Fsb.
    turnWheel(Calc->MaxMem, -1);
    QCOMPARE(Calc->MaxMem->ItemIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(calculationCount() - calculationsAtStart_, 1);
    // checkShows() does not fit here, as it expects the results at the accepted value: the results
    // follow the pending text, for instance 99, while LastFsb and the thumb stay at 200.
    QCOMPARE(resultTexts(*Calc), modelTexts(*Calc, clock));
    QCOMPARE(Calc->Fsb->text(), pending);
    QCOMPARE(LastFsb, 200);
    QCOMPARE(Calc->TrackBarFSB->Position(), 200);
}

ZENTROVA_WINDOW_TEST_MAIN(InputTest)

#include "tst_input.moc"

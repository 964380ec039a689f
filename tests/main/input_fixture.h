#pragma once

#include "main/calc.h"
#include "model/clock.h"
#include "model/text.h"
#include "tests/main/calc_fixture.h"
#include "tests/toolkit/track_bar_geometry.h"
#include "toolkit/beep.h"
#include "toolkit/tcombobox.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTestEventList>
#include <QWheelEvent>
#include <QWindow>
#include <chrono>

// Key sequences as a table's column takes them.
inline QTestEventList keys(const char *typed)
{
    QTestEventList events;
    events.addKeyClicks(QString::fromLatin1(typed));
    return events;
}

// The list owns its events, so the second list's are copied.
inline QTestEventList operator+(QTestEventList a, const QTestEventList &b)
{
    for (const QTestEvent *event : b)
        a.append(event->clone());
    return a;
}

inline QTestEventList key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTestEventList events;
    events.addKeyClick(k, modifiers);
    return events;
}

inline const QTestEventList paste = key(Qt::Key_V, Qt::ControlModifier);
inline const QTestEventList selectAll = key(Qt::Key_A, Qt::ControlModifier);

// The four result texts the model gives for a reference clock and the three list indices.
inline QStringList modelTexts(std::int32_t clock, int multi, int memory, int link)
{
    ClockInputs inputs;
    inputs.referenceClock = clock;
    inputs.multiplierIndex = multi;
    inputs.memoryIndex = memory;
    inputs.hyperTransportIndex = link;
    const ClockResults results = CalculateClocks(inputs);
    return { QString::fromStdString(FormatClockText(results.cpuClock)),
        QString::fromStdString(FormatDividerText(results.memoryDivider)),
        QString::fromStdString(FormatClockText(results.memoryClock)),
        QString::fromStdString(FormatClockText(results.hyperTransportClock)) };
}

// The texts for what the window's lists hold now and the given reference clock.
inline QStringList modelTexts(const TCalc &form, std::int32_t clock)
{
    return modelTexts(
        clock, form.Multi->ItemIndex(), form.MaxMem->ItemIndex(), form.LDT->ItemIndex());
}

// Counts the beeps of refused keystrokes instead of sounding them.
class BeepCounter {
public:
    BeepCounter()
        : previous_(MessageBeepSound)
    {
        count = 0;
        MessageBeepSound = [] { ++count; };
    }
    ~BeepCounter() { MessageBeepSound = previous_; }
    BeepCounter(const BeepCounter &) = delete;
    BeepCounter &operator=(const BeepCounter &) = delete;

    static inline int count = 0;

private:
    void (*previous_)();
};

// Counts how often an event of a control is raised, and still runs its handler.
class EventCounter {
public:
    explicit EventCounter(TNotifyEvent &event)
        : event_(event)
        , handler_(event)
    {
        event_ = [this](TObject *sender) {
            ++count;
            if (handler_)
                handler_(sender);
        };
    }
    ~EventCounter() { event_ = handler_; }
    EventCounter(const EventCounter &) = delete;
    EventCounter &operator=(const EventCounter &) = delete;

    int count = 0;

private:
    TNotifyEvent &event_;
    TNotifyEvent handler_;
};

// The ways the user leaves Fsb for another control.
enum class Leave { Tab, Backtab, PressOnList };

// Leaves Fsb the given way; the control that then has the focus.
inline QWidget *leaveFsb(const TCalc &form, Leave way)
{
    switch (way) {
    case Leave::Tab:
        QTest::keyClick(form.Fsb, Qt::Key_Tab);
        return form.TrackBarFSB;
    case Leave::Backtab:
        QTest::keyClick(form.Fsb, Qt::Key_Backtab, Qt::ShiftModifier);
        return form.CalcExit;
    case Leave::PressOnList:
        QTest::mousePress(form.Multi, Qt::LeftButton);
        return form.Multi;
    }
    return nullptr;
}

// Adds a row "case, way" for each case of the table (each with a name) and each way of leaving
// Fsb; row(data, case, way) gives the row its values.
template <class Cases, class Row> void addLeavingRows(const Cases &cases, Row row)
{
    const struct {
        const char *name;
        Leave way;
    } ways[] = { { "Tab", Leave::Tab }, { "Shift+Tab", Leave::Backtab },
        { "press on Multi", Leave::PressOnList } };
    for (const auto &w : ways)
        for (const auto &c : cases)
            row(QTest::addRow("%s, %s", c.name, w.name), c, w.way);
}

// Pastes a text as the user does: through the clipboard, with Ctrl+V into the focused control.
inline void pasteText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
}

// How a key event is stamped: by the window system with the time it was typed, or with 0, as
// Qt's AT-SPI bridge hands keys on while a screen reader listens.
enum class KeyStamp { AsTyped, Zero };

// The time of the typing clock while typeAt delivers its key.
inline std::chrono::steady_clock::time_point typedAt;

// A key typed at a given time, in ms, of the program's typing clock.
inline void typeAt(
    QWidget *widget, char character, quint64 time, KeyStamp stamp = KeyStamp::AsTyped)
{
    typedAt = std::chrono::steady_clock::time_point(std::chrono::milliseconds(time));
    const auto realClock = TypingClock;
    TypingClock = [] { return typedAt; };
    const QString text(QChar::fromLatin1(character));
    const auto key = Qt::Key(QChar::fromLatin1(character).toUpper().unicode());
    const quint64 stamped = stamp == KeyStamp::AsTyped ? time : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setTimestamp(stamped);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(stamped);
    QCoreApplication::sendEvent(widget, &release);
    TypingClock = realClock;
}

// Text dragged from another program and dropped in the middle of a control; whether the control
// took it.
inline bool dropText(QWidget *widget, const QString &text)
{
    QMimeData dropped;
    dropped.setText(text);
    const QPoint at = widget->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

// The pointer passing over a control with no button held, delivered straight to it (Qt Test
// would move the application's cursor instead, which the test platform routes by itself).
inline void hover(QWidget *widget, QPoint at)
{
    QMouseEvent move(
        QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// A turn of the wheel over a control, delivered through its window like the system's, so
// that it goes to the control under the pointer whichever control has the focus.
inline void turnWheel(QWidget *over, int notches)
{
    QWidget *window = over->window();
    const QPoint at = over->mapTo(window, over->rect().center());
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window->windowHandle(), &wheel);
}

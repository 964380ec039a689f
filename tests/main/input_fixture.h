#pragma once

#include "main/calc.h"
#include "model/clock.h"
#include "model/text.h"
#include "tests/main/calc_fixture.h"
#include "toolkit/beep.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QWindow>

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

// Pastes a text as the user does: through the clipboard, with Ctrl+V into the focused control.
inline void pasteText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
}

// A key typed at a given time, as the window system stamps it.
inline void typeAt(QWidget *widget, char character, quint64 time)
{
    const QString text(QChar::fromLatin1(character));
    const auto key = Qt::Key(QChar::fromLatin1(character).toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setTimestamp(time);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(time);
    QCoreApplication::sendEvent(widget, &release);
}

// Where the track bar's thumb and channel are, as its style draws them.
class TrackBarGeometry {
public:
    explicit TrackBarGeometry(TTrackBar *bar)
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.tickPosition = bar->tickPosition();
        option.tickInterval = bar->tickInterval();
        option.subControls = QStyle::SC_All;
        QStyle *style = bar->style();
        groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, bar);
        handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
        span = groove.width() - handle.width();
        minimum = bar->minimum();
        maximum = bar->maximum();
    }

    // The position a drag gives when the thumb's left edge is at x.
    int positionAt(int x) const
    {
        return QStyle::sliderValueFromPosition(minimum, maximum, x - groove.x(), span);
    }

    QRect groove;
    QRect handle;
    int span = 0;
    int minimum = 0;
    int maximum = 0;
};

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

#include "toolkit/tspinedit.h"

#include "model/text.h"
#include "toolkit/integer_reading.h"
#include "toolkit/screen.h"
#include "toolkit/spinbutton.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int buttonWidth = 15;

bool isAdmitted(char32_t c)
{
    if (c == U'\r')
        return false;
    return c < 32 || (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == DecimalMark;
}

bool allAdmitted(const QString &text)
{
    const auto characters = text.toUcs4();
    return std::all_of(characters.begin(), characters.end(),
        [](char32_t c) { return isAdmitted(c); });
}

} // namespace

TSpinEdit::TSpinEdit(QWidget *parent)
    : QLineEdit(parent)
    , up_(new SpinButton(Qt::UpArrow, this))
    , down_(new SpinButton(Qt::DownArrow, this))
{
    setTextMargins(0, 0, buttonWidth, 0);
    setInputMethodHints(Qt::ImhPreferNumbers);
    connect(this, &QLineEdit::textChanged, this, &TSpinEdit::textChangedHere);

    for (SpinButton *button : { up_, down_ }) {
        const int direction = button == up_ ? 1 : -1;
        // A press on a button brings the focus here, never takes it away.
        connect(button, &QAbstractButton::pressed, this, [this] {
            if (!hasFocus())
                setFocus(Qt::OtherFocusReason);
        });
        connect(button, &QAbstractButton::clicked, this, [this, direction] { step(direction); });
    }
}

std::int32_t TSpinEdit::Value() const
{
    return ReadInteger(text()).value_or(MinValue);
}

void TSpinEdit::SetValue(std::int64_t value)
{
    const std::int64_t clamped = std::clamp<std::int64_t>(value, MinValue, MaxValue);
    const QString shown = QString::number(clamped);
    if (shown != text())
        setText(shown);
}

void TSpinEdit::textChangedHere(const QString &text)
{
    // Qt also reports a selection replaced by the same characters; that is no change.
    if (text == shownText_)
        return;
    shownText_ = text;
    FireEvent(OnChange, this);
}

void TSpinEdit::step(int direction)
{
    SetValue(std::int64_t { Value() } + std::int64_t { direction } * Increment);
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        step(1);
        event->accept();
        return;
    case Qt::Key_Down:
        step(-1);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        MessageBeep();
        event->accept();
        return;
    case Qt::Key_Delete:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }

    // Cut, copy, paste, undo and the like are control characters, which pass.
    if (event->text().isEmpty() || (event->modifiers() & Qt::ControlModifier)
        || allAdmitted(event->text())) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    MessageBeep();
    event->accept();
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Text composed by an input method is typed text: the same filter applies.
    if (!event->commitString().isEmpty() && !allAdmitted(event->commitString())) {
        MessageBeep();
        QInputMethodEvent refused;
        QLineEdit::inputMethodEvent(&refused);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void TSpinEdit::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    const bool firstActivation = reason == Qt::ActiveWindowFocusReason && !focusedBefore_;
    focusedBefore_ = true;
    QLineEdit::focusInEvent(event);
    if (firstActivation || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason)
        selectAll();
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    // Only a move to another control of this window is leaving; the new control gets its
    // focus-in event after this one returns.
    const QWidget *next = QApplication::focusWidget();
    const Qt::FocusReason reason = event->reason();
    const bool leaving = next && next != this && next->window() == window()
        && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    if (leaving) {
        FireEvent(OnExit, this);
        const std::int32_t value = Value();
        if (value < MinValue || value > MaxValue)
            SetValue(value);
    }
    QLineEdit::focusOutEvent(event);
}

void TSpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeButtons();
}

void TSpinEdit::placeButtons()
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int inner = height() - 2 * frame;
    const int upHeight = (inner + 1) / 2;
    const int x = width() - frame - buttonWidth;
    up_->setGeometry(x, frame, buttonWidth, upHeight);
    down_->setGeometry(x, frame + upHeight, buttonWidth, inner - upHeight);
}

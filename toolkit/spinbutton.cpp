#include "toolkit/spinbutton.h"

#include "toolkit/held_press.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

SpinButton::SpinButton(Qt::ArrowType arrow, QWidget *parent)
    : QAbstractButton(parent)
    , arrow_(arrow)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // The release on the button is a click; the repeats come from our own timer, which keeps
    // running while the pointer is off so that coming back resumes the rhythm.
    setAutoRepeat(false);
    connect(this, &QAbstractButton::clicked, this, [this] { step(); });
}

void SpinButton::step()
{
    if (OnStep)
        OnStep();
}

void SpinButton::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isDown()) {
        held_ = true;
        repeat_.start(FirstRepeatDelay, Qt::PreciseTimer, this);
    }
}

void SpinButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        held_ = false;
        repeat_.stop();
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void SpinButton::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != repeat_.timerId()) {
        QAbstractButton::timerEvent(event);
        return;
    }
    if (PressInterrupted(*this)) {
        endPress();
        return;
    }
    repeat_.start(RepeatInterval, Qt::PreciseTimer, this);
    // Down means the left button is held with the pointer on the button.
    if (isDown())
        step();
}

bool SpinButton::event(QEvent *event)
{
    if (held_ && PressEndedBy(*this, *event))
        endPress();
    return QAbstractButton::event(event);
}

void SpinButton::endPress()
{
    held_ = false;
    repeat_.stop();
    setDown(false);
    // Qt's button forgets the press as after a release off it, so that a late release clicks
    // nothing and a move back onto the button does not press it again.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QAbstractButton::mouseReleaseEvent(&release);
}

void SpinButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton panel;
    panel.initFrom(this);
    panel.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &panel, &painter, this);

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = rect().adjusted(3, 1, -3, -1);
    if (isDown())
        arrow.rect.translate(1, 1);
    style()->drawPrimitive(
        arrow_ == Qt::UpArrow ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
        &painter, this);
}

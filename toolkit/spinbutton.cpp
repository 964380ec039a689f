#include "toolkit/spinbutton.h"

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
    if (event->button() == Qt::LeftButton && isDown())
        repeat_.start(FirstRepeatDelay, Qt::PreciseTimer, this);
}

void SpinButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        repeat_.stop();
    QAbstractButton::mouseReleaseEvent(event);
}

void SpinButton::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != repeat_.timerId()) {
        QAbstractButton::timerEvent(event);
        return;
    }
    repeat_.start(RepeatInterval, Qt::PreciseTimer, this);
    // Down means the left button is held with the pointer on the button.
    if (isDown())
        step();
}

void SpinButton::stopRepeating()
{
    repeat_.stop();
    setDown(false);
}

void SpinButton::hideEvent(QHideEvent *event)
{
    // A hidden button gets no release; it must not go on stepping.
    stopRepeating();
    QAbstractButton::hideEvent(event);
}

void SpinButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        stopRepeating();
    QAbstractButton::changeEvent(event);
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

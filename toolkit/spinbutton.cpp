#include "toolkit/spinbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

SpinButton::SpinButton(Qt::ArrowType arrow, QWidget *parent)
    : QAbstractButton(parent)
    , arrow_(arrow)
    , press_(this, [this] { endPress(); })
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // The release on the button is a click; the repeats come from our own timer, which keeps
    // running while the pointer is off so that coming back resumes the rhythm.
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
        press_.begin();
        repeat_.start(FirstRepeatDelay, Qt::PreciseTimer, this);
    }
}

void SpinButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        press_.finish();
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
    if (!press_.lasts()) {
        repeat_.stop();
        return;
    }
    repeat_.start(RepeatInterval, Qt::PreciseTimer, this);
    // Down means the left button is held with the pointer on the button.
    if (isDown())
        step();
}

void SpinButton::endPress()
{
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

#include "moc_spinbutton.cpp"

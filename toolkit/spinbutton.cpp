#include "toolkit/spinbutton.h"

#include <QPainter>
#include <QStyleOption>

SpinButton::SpinButton(Qt::ArrowType arrow, QWidget *parent)
    : QAbstractButton(parent)
    , arrow_(arrow)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRepeat(true);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
    setCursor(Qt::ArrowCursor);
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
    style()->drawPrimitive(arrow_ == Qt::UpArrow ? QStyle::PE_IndicatorArrowUp
                                                 : QStyle::PE_IndicatorArrowDown,
        &arrow, &painter, this);
}

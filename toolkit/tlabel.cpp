#include "toolkit/tlabel.h"

#include <QFontMetrics>
#include <QMouseEvent>

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
}

void TLabel::SetCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    AdjustBounds();
}

void TLabel::SetUnderline(bool underline)
{
    QFont styled = font();
    styled.setUnderline(underline);
    setFont(styled);
}

void TLabel::AdjustBounds()
{
    const QFontMetrics metrics(font());
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    resize(metrics.horizontalAdvance(measured), metrics.height());
}

void TLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
    QLabel::changeEvent(event);
}

void TLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    FireEvent(OnMouseEnter, this);
}

void TLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    FireEvent(OnMouseLeave, this);
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click
        = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        FireEvent(OnClick, this);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The release that follows must not count as a click.
    pressed_ = false;
    event->accept();
}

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

TFontStyles TLabel::FontStyle() const
{
    const QFont current = font();
    return (current.bold() ? fsBold : 0u) | (current.italic() ? fsItalic : 0u)
        | (current.underline() ? fsUnderline : 0u) | (current.strikeOut() ? fsStrikeOut : 0u);
}

void TLabel::SetFontStyle(TFontStyles style)
{
    QFont styled = font();
    styled.setBold(style & fsBold);
    styled.setItalic(style & fsItalic);
    styled.setUnderline(style & fsUnderline);
    styled.setStrikeOut(style & fsStrikeOut);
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

void TLabel::pointerArrived()
{
    if (pointerOn_)
        return;
    pointerOn_ = true;
    FireEvent(OnMouseEnter, this);
}

void TLabel::pointerGone()
{
    if (!pointerOn_)
        return;
    pointerOn_ = false;
    FireEvent(OnMouseLeave, this);
}

void TLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    pointerArrived();
}

void TLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    pointerGone();
}

void TLabel::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    pressed_ = false;
    if (!pointerOn_)
        return;
    // A hidden label is under no pointer, but Qt says so only when the windowing system
    // reports the pointer leaving, which not every one does for a window closed beneath it.
    // Queued, so that no handler runs while the window is being destroyed: deleting the label
    // drops the call.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isVisible())
                pointerGone();
        },
        Qt::QueuedConnection);
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TLabel::mouseMoveEvent(QMouseEvent *event)
{
    // While a button is held Qt keeps the label as the pointer's receiver and reports no leave
    // until the release; the label's look follows the pointer all the same.
    if (rect().contains(event->position().toPoint()))
        pointerArrived();
    else
        pointerGone();
    event->accept();
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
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

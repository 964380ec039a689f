#pragma once

#include "toolkit/tobject.h"

#include <QLabel>

// A one-line, opaque caption that sizes itself to its text, keeping its left and top edges.
// It never takes the focus. A click is a left press and release both on the label; the
// second press of a double click is no click.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget *parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);

    // Font style of the classic toolkit: only the underline is used here.
    void SetUnderline(bool underline);
    bool Underline() const { return font().underline(); }

    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // Width and height of the caption in the label's font; an empty caption measures as a
    // blank.
    void AdjustBounds();

protected:
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool pressed_ = false;
};

#pragma once

#include "toolkit/tobject.h"

#include <QPushButton>

// A push button that is neither default nor cancel button: Return, the keypad's Enter and
// Space press it only while it has the focus.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget *parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

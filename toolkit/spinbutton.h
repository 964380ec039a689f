#pragma once

#include "toolkit/held_press.h"

#include <QAbstractButton>
#include <QBasicTimer>
#include <functional>

// One arrow button of a spin edit. It never takes the focus. Each step is one call of OnStep:
// held down, the button steps 400 ms after the press and then every 100 ms while the pointer
// stays on it, and once more when released on it. Moving the pointer off pauses the steps and
// moving back resumes them; a release off the button adds none. A press that ends otherwise
// (see held_press.h) ends the steps, and its release, should it still come, adds none.
class SpinButton : public QAbstractButton {
    Q_OBJECT

public:
    SpinButton(Qt::ArrowType arrow, QWidget *parent);

    static constexpr int FirstRepeatDelay = 400; // ms
    static constexpr int RepeatInterval = 100; // ms

    std::function<void()> OnStep;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void step();
    void endPress();

    Qt::ArrowType arrow_;
    QBasicTimer repeat_;
    HeldPress press_;
};

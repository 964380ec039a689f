#pragma once

#include "toolkit/tobject.h"

#include <QSlider>

// A horizontal slider. Writing Position clamps and raises OnChange only when the thumb moves;
// every scroll notification of the user (keys, presses in the channel, dragging, the end of a
// drag) raises OnChange, also when the position stays.
class TTrackBar : public QSlider {
public:
    explicit TTrackBar(QWidget *parent);

    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }

    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#pragma once

#include "toolkit/held_press.h"
#include "toolkit/tobject.h"

#include <QSlider>

// A horizontal slider. Writing Position clamps and raises OnChange only when the thumb moves.
// What the user does arrives as scroll notifications (a key, a page step of a press beside the
// thumb and each of its repeats, each new position of a drag, the end of a press or drag), and
// each raises OnChange once the thumb stands at its new place, also when it has not moved.
// A press anywhere beside the thumb, not only on the drawn channel, pages toward it. The wheel
// reaches the track bar without the focus, while the edit may hold a pending text, so only a
// move of the thumb by the wheel raises OnChange. A press that ends otherwise than by its
// release (see held_press.h) ends the paging or the drag as its release would.
class TTrackBar : public QSlider {
    Q_OBJECT

public:
    explicit TTrackBar(QWidget *parent);

    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }

    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void endPress();

    // Runs Qt's handling of a user event and raises OnChange for its notification if the
    // thumb did not move (a move has raised it already).
    template <class Handling> void notifying(Handling handling);

    int actions_ = 0;
    HeldPress press_;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

// A press of the left mouse button on a control, from the press until it ends. It ends with
// its release, and also when something else takes the mouse from the control: a popup or
// context menu opens, another widget grabs the mouse, the window is hidden, deactivated or
// taken off the screen, the control is hidden or disabled. The release of such a press may
// never reach the control, so a control that repeats while it is held learns of the end here.
class HeldPress : public QObject {
    Q_OBJECT

public:
    // ended runs when the press ends otherwise than by its release. A member of the control.
    HeldPress(QWidget *control, std::function<void()> ended);

    void begin();
    // The release reached the control.
    void finish();
    bool active() const { return active_; }

    // Asked before each repeat: some endings reach no widget, such as another widget grabbing
    // the mouse. Ends the press if one of them has happened.
    bool lasts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void end();

    QWidget *control_;
    std::function<void()> ended_;
    QPointer<QWindow> window_;
    bool active_ = false;
};

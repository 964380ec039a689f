#include "toolkit/held_press.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

HeldPress::HeldPress(QWidget *control, std::function<void()> ended)
    : control_(control)
    , ended_(std::move(ended))
{
    control->installEventFilter(this);
}

void HeldPress::begin()
{
    active_ = true;
    // Another program may unmap the window: Qt hides no widget then, but the window is off
    // the screen and the release goes elsewhere.
    window_ = control_->window()->windowHandle();
    if (window_)
        window_->installEventFilter(this);
}

void HeldPress::finish()
{
    active_ = false;
    if (window_)
        window_->removeEventFilter(this);
    window_ = nullptr;
}

void HeldPress::end()
{
    finish();
    if (ended_)
        ended_();
}

bool HeldPress::lasts()
{
    if (!active_)
        return false;
    const QWidget *popup = QApplication::activePopupWidget();
    const QWidget *grabber = QWidget::mouseGrabber();
    if (!control_->isVisible() || !control_->isEnabled() || (popup && popup != control_->window())
        || (grabber && grabber != control_) || (window_ && !window_->isExposed())) {
        end();
        return false;
    }
    return true;
}

bool HeldPress::eventFilter(QObject *watched, QEvent *event)
{
    if (!active_)
        return false;
    bool ends = false;
    if (watched == window_) {
        ends = event->type() == QEvent::Expose && !window_->isExposed();
    } else if (watched == control_) {
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
        case QEvent::ContextMenu:
            ends = true;
            break;
        case QEvent::EnabledChange:
            ends = !control_->isEnabled();
            break;
        default:
            break;
        }
    }
    if (ends)
        end();
    return false;
}

#include "moc_held_press.cpp"

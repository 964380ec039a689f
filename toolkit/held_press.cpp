#include "toolkit/held_press.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

bool PressEndedBy(const QWidget &control, const QEvent &event)
{
    switch (event.type()) {
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::ContextMenu:
        return true;
    case QEvent::EnabledChange:
        return !control.isEnabled();
    default:
        return false;
    }
}

bool PressInterrupted(const QWidget &control)
{
    if (!control.isVisible() || !control.isEnabled())
        return true;
    const QWidget *window = control.window();
    const QWidget *popup = QApplication::activePopupWidget();
    if (popup && popup != window)
        return true;
    const QWidget *grabber = QWidget::mouseGrabber();
    if (grabber && grabber != &control)
        return true;
    // Unmapped by another program: Qt hides no widget then, but the window is off the screen
    // and the release goes elsewhere.
    const QWindow *handle = window->windowHandle();
    return handle && !handle->isExposed();
}

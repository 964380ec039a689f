#pragma once

class QEvent;
class QWidget;

// A press of the left mouse button on a control lasts until its release, or until something
// else takes the mouse from the control: a popup or context menu opens, another widget grabs
// the mouse, the window is hidden, deactivated or taken off the screen, the control is hidden
// or disabled. The release of such a press may never reach the control, so a control that
// repeats while it is held must end the repeats itself.

// Whether the event, reaching the control, ends a press on it.
bool PressEndedBy(const QWidget &control, const QEvent &event);

// Whether a press on the control has ended in a way the control has not been told of: asked
// before each repeat.
bool PressInterrupted(const QWidget &control);

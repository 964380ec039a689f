#pragma once

#include <QObject>
#include <functional>

// Controls raise their events through plain callbacks so that a window definition can bind
// them to handlers by name. The sender is the control that raised the event.
using TObject = QObject;
using TNotifyEvent = std::function<void(TObject *Sender)>;

// Runs an event handler. An exception that escapes the outermost running handler is shown in
// the application's error box and goes no further; inside a nested handler it travels on to
// the handler around it, which may deal with it.
void FireEvent(const TNotifyEvent &event, TObject *sender);

#pragma once

#include <QObject>
#include <functional>

// Controls raise their events through plain callbacks so that a window definition can bind
// them to handlers by name. The sender is the control that raised the event.
using TObject = QObject;
using TNotifyEvent = std::function<void(TObject *Sender)>;

// Runs an event handler. An exception that escapes it goes no further: it is shown in the
// application's error box once the outermost running handler has returned.
void FireEvent(const TNotifyEvent &event, TObject *sender);

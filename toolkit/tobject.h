#pragma once

#include <QObject>
#include <exception>
#include <functional>

// Controls raise their events through plain callbacks so that a window definition can bind
// them to handlers by name. The sender is the control that raised the event.
using TObject = QObject;
using TNotifyEvent = std::function<void(TObject *Sender)>;

// Runs an event handler. An exception that escapes it goes no further: it is reported once the
// outermost running handler has returned.
void FireEvent(const TNotifyEvent &event, TObject *sender);

// Where FireEvent reports such an exception: the application object puts its error box here
// while it exists. Without one it is written to the log.
using TFailureReport = std::function<void(std::exception_ptr failure)>;
void SetEventFailureReport(TFailureReport report);

// A failure as its message says it, for the error box.
QString DescribeFailure(std::exception_ptr failure);

#include "toolkit/tobject.h"

#include <exception>
#include <utility>

namespace {

int handlerDepth = 0;
std::exception_ptr pendingFailure;
TFailureReport failureReport;

} // namespace

void SetEventFailureReport(TFailureReport report)
{
    failureReport = std::move(report);
}

QString DescribeFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void FireEvent(const TNotifyEvent &event, TObject *sender)
{
    if (!event)
        return;
    // No exception may cross Qt's signal emission and event delivery. Only the first of one user
    // action is shown, after the outermost handler: the box runs an event loop of its own, in
    // which further handlers are outermost again.
    ++handlerDepth;
    try {
        event(sender);
    } catch (...) {
        if (!pendingFailure)
            pendingFailure = std::current_exception();
    }
    if (--handlerDepth > 0 || !pendingFailure)
        return;
    const std::exception_ptr failure = std::exchange(pendingFailure, nullptr);
    if (failureReport)
        failureReport(failure);
    else
        qCritical("%s", qPrintable(DescribeFailure(failure)));
}

#include "desktop/foreign_destruction.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

class ForeignDestructionFilter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit ForeignDestructionFilter(QWidget *window)
        : QObject(window)
        , window_(window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (closing_ || eventType != "xcb_generic_event_t" || !window_)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The high bit marks an event another client sent.
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const xcb_window_t destroyed
            = reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window;
        // Qt also destroys and recreates native windows itself; only the one the window has
        // now counts.
        if (destroyed == 0 || destroyed != window_->internalWinId())
            return false;
        closing_ = true;
        // Closed once the platform has finished with this event.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (window_)
                    window_->close();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> window_;
    bool closing_ = false;
};

} // namespace

void CloseOnForeignDestruction(QWidget *window)
{
    new ForeignDestructionFilter(window);
}

#include "toolkit/foreign_destruction.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <cstring>

namespace {

// The X11 protocol's DestroyNotify event as the xcb platform hands it to native event filters:
// 32 bytes in the machine's byte order, the destroyed window at offset 8. The program builds
// without the X headers.
constexpr std::uint8_t destroyNotify = 17;
constexpr std::size_t destroyedWindowOffset = 8;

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
        const auto *bytes = static_cast<const unsigned char *>(message);
        if ((bytes[0] & 0x7f) != destroyNotify)
            return false;
        std::uint32_t destroyed;
        std::memcpy(&destroyed, bytes + destroyedWindowOffset, sizeof destroyed);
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

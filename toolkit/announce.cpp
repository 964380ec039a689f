#include "toolkit/announce.h"

#include <QAccessible>
#include <QObject>

void Announce([[maybe_unused]] QObject *source, [[maybe_unused]] const QString &message)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, message); // polite: after what is being said
    QAccessible::updateAccessibility(&event);
#endif
}

#include "toolkit/announce.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void Announce(QObject *source, const QString &message)
{
    QAccessibleAnnouncementEvent event(source, message); // polite: after what is being said
    QAccessible::updateAccessibility(&event);
}

#else

namespace {

// Before 6.8 Qt has no announcement, and the screen readers of its day speak a change away from
// the focus only when a notification appears. The messages of one pass of the event loop appear
// together once it is over, after what the user's key made the focus say, in the order they came.
class Notice : public QObject {
public:
    using QObject::QObject;

    QString shown;
    QStringList pending;
};

class NoticeAccessible : public QAccessibleObject {
public:
    using QAccessibleObject::QAccessibleObject;

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<Notice *>(object())->shown : QString();
    }
    QAccessible::State state() const override { return {}; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

// The messages' window owns the notice; one notice for the whole program.
Notice *noticeFor(QObject *source)
{
    static QPointer<Notice> notice;
    if (!notice) {
        auto *widget = qobject_cast<QWidget *>(source);
        notice = new Notice(widget ? widget->window() : source);
        QAccessible::registerAccessibleInterface(new NoticeAccessible(notice));
    }
    return notice;
}

void show(Notice *notice)
{
    notice->shown = notice->pending.join(QStringLiteral(". "));
    notice->pending.clear();
    // The name first: a screen reader keeps names it has read until it is told of a change.
    QAccessibleEvent renamed(notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace

void Announce(QObject *source, const QString &message)
{
    if (!QAccessible::isActive() || message.isEmpty())
        return;
    Notice *notice = noticeFor(source);
    if (notice->pending.isEmpty())
        QMetaObject::invokeMethod(notice, [notice] { show(notice); }, Qt::QueuedConnection);
    notice->pending << message;
}

#endif

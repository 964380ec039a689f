#pragma once

#include <QAccessible>

// Has Qt ask make for assistive technology's view of each Widget; make may answer nullptr to
// leave the widget to Qt's own view. The first call installs it, for the whole program.
template <class Widget> void InstallAccessibleFactory(QAccessibleInterface *(*make)(Widget *))
{
    static QAccessibleInterface *(*installed)(Widget *) = nullptr;
    if (installed)
        return;
    installed = make;
    QAccessible::installFactory(
        [](const QString &className, QObject *object) -> QAccessibleInterface * {
            auto *widget = qobject_cast<Widget *>(object);
            if (className != QLatin1String(Widget::staticMetaObject.className()) || !widget)
                return nullptr;
            return installed(widget);
        });
}

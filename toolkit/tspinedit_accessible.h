#pragma once

#include <QAccessibleInterface>

// Assistive technology's view of a TSpinEdit: one spin button, made by this factory.
QAccessibleInterface *CreateSpinEditAccessible(const QString &className, QObject *object);

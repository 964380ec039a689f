#pragma once

#include <QString>

class QObject;

// Tells a screen reader, politely, of a change away from where the user is. Qt offers this
// from 6.8 on; with older Qt it does nothing, and the changed controls' own name changes are
// what a screen reader can pick up.
void Announce(QObject *source, const QString &message);

#pragma once

#include <QString>

class QObject;

// Tells a screen reader, politely, of a change away from where the user is: after what the
// user's key made the focus say. Qt offers this from 6.8 on; with older Qt the message appears
// as a notification of the source's window (announce.cpp).
void Announce(QObject *source, const QString &message);

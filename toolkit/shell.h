#pragma once

#include <QString>

class QObject;

// Hands an address to the desktop's default handler, never through a command line. The outcome
// is not examined, and nothing is written or shown about it.
void ShellOpen(const QString &address);

// From now on, while the owner lives, web addresses go to the desktop's opener (xdg-open)
// directly, with its output sent nowhere: Qt's own way lets it write to the program's standard
// error, which xdg-open fills with many lines when no browser is installed. A handler that is
// registered later with QDesktopServices for the same scheme takes their place.
void OpenWebAddressesQuietly(QObject *owner);

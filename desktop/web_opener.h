#pragma once

class QObject;

// From now on, while the owner lives, web addresses go to the desktop's opener (xdg-open)
// directly, with its output sent nowhere: Qt's own way lets it write to the program's standard
// error, which xdg-open fills with many lines when no browser is installed. A handler that is
// registered later with QDesktopServices for the same scheme takes their place.
void OpenWebAddressesQuietly(QObject *owner);

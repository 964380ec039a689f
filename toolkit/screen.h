#pragma once

#include <QString>
#include <cstdint>

// Cursor identifiers of the classic toolkit.
using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crHandPoint = -21;

// The application-wide cursor. While it is crDefault every control shows its own cursor;
// otherwise it shows over all of the application's windows.
class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

private:
    TCursor cursor_ = crDefault;
};

extern TScreen *Screen;

// Hands an address to the desktop's default handler, never through a command line. The outcome
// is not examined, and nothing is written or shown about it.
void ShellOpen(const QString &address);

class QObject;

// From now on, while the owner lives, web addresses go to the desktop's opener (xdg-open)
// directly, with its output sent nowhere: Qt's own way lets it write to the program's standard
// error, which xdg-open fills with many lines when no browser is installed. A handler that is
// registered later with QDesktopServices for the same scheme takes their place.
void OpenWebAddressesQuietly(QObject *owner);

// The system's default beep.
void MessageBeep();

// What MessageBeep sounds; the tests put a counter in its place.
extern void (*MessageBeepSound)();

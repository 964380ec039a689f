#pragma once

#include <cstdint>

// Cursor identifiers of the classic toolkit.
using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;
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

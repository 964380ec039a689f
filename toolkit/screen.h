#pragma once

// The application-wide cursors, under the names the window's code uses for them.
enum TCursor {
    crDefault, // none of the application's own: each control shows its own cursor
    crHandPoint, // the pointing hand (Qt::PointingHandCursor) that marks a link
};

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

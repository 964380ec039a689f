#pragma once

// The application-wide cursors, under the names the window's code uses for them. Any but
// crDefault shows over all of the application's windows.
enum TCursor {
    crDefault, // none of the application's own: each control shows its own cursor
    crHandPoint, // the pointing hand (Qt::PointingHandCursor) that marks a link
};

class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

private:
    TCursor cursor_ = crDefault;
};

extern TScreen *Screen;

#include "toolkit/screen.h"

#include <QCursor>
#include <QGuiApplication>

static TScreen theScreen;
TScreen *Screen = &theScreen;

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    // Qt keeps override cursors on a stack; this one slot is all the program uses.
    if (cursor_ != crDefault)
        QGuiApplication::restoreOverrideCursor();
    cursor_ = cursor;
    if (cursor_ == crHandPoint)
        QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
}

#include "toolkit/screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

TScreen theScreen;

Qt::CursorShape shapeOf(TCursor cursor)
{
    switch (cursor) {
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crDefault:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

TScreen *Screen = &theScreen;

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    // Qt keeps override cursors on a stack; this one slot is all the program uses.
    if (cursor_ != crDefault)
        QGuiApplication::restoreOverrideCursor();
    cursor_ = cursor;
    if (cursor_ != crDefault)
        QGuiApplication::setOverrideCursor(QCursor(shapeOf(cursor_)));
}

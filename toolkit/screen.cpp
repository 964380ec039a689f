#include "toolkit/screen.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QUrl>

namespace {

TScreen theScreen;

Qt::CursorShape shapeOf(TCursor cursor)
{
    switch (cursor) {
    case crHandPoint:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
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

void ShellOpen(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

void (*MessageBeepSound)() = [] { QApplication::beep(); };

void MessageBeep()
{
    MessageBeepSound();
}

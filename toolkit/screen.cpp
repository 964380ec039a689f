#include "toolkit/screen.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QThread>
#include <QUrl>
#include <atomic>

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

std::atomic<QtMessageHandler> outerMessageHandler = nullptr;
std::atomic<Qt::HANDLE> quietThread = nullptr;

void dropQuietThreadMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (QThread::currentThreadId() == quietThread.load())
        return;
    if (const QtMessageHandler outer = outerMessageHandler.load())
        outer(type, context, text);
}

// While an address is being opened, what Qt and the desktop's handler write on this thread
// goes nowhere: the outcome is not examined and nothing is reported. Other threads' messages
// pass on to the handler that was in place.
class QuietOpening {
public:
    QuietOpening()
    {
        quietThread = QThread::currentThreadId();
        const QtMessageHandler previous = qInstallMessageHandler(&dropQuietThreadMessages);
        nested_ = previous == &dropQuietThreadMessages;
        if (!nested_)
            outerMessageHandler = previous;
    }
    ~QuietOpening()
    {
        if (nested_)
            return;
        qInstallMessageHandler(outerMessageHandler.exchange(nullptr));
        quietThread = nullptr;
    }
    QuietOpening(const QuietOpening &) = delete;
    QuietOpening &operator=(const QuietOpening &) = delete;

private:
    bool nested_ = false;
};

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
    const QuietOpening quiet;
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

void (*MessageBeepSound)() = [] { QApplication::beep(); };

void MessageBeep()
{
    MessageBeepSound();
}

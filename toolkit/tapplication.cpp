#include "toolkit/tapplication.h"

#include "model/text.h"
#include "toolkit/tform.h"

#include "toolkit/bitmap.h"
#include "toolkit/foreign_destruction.h"

#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <exception>

TApplication *Application = nullptr;

namespace {

// QApplication keeps a reference to argc for its whole life.
int argumentCount = 1;
char programName[] = "zentrova";
char *programArguments[] = { programName, nullptr };

int handlerDepth = 0;

struct HandlerScope {
    HandlerScope() { ++handlerDepth; }
    ~HandlerScope() { --handlerDepth; }
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;
};

QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

void FireEvent(const TNotifyEvent &event, TObject *sender)
{
    if (!event)
        return;
    if (handlerDepth > 0 || !Application) {
        HandlerScope scope;
        event(sender);
        return;
    }
    std::exception_ptr failure;
    {
        HandlerScope scope;
        try {
            event(sender);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Shown once the handler has fully unwound: the box runs an event loop of its own, in which
    // further handlers are outermost again.
    if (failure)
        Application->ShowException(describe(failure));
}

TApplication::TApplication()
    : QApplication(argumentCount, programArguments)
{
    Application = this;
    setApplicationName(QStringLiteral("zentrova"));
    setDesktopFileName(QStringLiteral("zentrova"));
    // The main window ends the program itself; an open error box must not keep it alive or
    // end it early.
    setQuitOnLastWindowClosed(false);
    setKeyboardInputInterval(500);
    loadMainIcon();
}

void TApplication::loadMainIcon()
{
    QIcon icon;
    for (const char *name : { ":/icon-16.bmp", ":/icon-32.bmp" }) {
        QFile file(QString::fromLatin1(name));
        if (file.open(QIODevice::ReadOnly))
            icon.addPixmap(QPixmap::fromImage(LoadBitmap(file.readAll())));
    }
    setWindowIcon(icon);
}

TApplication::~TApplication()
{
    delete mainForm_;
    mainForm_ = nullptr;
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetTitle(const QString &title)
{
    setApplicationDisplayName(title);
}

void TApplication::adoptForm(TForm *form)
{
    if (!mainForm_) {
        mainForm_ = form;
        form->SetMain(true);
        // Once the main window is gone, the next window created takes its place.
        connect(form, &QObject::destroyed, this, [this, form] {
            if (mainForm_ == form)
                mainForm_ = nullptr;
        });
    }
    CloseOnForeignDestruction(form);
    form->DoCreate();
}

int TApplication::Run()
{
    if (!mainForm_)
        return 0;
    mainForm_->show();
    return exec();
}

void TApplication::Terminate()
{
    quit();
}

void TApplication::ShowException(const QString &message)
{
    QMessageBox::critical(activeWindow(), Title(), message);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    std::exception_ptr failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        failure = std::current_exception();
    }
    ShowException(describe(failure));
    return false;
}

bool TApplication::event(QEvent *event)
{
    // The regional settings changed: later texts use the new separator; texts on screen stay.
    if (event->type() == QEvent::LocaleChange)
        LoadDecimalMark();
    return QApplication::event(event);
}

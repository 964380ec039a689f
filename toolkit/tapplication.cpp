#include "toolkit/tapplication.h"

#include "model/decimal_mark.h"
#include "toolkit/bitmap.h"
#include "toolkit/tform.h"

#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <exception>

TApplication *Application = nullptr;

namespace {

// QApplication keeps a reference to argc and argv for its whole life.
int argumentCount = 1;
char platformOption[] = "-platform";
char *programArguments[] = { nullptr, nullptr, nullptr, nullptr };

int &programOnly(const char *programName, const char *platform)
{
    programArguments[0] = const_cast<char *>(programName);
    argumentCount = 1;
    if (platform) {
        programArguments[argumentCount++] = platformOption;
        programArguments[argumentCount++] = const_cast<char *>(platform);
    }
    return argumentCount;
}

} // namespace

TApplication::TApplication(
    const char *programName, std::span<const char *const> iconResources, const char *platform)
    : QApplication(programOnly(programName, platform), programArguments)
{
    Application = this;
    SetEventFailureReport(
        [this](std::exception_ptr failure) { ShowException(DescribeFailure(failure)); });
    setApplicationName(QString::fromUtf8(programName));
    // The main window ends the program itself; an open error box must not keep it alive or
    // end it early.
    setQuitOnLastWindowClosed(false);
    setKeyboardInputInterval(500);
    QIcon icon;
    for (const char *name : iconResources) {
        QFile file(QString::fromLatin1(name));
        if (file.open(QIODevice::ReadOnly))
            icon.addPixmap(QPixmap::fromImage(LoadBitmap(file.readAll())));
    }
    setWindowIcon(icon);
}

TApplication::~TApplication()
{
    DestroyForms();
    if (Application == this) {
        Application = nullptr;
        SetEventFailureReport(nullptr);
    }
}

void TApplication::DestroyForms()
{
    delete mainForm_;
    mainForm_ = nullptr;
}

void TApplication::adoptForm(TForm *form)
{
    if (!mainForm_) {
        mainForm_ = form;
        form->SetCloseAction([this] { quit(); });
        // Once the main window is gone, the next window created takes its place.
        connect(form, &QObject::destroyed, this, [this, form] {
            if (mainForm_ == form)
                mainForm_ = nullptr;
        });
    }
    if (OnFormCreated)
        OnFormCreated(form);
    form->DoCreate();
}

int TApplication::Run()
{
    if (!mainForm_)
        return 0;
    mainForm_->show();
    if (OnLoopStart)
        OnLoopStart();
    const int code = exec();
    if (OnLoopEnd)
        OnLoopEnd();
    return code;
}

void TApplication::EndSession()
{
    // The main window closes as it does on its close button, and closing it ends the loop.
    if (mainForm_)
        mainForm_->Close();
    else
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
    ShowException(DescribeFailure(failure));
    return false;
}

bool TApplication::event(QEvent *event)
{
    // The regional settings changed: later texts use the new separator; texts on screen stay.
    if (event->type() == QEvent::LocaleChange)
        LoadDecimalMark();
    return QApplication::event(event);
}

#include "moc_tapplication.cpp"

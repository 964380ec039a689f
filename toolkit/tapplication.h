#pragma once

#include "toolkit/tobject.h"

#include <QApplication>
#include <functional>
#include <span>

class TForm;

// The application object: title, icon, main window, event loop and error box. It takes no
// command line: Qt is handed the program name and, when the program has chosen one, the
// platform, so no argument of the user's can change its behaviour.
class TApplication : public QApplication {
    Q_OBJECT

public:
    // The name and the platform must live as long as the program. The icon is read from the
    // resources named, one picture in each size. A platform given (as QT_QPA_PLATFORM writes
    // one: "xcb", "wayland:option") is the one Qt opens, whatever the environment lists.
    TApplication(const char *programName, std::span<const char *const> iconResources,
        const char *platform = nullptr);
    ~TApplication() override;

    QString Title() const { return applicationDisplayName(); }
    void SetTitle(const QString &title) { setApplicationDisplayName(title); }

    // Creates a window of the given class; the first one becomes the main window.
    template <class Form> void CreateForm(Form *&reference)
    {
        reference = new Form();
        adoptForm(reference);
    }

    // Shows the main window and runs the event loop until the main window closes.
    int Run(); // the event loop's exit code
    // The end of the session, as a signal reports it: closes the main window.
    void EndSession();
    // Destroys the windows it created, as its end does.
    void DestroyForms();

    // The error box: the message with an error icon and an OK button, captioned with the
    // title. It also shows what escapes an event handler.
    void ShowException(const QString &message);

    bool notify(QObject *receiver, QEvent *event) override;

    // What the program's surroundings add, filled in before the first window is created. Each
    // window created is handed to OnFormCreated before its create event. Run calls OnLoopStart
    // once the main window is shown, right before the event loop starts, and OnLoopEnd as soon
    // as the loop has ended, however it ended.
    std::function<void(TForm *form)> OnFormCreated;
    std::function<void()> OnLoopStart;
    std::function<void()> OnLoopEnd;

protected:
    bool event(QEvent *event) override;

private:
    void adoptForm(TForm *form);

    TForm *mainForm_ = nullptr;
};

extern TApplication *Application;

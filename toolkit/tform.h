#pragma once

#include "toolkit/tobject.h"

#include <QWidget>
#include <functional>
#include <utility>

// A fixed-size top-level window: caption, system menu and close button only, opened at its
// designed place, or as near to it as keeps it whole on the screen. Escape does nothing here;
// closing the main window ends the program.
class TForm : public QWidget {
    Q_OBJECT

public:
    TForm();

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption) { setWindowTitle(caption); }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;

    // Outer top-left corner on the screen, and the size of the client area.
    void SetDesignedBounds(int left, int top, int clientWidth, int clientHeight);

    void Close() { close(); }

    // Runs the create event once the window and its controls exist.
    void DoCreate() { FireEvent(OnCreate, this); }
    // What its closing does besides hiding it: the application object has its main window's
    // end the program.
    void SetCloseAction(std::function<void()> action) { closeAction_ = std::move(action); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<void()> closeAction_;
    bool shown_ = false;
};

// Where a window whose outer bounds are these goes so that it lies wholly in the area: where it
// is when it fits; otherwise moved the least distance that puts it inside; along a side longer
// than the area's, its top or left edge on the area's.
QRect PlaceWithin(const QRect &window, const QRect &area);

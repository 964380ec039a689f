#pragma once

#include "toolkit/tobject.h"

#include <QClipboard>
#include <QLineEdit>
#include <cstdint>

class QAccessibleInterface;
class SpinButton;

// A one-line integer edit with two arrow buttons inside its right end.
//
// Value reads the text as an integer, unclamped, with MinValue for a text that reads as no
// integer; writing it clamps and changes the text only if the text would differ. OnChange
// comes at once for every real change of the text. Typed characters pass a filter; pasted
// text does not, only the length limit, which cuts it between whole characters. A paste that
// yields no text changes nothing. A decimal digit of any script, typed or pasted, goes in as
// the digit 0 to 9 that it stands for. Leaving for another control of the window runs OnExit and
// then clamps; switching to another application is not leaving.
//
// Assistive technology sees one spin button (tspinedit_accessible.cpp): its value is the last
// text that read as an integer from MinValue to MaxValue, and each new one is announced.
class TSpinEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget *parent);

    std::int32_t MinValue = 0;
    std::int32_t MaxValue = 100;
    std::int32_t Increment = 1;

    std::int32_t Value() const;
    void SetValue(std::int64_t value);

    QString Text() const { return text(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnExit;

    SpinButton *UpButton() const { return up_; }
    SpinButton *DownButton() const { return down_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TSpinEditAccessible;

    void textChangedHere(const QString &text);
    void step(int direction);
    void buttonPressed();
    void pasteFrom(QClipboard::Mode mode);
    void endUndoStep();

    SpinButton *up_;
    SpinButton *down_;
    QString shownText_;
    std::int32_t steadyValue_ = 0;
    bool activated_ = false;
    bool focusedByPress_ = false;
};

// Assistive technology's view of a TSpinEdit, made by this factory (tspinedit_accessible.cpp).
QAccessibleInterface *CreateSpinEditAccessible(TSpinEdit *edit);

#pragma once

#include "toolkit/tobject.h"

#include <QComboBox>
#include <QElapsedTimer>

// A drop-down list from which the user picks; no free text. OnChange follows the user's
// selections only (mouse, arrow keys, typing), never the program's.
class TComboBox : public QComboBox {
public:
    explicit TComboBox(QWidget *parent);

    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);

    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Typing selects the first item, in list order, that begins with what was typed; a pause
    // of the keyboard input interval starts a new prefix.
    void typeAhead(const QString &typed);

    QString prefix_;
    QElapsedTimer lastTyped_;
};

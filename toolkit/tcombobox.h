#pragma once

#include "toolkit/tobject.h"

#include <QComboBox>
#include <chrono>
#include <optional>

class QAccessibleInterface;

// A drop-down list from which the user picks; no free text. It opens below itself with eight
// items and a scroll bar. OnChange follows the user's selections only (mouse in the opened list,
// the wheel, arrow keys, Home, End, Page Up and Page Down, typing), never the program's.
//
// A screen reader hears its value on focus and on each of the user's selections: from Qt 6.8 by
// Qt's own view, before by tcombobox_accessible.cpp.
class TComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBox(QWidget *parent);

    // The items replace any there were, and the first is selected.
    void SetItems(const QStringList &items)
    {
        clear();
        addItems(items);
    }

    int ItemIndex() const { return currentIndex(); }
    // OnChange follows activated(), which a selection by the program never emits.
    void SetItemIndex(int index) { setCurrentIndex(index); }

    TNotifyEvent OnChange;

    void showPopup() override;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    void hidePopup() override;
#endif

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Typing selects the first item, in list order, that begins with what was typed; a pause
    // of the keyboard input interval between two keys starts a new prefix.
    void typeAhead(const QString &typed);

    QString prefix_;
    std::optional<std::chrono::steady_clock::time_point> lastTyped_;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt selects from the opened list just after closing it, and the focus coming back to the
    // list says its new value: that selection is told no second time.
    bool closing_ = false;
#endif
};

// The clock that times the pauses between typed keys; the tests set its time themselves.
extern std::chrono::steady_clock::time_point (*TypingClock)();

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Assistive technology's view of a TComboBox before Qt 6.8, which carries no value of a list
// (tcombobox_accessible.cpp).
QAccessibleInterface *CreateComboBoxAccessible(TComboBox *list);
#endif

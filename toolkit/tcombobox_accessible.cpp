#include "toolkit/tcombobox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

namespace {

// Qt before 6.8 gives a list no value that AT-SPI carries (its current item is no text of it and
// no selected child), so a screen reader of that time names it without its value: Qt 6.4's own
// view, with the caption as the buddy, is heard by Orca 43 as "CPU multiplier combo box." and no
// more. Here the current item is the list's text, where a screen reader reads a list's value;
// otherwise it is the list Qt offers: its opened list as its child, and the actions that open it.
class TComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TComboBoxAccessible(TComboBox *list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return { showMenuAction(), pressAction() }; }
    QString localizedActionDescription(const QString &action) const override
    {
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the ComboBox selection popup");
        return {};
    }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

    // Text: the current item's, read only, never selected.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int start, int end) const override
    {
        if (start < 0 || end < start)
            return {};
        return list()->currentText().mid(start, end - start);
    }
    int characterCount() const override { return int(list()->currentText().size()); }
    QRect characterRect(int offset) const override
    {
        const QString shown = list()->currentText();
        if (offset < 0 || offset >= shown.size())
            return {};
        QStyleOptionComboBox option;
        option.initFrom(list());
        const QRect field = list()->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list());
        const QFontMetrics metrics(list()->font());
        const QRect character(field.left() + metrics.horizontalAdvance(shown.left(offset)),
            field.top() + (field.height() - metrics.height()) / 2,
            metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return character.translated(list()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    TComboBox *list() const { return static_cast<TComboBox *>(widget()); }
};

} // namespace

QAccessibleInterface *CreateComboBoxAccessible(TComboBox *list)
{
    return new TComboBoxAccessible(list);
}

#endif

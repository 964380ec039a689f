#include "toolkit/tspinedit.h"

#include "toolkit/integer_reading.h"

#include <QAccessibleWidget>
#include <QFontMetrics>

// A spin button whose value is the last the edit accepted (a pending text changes nothing until
// it is a number in range), with its range, increase and decrease actions that step as Up and
// Down do, and an editable line's text. The arrow buttons are only those two actions.
class TSpinEditAccessible : public QAccessibleWidget,
                            public QAccessibleValueInterface,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit TSpinEditAccessible(TSpinEdit *edit)
        : QAccessibleWidget(edit, QAccessible::SpinBox)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface *>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface *>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit()->isReadOnly();
        state.readOnly = edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    QVariant currentValue() const override { return edit()->steadyValue_; }
    void setCurrentValue(const QVariant &value) override { edit()->SetValue(value.toLongLong()); }
    QVariant maximumValue() const override { return edit()->MaxValue; }
    QVariant minimumValue() const override { return edit()->MinValue; }
    QVariant minimumStepSize() const override { return edit()->Increment; }

    QStringList actionNames() const override
    {
        return QStringList { increaseAction(), decreaseAction() }
        + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == increaseAction() || action == decreaseAction()) {
            if (edit()->isEnabled() && !edit()->isReadOnly())
                edit()->step(action == increaseAction() ? 1 : -1);
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index != 0 || !edit()->hasSelectedText())
            return;
        *start = edit()->selectionStart();
        *end = edit()->selectionEnd();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        if (start > end)
            return {};
        return edit()->text().mid(start, end - start);
    }
    int characterCount() const override { return int(edit()->text().size()); }

    QRect characterRect(int offset) const override
    {
        const QString shown = edit()->text();
        if (offset < 0 || offset >= shown.size())
            return {};
        // The caret's place is the line edit's own reckoning, margins and scrolling included;
        // the character's is measured from it.
        const QFontMetrics metrics(edit()->font());
        const QRect caret = edit()->cursorRect();
        const int caretX = caret.left() + caret.width() / 2;
        const int left = caretX - metrics.horizontalAdvance(shown.left(edit()->cursorPosition()))
            + metrics.horizontalAdvance(shown.left(offset));
        const QRect box(
            left, caret.top(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
        return box.translated(edit()->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = edit()->mapFromGlobal(point);
        if (!edit()->rect().contains(local))
            return -1;
        return edit()->cursorPositionAt(local);
    }

    // Three characters never scroll.
    void scrollToSubstring(int, int) override { }

    // The whole text is one run without attributes. Qt's line edit answers an empty run at the
    // offset instead, and a screen reader that joins the runs then drops the last character.
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // -2 stands for the caret.
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(
            offset == -2 ? cursorPosition() : offset, boundary, start, end);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        return QAccessibleTextInterface::textAfterOffset(
            offset == -2 ? cursorPosition() : offset, boundary, start, end);
    }
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        if (offset == -2)
            offset = cursorPosition();
        // At the end of the text Qt's own textAtOffset looks for the word or sentence there
        // forever (6.4, code unchanged through 6.8 and after); the one that ends there is meant.
        const int count = characterCount();
        if (offset == count && count > 0
            && (boundary == QAccessible::WordBoundary || boundary == QAccessible::SentenceBoundary))
            offset = count - 1;
        return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
    }

    // Editable text: what a paste may do, no more (the length limit holds).
    void deleteText(int start, int end) override
    {
        if (edit()->isReadOnly())
            return;
        edit()->setSelection(start, end - start);
        edit()->del();
    }
    void insertText(int offset, const QString &text) override
    {
        if (edit()->isReadOnly())
            return;
        edit()->setCursorPosition(offset);
        edit()->insert(WithPlainDigits(text));
    }
    void replaceText(int start, int end, const QString &text) override
    {
        if (edit()->isReadOnly())
            return;
        edit()->setSelection(start, end - start);
        edit()->insert(WithPlainDigits(text));
    }

private:
    TSpinEdit *edit() const { return static_cast<TSpinEdit *>(widget()); }
};

QAccessibleInterface *CreateSpinEditAccessible(TSpinEdit *edit)
{
    return new TSpinEditAccessible(edit);
}

#include "toolkit/tspinedit.h"

#include "model/decimal_mark.h"
#include "toolkit/accessible_factory.h"
#include "toolkit/beep.h"
#include "toolkit/integer_reading.h"
#include "toolkit/pasted_text.h"
#include "toolkit/spinbutton.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int buttonWidth = 15;

// Typed characters that go into the text: digits, signs, the decimal mark and the control
// characters but Enter. Everything else is refused with the beep.
bool isAdmitted(char32_t c)
{
    if (c == U'\r')
        return false;
    return c < 32 || (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == DecimalMark;
}

bool allAdmitted(const QString &text)
{
    const auto characters = text.toUcs4();
    return std::all_of(characters.begin(), characters.end(), isAdmitted);
}

// Whether the line edit would put the key's text into its text, by its own rule: Ctrl and
// Ctrl+Shift combinations are commands, except for formatting characters; otherwise anything
// printable is typed. Keys that type nothing (movement, Backspace, Delete, the shortcuts) are
// the control characters of the filter and pass.
bool typesText(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
        || first.isHighSurrogate();
}

// While the focus enters or leaves an edit, assistive technology hears of all but its selection.
// Entering selects the text before Qt tells of the focus, and a screen reader would speak the
// selection ("200", "selected") before the edit, which says its value anyway; a stock spin box
// selects in a child of its own, which a screen reader does not follow. Leaving drops the
// selection, and a screen reader would speak "unselected" for an edit the user has just left.
class QuietSelection {
public:
    explicit QuietSelection(QObject *edit)
        : owner_(!quieted_)
    {
        if (!owner_)
            return;
        quieted_ = edit;
        outer_ = QAccessible::installUpdateHandler(&handOn);
    }
    ~QuietSelection()
    {
        if (!owner_)
            return;
        QAccessible::installUpdateHandler(outer_);
        quieted_ = nullptr;
        outer_ = nullptr;
    }
    QuietSelection(const QuietSelection &) = delete;
    QuietSelection &operator=(const QuietSelection &) = delete;

private:
    static void handOn(QAccessibleEvent *event)
    {
        if (event->type() == QAccessible::TextSelectionChanged && event->object() == quieted_)
            return;
        // As if this handler were not there: to the handler before it, or to the platform.
        QAccessible::installUpdateHandler(outer_);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(&handOn);
    }

    static inline QObject *quieted_ = nullptr;
    static inline QAccessible::UpdateHandler outer_ = nullptr;
    const bool owner_;
};

} // namespace

TSpinEdit::TSpinEdit(QWidget *parent)
    : QLineEdit(parent)
    , up_(new SpinButton(Qt::UpArrow, this))
    , down_(new SpinButton(Qt::DownArrow, this))
{
    InstallAccessibleFactory(&CreateSpinEditAccessible);
    setTextMargins(0, 0, buttonWidth, 0);
    setInputMethodHints(Qt::ImhPreferNumbers);
    connect(this, &QLineEdit::textChanged, this, &TSpinEdit::textChangedHere);

    up_->OnStep = [this] { step(1); };
    down_->OnStep = [this] { step(-1); };
    for (SpinButton *button : { up_, down_ })
        connect(button, &QAbstractButton::pressed, this, &TSpinEdit::buttonPressed);
}

std::int32_t TSpinEdit::Value() const
{
    return ReadInteger(text()).value_or(MinValue);
}

void TSpinEdit::SetValue(std::int64_t value)
{
    const std::int64_t clamped = std::clamp<std::int64_t>(value, MinValue, MaxValue);
    const QString shown = QString::number(clamped);
    if (shown != text())
        setText(shown);
}

void TSpinEdit::textChangedHere(const QString &text)
{
    // Qt also reports a selection replaced by the same characters; that is no change.
    if (text == shownText_)
        return;
    shownText_ = text;
    // A screen reader hears the new value before whatever OnChange makes of it.
    const std::optional<std::int32_t> reading = ReadInteger(text);
    if (reading && *reading >= MinValue && *reading <= MaxValue && *reading != steadyValue_) {
        steadyValue_ = *reading;
        QAccessibleValueChangeEvent event(this, steadyValue_);
        QAccessible::updateAccessibility(&event);
    }
    FireEvent(OnChange, this);
}

void TSpinEdit::step(int direction)
{
    SetValue(std::int64_t { Value() } + std::int64_t { direction } * Increment);
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Every press and every repetition of a held key is one step.
        step(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter neither accepts nor repairs the text; only leaving does.
        MessageBeep();
        event->accept();
        return;
    default:
        break;
    }

    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    if (typesText(*event)) {
        // A digit of the user's script, from a Persian keyboard for instance, is that digit.
        const QString typed = WithPlainDigits(event->text());
        if (!allAdmitted(typed)) {
            MessageBeep();
            event->accept();
            return;
        }
        if (typed != event->text()) {
            QKeyEvent plain(event->type(), event->key(), event->modifiers(),
                event->nativeScanCode(), event->nativeVirtualKey(), event->nativeModifiers(), typed,
                event->isAutoRepeat(), event->count(), event->device());
            QLineEdit::keyPressEvent(&plain);
            event->setAccepted(plain.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // A composed text is typed text, one character after the other: each refused character
    // beeps and the others go in.
    const QString commit = WithPlainDigits(event->commitString());
    QString admitted;
    int refused = 0;
    for (const char32_t c : commit.toUcs4()) {
        if (!isAdmitted(c))
            ++refused;
        else if (c >= 32) // control characters are commands, never text
            admitted += QString::fromUcs4(&c, 1);
    }
    if (admitted == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    for (int i = 0; i < refused; ++i)
        MessageBeep();
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(admitted, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

void TSpinEdit::mousePressEvent(QMouseEvent *event)
{
    // A press into the text places the caret, even when it brought the focus.
    focusedByPress_ = false;
    QLineEdit::mousePressEvent(event);
}

void TSpinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection where the window system has one; it has placed
    // the caret on its press and replaces nothing.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TSpinEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // Its Paste is ours too. Qt connects it by name in some versions, by pointer in others.
    for (QAction *action : menu->actions()) {
        if (disconnect(action, &QAction::triggered, this, &QLineEdit::paste)
            || disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            connect(
                action, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TSpinEdit::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    // Qt's own paste would delete the selection when the clipboard yields nothing, and cut at
    // the length limit inside a character.
    const QString pasted = WithPlainDigits(ClipboardText(mode));
    const qsizetype room = maxLength() - (text().size() - selectedText().size());
    const QString whole = WholeCharacters(pasted, int(room));
    if (whole.isEmpty())
        return;
    endUndoStep();
    insert(whole);
    endUndoStep();
}

void TSpinEdit::endUndoStep()
{
    // A paste is an undo step of its own, as in Qt's. QLineEdit has no call that ends a step,
    // but a caret move does: the caret steps aside and back, and the selection is put back.
    if (text().isEmpty())
        return;
    const int caret = cursorPosition();
    const int start = selectionStart();
    const int length = int(selectedText().size());
    setCursorPosition(caret > 0 ? caret - 1 : caret + 1);
    if (start >= 0)
        setSelection(start, length);
    else
        setCursorPosition(caret);
}

void TSpinEdit::dropEvent(QDropEvent *event)
{
    // Dropped text from elsewhere goes in at the drop point, replacing nothing; it is taken as
    // pasted text is. A move within the edit takes nothing new in.
    if (event->source() == this || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData whole;
    whole.setText(WholeCharacters(
        WithPlainDigits(event->mimeData()->text()), maxLength() - int(text().size())));
    QDropEvent cut(event->position(), event->possibleActions(), &whole, event->buttons(),
        event->modifiers(), event->type());
    cut.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&cut);
    event->setDropAction(cut.dropAction());
    event->setAccepted(cut.isAccepted());
}

void TSpinEdit::buttonPressed()
{
    // A press on an arrow button brings the focus here, with the whole text selected, and
    // never takes it away. Qt gives the focus to this edit, the buttons' parent, before the
    // press reaches the button.
    if (focusedByPress_) {
        focusedByPress_ = false;
        selectAll();
    } else if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
}

void TSpinEdit::focusInEvent(QFocusEvent *event)
{
    const QuietSelection quiet(this);
    QLineEdit::focusInEvent(event);
    const bool firstActivation = !activated_;
    activated_ = true;
    focusedByPress_ = false;
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        // The press decides: into the text, or on an arrow button.
        focusedByPress_ = true;
        break;
    case Qt::ActiveWindowFocusReason:
        // Coming back from another application is no entering; the first activation is.
        if (firstActivation)
            selectAll();
        break;
    case Qt::PopupFocusReason:
        // Back from a popup, such as this edit's own context menu.
        break;
    default:
        selectAll();
        break;
    }
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    const QuietSelection quiet(this);
    focusedByPress_ = false;
    // Only a move to another control of this window is leaving. Qt has already made that
    // control the focus widget, but sends it its focus-in only after this returns.
    const QWidget *next = QApplication::focusWidget();
    const Qt::FocusReason reason = event->reason();
    const bool leaving = next && next != this && next->window() == window()
        && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    if (leaving) {
        FireEvent(OnExit, this);
        const std::int32_t value = Value();
        if (value < MinValue || value > MaxValue)
            SetValue(value);
    }
    QLineEdit::focusOutEvent(event);
}

void TSpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int inner = height() - 2 * frame;
    const int upHeight = (inner + 1) / 2;
    const int x = width() - frame - buttonWidth;
    up_->setGeometry(x, frame, buttonWidth, upHeight);
    down_->setGeometry(x, frame + upHeight, buttonWidth, inner - upHeight);
}

#include "moc_tspinedit.cpp"

#include "toolkit/tcombobox.h"

#include "toolkit/accessible_factory.h"
#include "toolkit/announce.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

// Some styles, Fusion among them, open a non-editable list as a menu over the current item
// showing every item, and ignore the number of visible items. The lists open below themselves.
class ListStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One for all lists, on a fresh instance of the application's style, which the proxy owns.
QStyle *listStyle()
{
    static QPointer<QStyle> shared;
    if (!shared) {
        shared = new ListStyle(QStyleFactory::create(QApplication::style()->name()));
        shared->setParent(qApp);
    }
    return shared;
}

} // namespace

std::chrono::steady_clock::time_point (*TypingClock)() = &std::chrono::steady_clock::now;

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    InstallAccessibleFactory(&CreateComboBoxAccessible);
    // Qt tells only that the list changed, which the screen readers of its day do not follow
    // with its new value. Before OnChange, so that the new value is heard before what it changes.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!closing_ && isVisible())
            Announce(this, currentText());
    });
#endif
    setFocusPolicy(Qt::StrongFocus);
    setMaxVisibleItems(8);
    // Qt reports the user's selections, and only those, as activated: from the opened list,
    // and from the keys and the wheel only when the selection moves.
    connect(this, &QComboBox::activated, this, [this] { FireEvent(OnChange, this); });
}

void TComboBox::showPopup()
{
    // Taken on at the first opening rather than at start-up, where a second style would cost
    // time before the window first shows.
    if (style() != listStyle())
        setStyle(listStyle());
    QComboBox::showPopup();
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
void TComboBox::hidePopup()
{
    closing_ = true;
    QComboBox::hidePopup();
    QMetaObject::invokeMethod(this, [this] { closing_ = false; }, Qt::QueuedConnection);
}
#endif

void TComboBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
            event->ignore();
            return;
        }
        QKeyEvent vertical(event->type(), event->key() == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
            event->modifiers(), event->text(), event->isAutoRepeat(), event->count());
        QComboBox::keyPressEvent(&vertical);
        event->setAccepted(vertical.isAccepted());
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_F4:
    case Qt::Key_Space:
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Moving the selection, opening the list (Space too) and the keys it leaves alone.
        QComboBox::keyPressEvent(event);
        return;
    default:
        break;
    }

    // Every other key either types a character or does nothing here: Qt's own search, which
    // answers any key with a text, Ctrl combinations included, must not run beside ours.
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.front().isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!printable) {
        event->ignore();
        return;
    }
    event->accept();
    typeAhead(typed);
}

void TComboBox::typeAhead(const QString &typed)
{
    // Timed on arrival, not by the key's time stamp: Qt's AT-SPI bridge hands every key on
    // stamped 0 while a screen reader listens.
    const auto now = TypingClock();
    const std::chrono::milliseconds interval(QApplication::keyboardInputInterval());
    const bool continues = lastTyped_ && now >= *lastTyped_ && now - *lastTyped_ < interval;
    if (!continues)
        prefix_.clear();
    lastTyped_ = now;
    prefix_ += typed;

    for (int row = 0; row < count(); ++row) {
        if (itemText(row).startsWith(prefix_, Qt::CaseInsensitive)) {
            if (row != currentIndex()) {
                SetItemIndex(row);
                FireEvent(OnChange, this);
            }
            return;
        }
    }
}

#include "moc_tcombobox.cpp"

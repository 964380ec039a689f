#include "toolkit/tcombobox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    setMaxVisibleItems(8);
    connect(this, &QComboBox::activated, this, [this] { FireEvent(OnChange, this); });
}

void TComboBox::SetItemIndex(int index)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

void TComboBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!printable || typed == QLatin1String(" ")) {
        QComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
    typeAhead(typed);
}

void TComboBox::typeAhead(const QString &typed)
{
    if (!lastTyped_.isValid() || lastTyped_.elapsed() >= QApplication::keyboardInputInterval())
        prefix_.clear();
    lastTyped_.start();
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

#include "toolkit/tbutton.h"

#include <QKeyEvent>

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { FireEvent(OnClick, this); });
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    // Outside dialogs Qt's push button ignores Enter. The keypad's Enter comes with the keypad
    // modifier and acts as the main one.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

#include "moc_tbutton.cpp"

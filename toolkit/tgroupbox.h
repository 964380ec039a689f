#pragma once

#include <QGroupBox>

// A framed group with its caption at the top left; it never takes the focus itself.
class TGroupBox : public QGroupBox {
public:
    explicit TGroupBox(QWidget *parent)
        : QGroupBox(parent)
    {
        setFocusPolicy(Qt::NoFocus);
    }
};

#pragma once

#include <QAbstractButton>

// One arrow button of a spin edit. It never takes the focus. Held down it repeats: the first
// repeat after 400 ms, then every 100 ms, while the pointer stays on it; a release on it adds
// one more step.
class SpinButton : public QAbstractButton {
public:
    SpinButton(Qt::ArrowType arrow, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::ArrowType arrow_;
};

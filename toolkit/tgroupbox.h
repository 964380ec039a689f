#pragma once

#include <QGroupBox>

// A group with its caption at the top left over an etched frame. It never takes the focus
// itself. It paints its own frame: the style's group box comes from a picture, and loading that
// picture starts Qt's image plugins.
class TGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TGroupBox(QWidget *parent);

    QString Caption() const { return title(); }
    void SetCaption(const QString &caption) { setTitle(caption); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

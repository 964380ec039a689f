#pragma once

#include <QImage>
#include <QWidget>

// A picture drawn opaque and unscaled at its top-left corner. It ignores the mouse.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget *parent);

    const QImage &Picture() const { return picture_; }
    void SetPicture(const QImage &picture)
    {
        picture_ = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
};

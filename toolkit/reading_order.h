#pragma once

#include <QAccessibleWidget>
#include <QList>

class QWidget;

// The widgets as a reader meets them: rows from the top, each row from the left. Two widgets
// share a row when the vertical middle of each lies within the other's height, so that a
// caption reads together with the taller input or the result beside it, though their tops
// differ by a few pixels.
QList<QWidget *> InReadingOrder(QList<QWidget *> widgets);

// A container as assistive technology sees it: its children offered in reading order, whatever
// the order in which they were created. Focus order and drawing are not touched.
//
// The order cannot be given once, at build time: Qt's own view offers the children in their
// QObject order (QAccessibleWidget::child, 6.4 to 6.8), which is also the order they are painted
// in, so reordering them would restack the controls. It is read at each call instead, from the
// children's places then, which a font change or a child made later can alter.
class ReadingOrderAccessible : public QAccessibleWidget {
public:
    ReadingOrderAccessible(QWidget *widget, QAccessible::Role role);

    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QWidget *> orderedChildren() const;
};

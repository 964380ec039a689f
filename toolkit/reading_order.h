#pragma once

#include <QAccessibleWidget>
#include <QList>

// A container as assistive technology sees it: its children offered in reading order, rows from
// the top and each row from the left, whatever the order in which they were created. Focus order
// and drawing are not touched.
//
// The order cannot be given once, at build time: Qt's own view offers the children in their
// QObject order (QAccessibleWidget::child, 6.4 to 6.8), which is also the order they are painted
// in, so reordering them would restack the controls. It is read at each call instead, from the
// children's places then, which a font change or a child made later can alter.
class ReadingOrderAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QWidget *> orderedChildren() const;
};

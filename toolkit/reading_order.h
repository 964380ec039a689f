#pragma once

#include <QAccessibleWidget>
#include <QList>

// A container as assistive technology sees it: its children offered in reading order, rows from
// the top and each row from the left, whatever the order in which they were created. Focus order
// and drawing are not touched.
//
// Read at each call from the children's places, which a font change or a later child can alter.
// Reordering the children once would restack the controls: Qt's own view offers them in their
// QObject order (QAccessibleWidget::child, 6.4 to 6.8), which is also the order they are painted.
class ReadingOrderAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QWidget *> orderedChildren() const;
};

#include "toolkit/reading_order.h"

#include <QWidget>
#include <algorithm>

namespace {

bool middleWithin(const QRect &of, const QRect &within)
{
    const int middle = of.top() + of.height() / 2;
    return middle >= within.top() && middle <= within.bottom();
}

bool sameRow(const QRect &a, const QRect &b)
{
    return middleWithin(a, b) && middleWithin(b, a);
}

// Two widgets share a row when the vertical middle of each lies within the other's height, so a
// caption reads with the taller input or result beside it though their tops differ a few pixels.
QList<QWidget *> inReadingOrder(QList<QWidget *> widgets)
{
    // Step 1: by vertical middle, so that a row's members come together.
    std::stable_sort(widgets.begin(), widgets.end(), [](const QWidget *a, const QWidget *b) {
        return a->geometry().center().y() < b->geometry().center().y();
    });
    // Step 2: cut the rows, each measured against its first member, so that a chain of slightly
    // lower neighbours does not drift into the next row.
    QList<QWidget *> ordered;
    ordered.reserve(widgets.size());
    for (qsizetype start = 0; start < widgets.size();) {
        const QRect first = widgets.at(start)->geometry();
        qsizetype end = start + 1;
        while (end < widgets.size() && sameRow(first, widgets.at(end)->geometry()))
            ++end;
        // Step 3: each row from the left.
        QList<QWidget *> row = widgets.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) {
            return a->geometry().left() < b->geometry().left();
        });
        ordered += row;
        start = end;
    }
    return ordered;
}

} // namespace

QList<QWidget *> ReadingOrderAccessible::orderedChildren() const
{
    // Qt decides which children assistive technology sees; only their order is ours.
    QList<QWidget *> children;
    const int count = QAccessibleWidget::childCount();
    children.reserve(count);
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface *face = QAccessibleWidget::child(i);
        if (auto *child = face ? qobject_cast<QWidget *>(face->object()) : nullptr)
            children << child;
    }
    return inReadingOrder(children);
}

QAccessibleInterface *ReadingOrderAccessible::child(int index) const
{
    const QList<QWidget *> children = orderedChildren();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int ReadingOrderAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    auto *widget = qobject_cast<QWidget *>(child->object());
    return widget ? static_cast<int>(orderedChildren().indexOf(widget)) : -1;
}

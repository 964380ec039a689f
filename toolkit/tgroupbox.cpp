#include "toolkit/tgroupbox.h"

#include "toolkit/accessible_factory.h"
#include "toolkit/reading_order.h"

#include <QPainter>

namespace {

// A group named by its caption whose members a screen reader meets as the eye does: each
// caption before the input or the result beside it.
class TGroupBoxAccessible : public ReadingOrderAccessible {
public:
    explicit TGroupBoxAccessible(TGroupBox *box)
        : ReadingOrderAccessible(box, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<TGroupBox *>(widget())->Caption();
        return ReadingOrderAccessible::text(kind);
    }

    // As Qt's own group box does: a group with a caption labels each of its members.
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto related = ReadingOrderAccessible::relations(match);
        if (!(match & QAccessible::Labelled) || text(QAccessible::Name).isEmpty())
            return related;
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *member = child(i))
                related.emplace_back(member, QAccessible::Labelled);
        return related;
    }
};

// The one-pixel edges of the rectangle, filled: the same pixels as drawRect with a thin pen,
// without the stroker that a pen costs on the raster engine.
void outline(QPainter &painter, const QRect &r, const QColor &colour)
{
    painter.fillRect(r.left(), r.top(), r.width(), 1, colour);
    painter.fillRect(r.left(), r.bottom(), r.width(), 1, colour);
    painter.fillRect(r.left(), r.top(), 1, r.height(), colour);
    painter.fillRect(r.right(), r.top(), 1, r.height(), colour);
}

} // namespace

TGroupBox::TGroupBox(QWidget *parent)
    : QGroupBox(parent)
{
    InstallAccessibleFactory<TGroupBox>(
        [](TGroupBox *box) -> QAccessibleInterface * { return new TGroupBoxAccessible(box); });
}

void TGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());

    // Through the middle of the caption's line: a shadow line with a light line beside it.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    outline(painter, frame, palette().color(QPalette::Dark));
    outline(painter, frame.translated(1, 1), palette().color(QPalette::Light));

    if (title().isEmpty())
        return;
    constexpr int captionLeft = 8;
    constexpr int gap = 2;
    const QRect caption(
        captionLeft, 0, metrics.horizontalAdvance(title()) + 2 * gap, metrics.height());
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption.adjusted(gap, 0, -gap, 0), Qt::AlignLeft | Qt::AlignTop, title());
}

#include "moc_tgroupbox.cpp"

#include "toolkit/tlabel.h"

#include "toolkit/accessible_factory.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

// A link named by its caption, valued by its address, with a click's press action. It takes no
// focus, so the window's tab order stays as it is.
class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TLabel *label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return label()->Caption();
        if (kind == QAccessible::Value)
            return label()->LinkAddress();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override { return { pressAction() }; }

    QString localizedActionDescription(const QString &action) const override
    {
        if (action != pressAction())
            return QAccessibleWidget::localizedActionDescription(action);
        return QCoreApplication::translate("TLabel", "Opens %1").arg(label()->LinkAddress());
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && label()->isEnabled())
            label()->activate(TLabel::Activation::PressAction);
    }

private:
    TLabel *label() const { return static_cast<TLabel *>(widget()); }
};

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    InstallAccessibleFactory<TLabel>([](TLabel *label) -> QAccessibleInterface * {
        return label->LinkAddress().isEmpty() ? nullptr : new TLabelAccessible(label);
    });
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
}

void TLabel::SetCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    AdjustBounds();
}

TFontStyles TLabel::FontStyle() const
{
    const QFont current = font();
    return (current.bold() ? fsBold : 0u) | (current.italic() ? fsItalic : 0u)
        | (current.underline() ? fsUnderline : 0u) | (current.strikeOut() ? fsStrikeOut : 0u);
}

void TLabel::SetFontStyle(TFontStyles style)
{
    QFont styled = font();
    styled.setBold(style & fsBold);
    styled.setItalic(style & fsItalic);
    styled.setUnderline(style & fsUnderline);
    styled.setStrikeOut(style & fsStrikeOut);
    setFont(styled);
}

void TLabel::SetLinkAddress(const QString &address)
{
    linkAddress_ = address;
    // The link role of the palette follows the colour scheme: the classic blue on a light
    // one, a readable colour on a dark or high-contrast one.
    setForegroundRole(address.isEmpty() ? QPalette::NoRole : QPalette::Link);
    update();
}

namespace {

double linearChannel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF())
        + 0.0722 * linearChannel(rgb.blueF());
}

// The contrast of two colours as the web's accessibility guidelines measure it, from 1 to 21.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = relativeLuminance(a) + 0.05;
    const double second = relativeLuminance(b) + 0.05;
    return std::max(first, second) / std::min(first, second);
}

// The colour, or the same hue made lighter or darker by the least step, that shows text on the
// background with a contrast of at least 4.5 to 1.
QColor readableOn(const QColor &colour, const QColor &background)
{
    constexpr double readable = 4.5;
    if (contrastRatio(colour, background) >= readable)
        return colour;
    // Lighter on a background that black text would read worse on than white, darker
    // otherwise: white and black meet at this luminance, and the one chosen always reaches
    // 4.58 to 1 at its end.
    const double evenLuminance = std::sqrt(1.05 * 0.05) - 0.05;
    const int step = relativeLuminance(background) < evenLuminance ? 1 : -1;
    const QColor hsl = colour.toHsl();
    // Lightness moves every channel the same way, so the first lightness that reads is the
    // nearest one; hue and saturation stay.
    for (int lightness = hsl.lightness() + step; lightness >= 0 && lightness <= 255;
        lightness += step) {
        // Measured as painted, in eight bits a channel.
        const QColor candidate = QColor::fromRgba(
            QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, colour.alpha()).rgba());
        if (contrastRatio(candidate, background) >= readable)
            return candidate;
    }
    return step > 0 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

void TLabel::paintEvent(QPaintEvent *event)
{
    if (linkAddress_.isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    // The scheme's link colour can be unreadable on its own window, and it changes with the
    // scheme; measured at each paint, the colour follows without watching palettes.
    QPalette shown = palette();
    shown.setColor(
        QPalette::Link, readableOn(shown.color(QPalette::Link), shown.color(backgroundRole())));
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(),
        QStyle::visualAlignment(layoutDirection(), alignment()), shown, isEnabled(), text(),
        QPalette::Link);
}

void TLabel::activate(Activation how)
{
    const auto now = std::chrono::steady_clock::now();
    const bool sameActivation = lastActivation_ && lastActivation_->how != how
        && now - lastActivation_->when < SameActivationWithin;
    lastActivation_ = LastActivation { how, now };
    if (sameActivation) {
        // One activation of the pair: a third must not pair with the second.
        lastActivation_.reset();
        return;
    }
    FireEvent(OnClick, this);
}

void TLabel::AdjustBounds()
{
    const QFontMetrics metrics(font());
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    resize(metrics.horizontalAdvance(measured), metrics.height());
}

void TLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
    QLabel::changeEvent(event);
}

void TLabel::pointerOn(bool on)
{
    if (pointerOn_ == on)
        return;
    pointerOn_ = on;
    FireEvent(on ? OnMouseEnter : OnMouseLeave, this);
}

void TLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    pointerOn(true);
}

void TLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    pointerOn(false);
}

void TLabel::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    pressed_ = false;
    if (!pointerOn_)
        return;
    // A hidden label is under no pointer, but Qt says so only when the windowing system reports
    // the pointer leaving, which not every one does for a window closed beneath it. Queued, so
    // that no handler runs while the window is being destroyed; deleting the label drops the call.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isVisible())
                pointerOn(false);
        },
        Qt::QueuedConnection);
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TLabel::mouseMoveEvent(QMouseEvent *event)
{
    // While a button is held Qt keeps the label as the pointer's receiver and reports no leave
    // until the release; the label's look follows the pointer all the same.
    pointerOn(rect().contains(event->position().toPoint()));
    event->accept();
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        activate(Activation::Click);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The release that follows must not count as a click.
    pressed_ = false;
    event->accept();
}

#include "moc_tlabel.cpp"

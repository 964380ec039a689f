#include "toolkit/ttrackbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

TTrackBar::TTrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , press_(this, [this] { endPress(); })
{
    setFocusPolicy(Qt::StrongFocus);
    setTickPosition(QSlider::TicksBelow);
    connect(this, &QSlider::valueChanged, this, [this] { FireEvent(OnChange, this); });
    connect(this, &QSlider::actionTriggered, this, [this] { ++actions_; });
}

template <class Handling> void TTrackBar::notifying(Handling handling)
{
    const int before = value();
    actions_ = 0;
    handling();
    if (actions_ > 0 && value() == before)
        FireEvent(OnChange, this);
}

void TTrackBar::keyPressEvent(QKeyEvent *event)
{
    notifying([&] { QSlider::keyPressEvent(event); });
}

void TTrackBar::timerEvent(QTimerEvent *event)
{
    // The repeated page steps of a held press.
    if (press_.active() && !press_.lasts())
        return;
    notifying([&] { QSlider::timerEvent(event); });
}

void TTrackBar::endPress()
{
    // Qt's slider forgets the press as on its release: the paging stops, a drag ends where
    // the thumb stands, and what still arrives of the press moves nothing.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QSlider::mouseReleaseEvent(&release);
    FireEvent(OnChange, this);
}

void TTrackBar::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QPoint at = event->position().toPoint();
    const QRect groove
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    notifying([&] {
        if (handle.contains(at) || groove.contains(at)) {
            QSlider::mousePressEvent(event);
            return;
        }
        // Beside the drawn channel, among the ticks for instance: the same as on the channel.
        QMouseEvent onChannel(event->type(), QPointF(at.x(), groove.center().y()),
            event->scenePosition(), event->globalPosition(), event->button(), event->buttons(),
            event->modifiers(), event->pointingDevice());
        QSlider::mousePressEvent(&onChannel);
        event->setAccepted(onChannel.isAccepted());
    });
    if (event->isAccepted() && !press_.active())
        press_.begin();
}

void TTrackBar::mouseMoveEvent(QMouseEvent *event)
{
    notifying([&] { QSlider::mouseMoveEvent(event); });
}

void TTrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    // The end of a drag or of a press beside the thumb, once every button is up.
    if (press_.active() && event->buttons() == Qt::NoButton) {
        press_.finish();
        FireEvent(OnChange, this);
    }
}

#include "moc_ttrackbar.cpp"

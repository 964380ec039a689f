#include "toolkit/tform.h"

#include "toolkit/accessible_factory.h"
#include "toolkit/reading_order.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

namespace {

int placeAlong(int start, int length, int areaStart, int areaLength)
{
    if (length > areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QRect PlaceWithin(const QRect &window, const QRect &area)
{
    return QRect(QPoint(placeAlong(window.x(), window.width(), area.x(), area.width()),
                     placeAlong(window.y(), window.height(), area.y(), area.height())),
        window.size());
}

TForm::TForm()
    : QWidget(nullptr,
          Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint)
{
    // A plain top-level widget is a filler to assistive technology; a frame named by its caption,
    // as a main window is, lets a screen reader tell the user where they are.
    InstallAccessibleFactory<TForm>([](TForm *form) -> QAccessibleInterface * {
        return new ReadingOrderAccessible(form, QAccessible::Window);
    });
}

void TForm::SetDesignedBounds(int left, int top, int clientWidth, int clientHeight)
{
    setFixedSize(clientWidth, clientHeight);
    // For a window, move() places the outer frame, which is what the design fixes.
    move(left, top);
}

void TForm::showEvent(QShowEvent *event)
{
    // The program's first show request, not a return from being minimised or hidden.
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FireEvent(OnShow, this);
        if (const QScreen *onScreen = screen()) {
            QRect area = onScreen->availableGeometry();
            // When Qt scales, it rounds the area, the position and the size to device pixels
            // one by one, which can take the far edges one pixel past the screen's.
            if (onScreen->devicePixelRatio() != 1.0)
                area.adjust(0, 0, -1, -1);
            // The frame counts as far as it is known; before the first mapping it seldom is.
            const QRect bounds = frameGeometry();
            const QRect placed = PlaceWithin(bounds, area);
            if (placed.topLeft() != bounds.topLeft())
                move(placed.topLeft());
        }
    }
    QWidget::showEvent(event);
}

void TForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (closeAction_)
        closeAction_();
}

#include "moc_tform.cpp"

#include "toolkit/tform.h"

#include "toolkit/tapplication.h"

#include <QCloseEvent>
#include <QShowEvent>

TForm::TForm()
    : QWidget(nullptr,
          Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TForm::SetDesignedBounds(int left, int top, int clientWidth, int clientHeight)
{
    setFixedSize(clientWidth, clientHeight);
    // For a window, move() places the outer frame, which is what the design fixes.
    move(left, top);
}

void TForm::DoCreate()
{
    FireEvent(OnCreate, this);
}

void TForm::showEvent(QShowEvent *event)
{
    // The show request of the program, not the window coming back from being minimised.
    if (!event->spontaneous())
        FireEvent(OnShow, this);
    QWidget::showEvent(event);
}

void TForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (isMain_ && Application)
        Application->Terminate();
}

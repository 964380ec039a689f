#include "toolkit/beep.h"

#include <QApplication>

void (*MessageBeepSound)() = [] { QApplication::beep(); };

void MessageBeep()
{
    MessageBeepSound();
}

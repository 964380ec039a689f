#pragma once

class QWidget;

// On X11 any client may destroy any window, as window-killing tools do. A window whose native
// window is destroyed that way is closed as if the user had closed it, so that losing the main
// window ends the program as closing it does. Elsewhere this does nothing.
void CloseOnForeignDestruction(QWidget *window);

#include "main/calc.h"
#include "model/decimal_mark.h"
#include "toolkit/tapplication.h"

// The command line is ignored, and the exit status is 0 however the window was closed.
int main(int, char **)
{
    LoadDecimalMark();
    TApplication application;
    QGuiApplication::setDesktopFileName(QStringLiteral(ZENTROVA_APP_ID));
    application.Initialize();
    application.SetTitle(QStringLiteral("Zentrova"));
    application.CreateForm(Calc);
    application.Run();
    return 0;
}

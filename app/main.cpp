#include "main/calc.h"
#include "model/text.h"
#include "toolkit/session_end.h"
#include "toolkit/tapplication.h"

// The command line is ignored, and the exit status is 0 however the window was closed, the end
// of the session included.
int main(int, char **)
{
    CatchSessionEndSignals();
    LoadDecimalMark();
    TApplication application;
    application.Initialize();
    application.SetTitle(QStringLiteral("Zentrova"));
    application.CreateForm(Calc);
    application.Run();
    return 0;
}

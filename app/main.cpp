#include "app/desktop_wiring.h"
#include "app/program.h"
#include "desktop/diagnostics.h"
#include "desktop/display_check.h"
#include "desktop/session_end.h"
#include "desktop/standard_streams.h"
#include "main/calc.h"
#include "model/decimal_mark.h"
#include "toolkit/tapplication.h"

#include <cstdio>
#include <cstdlib>

// The command line is ignored. Exit status 0 however the window closed, session end included;
// 1 with no display to show it on.
int main(int, char **)
{
    KeepStandardStreamsOpen();
    CatchSessionEndSignals();
    QuietenEnvironmentNotices();
    DisplayCheck display;
    if (const auto &problem = display.Problem()) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, problem->c_str());
        return 1;
    }
    LoadDecimalMark();
    // Qt is told the platform that answered, so that it does not try the ones before it again.
    TApplication application(ProgramName, MainIcon, display.Platform().c_str());
    ConnectToDesktop(application);
    display.Release();
    QGuiApplication::setDesktopFileName(QStringLiteral(ZENTROVA_APP_ID));
    application.SetTitle(QString::fromUtf8(ProgramTitle));
    application.CreateForm(Calc);
    application.Run();
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Qt's Wayland client can deadlock taking down its connection (one event thread left
        // waiting on a read the other abandoned), leaving a process without a window. Nothing is
        // left to save once the window is gone.
        application.DestroyForms();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

#pragma once

#include "desktop/foreign_destruction.h"
#include "desktop/session_end.h"
#include "desktop/web_opener.h"
#include "toolkit/tapplication.h"
#include "toolkit/tform.h"

// What the application object leaves to the desktop: web addresses go quietly to its opener, a
// window another program destroys closes as its close button would, and while the event loop
// runs the session's end closes the main window. Start-up and the window's tests connect them
// as soon as the application object exists.
inline void ConnectToDesktop(TApplication &application)
{
    OpenWebAddressesQuietly(&application);
    application.OnFormCreated = [](TForm *form) { CloseOnForeignDestruction(form); };
    auto *sessionEnd
        = new SessionEndWatch([&application] { application.EndSession(); }, &application);
    application.OnLoopStart = [sessionEnd] { sessionEnd->Start(); };
    application.OnLoopEnd = [sessionEnd] { sessionEnd->Stop(); };
}

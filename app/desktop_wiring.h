#pragma once

#include "desktop/foreign_destruction.h"
#include "desktop/session_end.h"
#include "desktop/web_opener.h"
#include "toolkit/tapplication.h"
#include "toolkit/tform.h"

// What the application object leaves to the desktop: web addresses go to the desktop's opener
// without a word, a window that another program destroys closes as its close button closes it,
// and while the event loop runs the end of the session closes the main window. Start-up
// connects them as soon as the application object exists, and so do the window's tests.
inline void ConnectToDesktop(TApplication &application)
{
    OpenWebAddressesQuietly(&application);
    application.OnFormCreated = [](TForm *form) { CloseOnForeignDestruction(form); };
    auto *sessionEnd
        = new SessionEndWatch([&application] { application.EndSession(); }, &application);
    application.OnLoopStart = [sessionEnd] { sessionEnd->Start(); };
    application.OnLoopEnd = [sessionEnd] { sessionEnd->Stop(); };
}

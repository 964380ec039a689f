#pragma once

// Qt writes to standard error when it meets a desktop it finds lacking, though the program runs
// as well as anywhere: no usable runtime directory, a locale without a compose table or not
// installed, no session bus under KDE, a screen reader asking for what Qt's bridge does not
// offer. Such notices say nothing the user can act on in this program, so they are off unless
// the user asks for Qt's diagnostics with QT_LOGGING_RULES (or a file named by QT_LOGGING_CONF),
// whose rules come after ours: "*.warning=true" shows them all, "zentrova.environment=true"
// those told apart by their text. Every other message of Qt's is left as it is, as it may
// report a fault of ours.
// Called in main before the application object exists, which is when the first of them come.
void QuietenEnvironmentNotices();

#pragma once

// Qt writes to standard error on a desktop it finds lacking, though the program runs as well as
// anywhere: no usable runtime directory, a locale without a compose table or not installed, no
// session bus under KDE, a screen reader asking for what Qt's bridge does not offer. The user
// can do nothing about these here, so they are off unless asked for with QT_LOGGING_RULES (or a
// file named by QT_LOGGING_CONF), whose rules come after ours: "*.warning=true" shows them all,
// "zentrova.environment=true" those told apart by their text. Qt's other messages are left as
// they are: they may report a fault of ours. Called in main before the application object
// exists, which is when the first of them come.
void QuietenEnvironmentNotices();

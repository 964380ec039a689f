#pragma once

#include <QString>

// Hands an address to the desktop's default handler, never through a command line. The outcome
// is not examined, and nothing is written or shown about it.
void ShellOpen(const QString &address);

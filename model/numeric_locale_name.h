#pragma once

#include <string>

// The name of the user's numeric locale as POSIX resolves it from the environment: the first
// of LC_ALL, LC_NUMERIC and LANG that is set and not empty; "C" when none is.
std::string NumericLocaleName();

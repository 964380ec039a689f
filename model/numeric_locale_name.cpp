#include "model/numeric_locale_name.h"

#include <cstdlib>

std::string NumericLocaleName()
{
    for (const char *variable : { "LC_ALL", "LC_NUMERIC", "LANG" }) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

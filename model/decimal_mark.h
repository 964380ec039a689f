#pragma once

#include <optional>
#include <string>
#include <string_view>

// The separator rule on its own: the one Unicode character of a UTF-8 text, or "." when the
// text is empty, holds more than one character or is not valid UTF-8.
char32_t DecimalMarkFromSeparator(std::string_view utf8);

// Text encoded in the named codeset (as a locale reports it), re-encoded as UTF-8; nothing
// when the codeset is unknown or the text is not valid in it.
std::optional<std::string> ToUtf8(std::string_view text, const char *codeset);

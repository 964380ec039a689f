#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Which of Qt's platforms the program opens, by its own rule on the environment alone: the list in
// QT_QPA_PLATFORM ("wayland;xcb", each name optionally followed by its options after a colon),
// otherwise Wayland when WAYLAND_DISPLAY is set or XDG_SESSION_TYPE says wayland, then X11. The
// first in that order whose plugin Qt has and whose display answers is the one; a platform that
// needs no display (offscreen, vnc...) always answers. Qt is then told that platform alone, so its
// own choice, which differs between its versions and desktops, never comes into play: it would
// print lines for every platform that fails before one works, and abort when none does.

struct PlatformChoice {
    // The platform as QT_QPA_PLATFORM writes it ("xcb", "xcb:option"); empty when none works.
    std::string platform;
    // Why none works, as one sentence: the first platform's reason.
    std::optional<std::string> problem;
};

struct PlatformWorld {
    // An environment variable's value; nullptr when it is not set.
    std::function<const char *(const char *name)> variable;
    // Whether Qt has a platform plugin of that name (lower case).
    std::function<bool(std::string_view name)> hasPlugin;
    // Why the display of a platform that needs one ("xcb", "wayland...") does not answer, as
    // one sentence; nothing when it does. Asked only of platforms tried, in order.
    std::function<std::optional<std::string>(std::string_view name)> displayProblem;
};

PlatformChoice ChoosePlatform(const PlatformWorld &world);

// A name as the program's one line shows it: in double quotes, with control characters escaped,
// so that a DISPLAY holding a newline or an escape sequence neither breaks the line nor reaches
// the terminal.
std::string Quoted(std::string_view text);
std::string LowerCase(std::string_view text);

// Whether a platform's plugin needs a display that can fail to answer, and which one.
bool IsX11Platform(std::string_view name);
bool IsWaylandPlatform(std::string_view name);

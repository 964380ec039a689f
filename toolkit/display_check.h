#pragma once

#include <optional>
#include <string>

// Whether the display that Qt is about to open answers. Qt aborts with a core dump when it
// finds none, so this runs before the application object exists and picks the window system
// as Qt does: the platforms named in QT_QPA_PLATFORM, otherwise Wayland when WAYLAND_DISPLAY or
// XDG_SESSION_TYPE=wayland says so, then X11. The first one that answers is the one Qt uses; a
// platform that needs no display (offscreen, vnc...) always answers.
//
// Returns what is wrong with the first display tried, as one sentence (cannot open display
// ":77"), or nothing when a display answers.
std::optional<std::string> FindDisplayProblem();

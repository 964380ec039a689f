#pragma once

#include <optional>
#include <string>

// Whether the display that Qt is about to open answers. Qt aborts with a core dump when it
// finds none, so this runs before the application object exists and picks the window system
// as Qt does: the platforms named in QT_QPA_PLATFORM, otherwise Wayland when WAYLAND_DISPLAY or
// XDG_SESSION_TYPE=wayland says so, then X11. The first one that answers is the one Qt uses; a
// platform that needs no display (offscreen, vnc...) always answers.
class DisplayCheck {
public:
    DisplayCheck();
    ~DisplayCheck() { Release(); }
    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    // What is wrong with the first display tried, as one sentence (cannot open display ":77"),
    // or nothing when a display answers.
    const std::optional<std::string> &Problem() const { return problem_; }

    // Lets go of the X server once Qt holds a connection of its own. Until then ours stays open:
    // an X server with no other client (a bare Xvfb) resets when its last client leaves, and
    // refuses connections while it does.
    void Release();

private:
    std::optional<std::string> x11Problem();

    std::optional<std::string> problem_;
    void *x11Connection_ = nullptr;
};

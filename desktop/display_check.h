#pragma once

#include "desktop/platform_choice.h"
#include "desktop/platform_plugins.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;

// Whether the display that Qt is about to open answers, and on which platform. Qt aborts with a
// core dump when it finds none, prints its plugin messages for each one that fails on the way, and
// waits for ever on a display that accepts the connection and never answers. So this runs before
// the application object exists: it picks the platform (see ChoosePlatform) and opens the display
// as Qt will, libxcb's own X11 connection or a Wayland round trip, within a bound.
class DisplayCheck {
public:
    // How long a display has to answer its handshake. An X server or compositor answers in
    // milliseconds, a forwarded X11 connection over a slow link in a few hundred; one that has
    // not answered in five seconds is stalled, and the user is told so while still waiting.
    static constexpr std::chrono::seconds answerBound { 5 };

    // Must run before any other thread writes to standard error: libxcb writes an X server's
    // refusal there, and the check takes it from there for its one line.
    DisplayCheck();
    ~DisplayCheck() { Release(); }

    // What is wrong with the first display tried, as one sentence (cannot open display ":77"),
    // or nothing when a display answers.
    const std::optional<std::string> &Problem() const { return choice_.problem; }

    // The platform that answered, as Qt is to be told it ("xcb", "wayland:option"); it lives as
    // long as this object. Empty when none did.
    const std::string &Platform() const { return choice_.platform; }

    // Lets go of the X server once Qt holds a connection of its own. Until then ours stays open:
    // an X server with no other client (a bare Xvfb) resets when its last client leaves, and
    // refuses connections while it does. Lets go of the plugins' metadata too.
    void Release();

private:
    std::optional<std::string> x11Problem();
    std::optional<std::string> waylandProblem();
    void endHolder();

    PlatformChoice choice_;
    xcb_connection_t *x11Connection_ = nullptr;
    std::unique_ptr<PlatformPlugins> plugins_;
};

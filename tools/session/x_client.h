#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A connection to an X server that watches, inspects and closes other programs' top-level
// windows from outside, as a window manager sees them. Every wait has a deadline.
class XClient {
public:
    using Clock = std::chrono::steady_clock;

    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct Size {
        int width = 0;
        int height = 0;
    };
    // The limits a window asks for in WM_NORMAL_HINTS; absent when it sets none.
    struct SizeLimits {
        std::optional<Size> minimum;
        std::optional<Size> maximum;
    };
    struct Mapped {
        xcb_window_t window = XCB_NONE;
        Clock::time_point when; // when we learnt of it
    };

    // Connects to display (":N"), or to $DISPLAY when it is empty, with the given
    // MIT-MAGIC-COOKIE-1 or else as $XAUTHORITY says. Throws std::runtime_error.
    explicit XClient(const std::string &display = {}, const std::string &cookie = {});
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    // From now on, learn of every window mapped on the root window.
    void watchTopLevels();
    // Forgets what has happened so far.
    void discardEvents();

    // A viewable top-level window with this title, if one exists now.
    std::optional<xcb_window_t> findWindow(const std::string &title);
    // Waits for the next top-level window to be mapped (with this title, unless empty); nullopt
    // at the deadline, or as soon as giveUp says so. Needs watchTopLevels().
    std::optional<Mapped> waitForMap(Clock::time_point deadline, const std::string &title = {},
        const std::function<bool()> &giveUp = {});

    // _NET_WM_NAME, or WM_NAME when that is absent.
    std::string title(xcb_window_t window);
    // The named property as 8-bit text, whatever its type; empty when absent.
    std::string textProperty(xcb_window_t window, const char *name);
    // The window's client area, placed on the root window.
    Rect geometry(xcb_window_t window);
    SizeLimits sizeLimits(xcb_window_t window);

    // Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
    // False when the window does not take that request.
    bool closePolitely(xcb_window_t window);
    // Destroys the window from outside, as a program that kills other programs' windows does.
    void destroyWindow(xcb_window_t window);
    // Takes the window off the screen and puts it back from outside, as another program may.
    void unmapWindow(xcb_window_t window);
    void mapWindow(xcb_window_t window);

    // The pointer as the user works it, through the XTEST extension: moved to a point of the
    // screen, a button (1 left, 2 middle, 3 right) pressed or released where it is. Each
    // returns once the server has acted on it. Throws std::runtime_error without XTEST.
    void movePointer(int x, int y);
    void pressButton(int button);
    void releaseButton(int button);
    // A key, by the server's key code, pressed or released as the user's keyboard does.
    void pressKey(std::uint8_t keycode);
    void releaseKey(std::uint8_t keycode);
    // Whether a key held down repeats, for every keyboard of the server.
    void setAutoRepeat(bool on);

    // The root window's pixels in the rectangle (clipped to the screen) as 0xffRRGGBB, rows top
    // to bottom; the rectangle actually read goes to area.
    std::vector<std::uint32_t> grab(Rect &area);

private:
    xcb_atom_t atom(const char *name);
    // Waits for the checked request's answer; throws std::runtime_error(failure) on an error.
    void require(xcb_void_cookie_t request, const char *failure);
    void fakeInput(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);
    bool matches(xcb_window_t window, const std::string &title);

    xcb_connection_t *connection_ = nullptr;
    xcb_screen_t *screen_ = nullptr;
};

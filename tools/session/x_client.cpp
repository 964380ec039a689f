#include "tools/session/x_client.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <stdexcept>

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter>;

// WM_SIZE_HINTS flags.
constexpr std::uint32_t minimumSizeGiven = 16;
constexpr std::uint32_t maximumSizeGiven = 32;

} // namespace

XClient::XClient(const std::string &display, const std::string &cookie)
{
    int screenNumber = 0;
    const char *name = display.empty() ? nullptr : display.c_str();
    if (cookie.empty()) {
        connection_ = xcb_connect(name, &screenNumber);
    } else {
        std::string protocol = "MIT-MAGIC-COOKIE-1";
        std::string data = cookie;
        xcb_auth_info_t authorization { int(protocol.size()), protocol.data(), int(data.size()),
            data.data() };
        connection_ = xcb_connect_to_display_with_auth_info(name, &authorization, &screenNumber);
    }
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        throw std::runtime_error("cannot connect to the X display "
            + (display.empty() ? std::string("$DISPLAY") : display));
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    screen_ = screens.data;
}

XClient::~XClient()
{
    if (connection_)
        xcb_disconnect(connection_);
}

xcb_atom_t XClient::atom(const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_,
        xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

void XClient::watchTopLevels()
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(connection_,
        xcb_change_window_attributes_checked(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask));
}

void XClient::discardEvents()
{
    // A round trip makes sure everything the server sent before now has arrived.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_))
        free(event);
}

std::string XClient::textProperty(xcb_window_t window, const char *name)
{
    const xcb_atom_t property = atom(name);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_,
        xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
        std::size_t(xcb_get_property_value_length(reply.get())));
}

std::string XClient::title(xcb_window_t window)
{
    std::string name = textProperty(window, "_NET_WM_NAME");
    return name.empty() ? textProperty(window, "WM_NAME") : name;
}

bool XClient::matches(xcb_window_t window, const std::string &wanted)
{
    return wanted.empty() || title(window) == wanted;
}

std::optional<xcb_window_t> XClient::findWindow(const std::string &wanted)
{
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen_->root), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && title(children[i]) == wanted)
            return children[i];
    }
    return std::nullopt;
}

std::optional<XClient::Mapped> XClient::waitForMap(
    Clock::time_point deadline, const std::string &wanted, const std::function<bool()> &giveUp)
{
    const int fd = xcb_get_file_descriptor(connection_);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
            const auto now = Clock::now();
            std::optional<xcb_window_t> mapped;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (map->event == screen_->root && !map->override_redirect)
                    mapped = map->window;
            }
            free(event);
            if (mapped && matches(*mapped, wanted))
                return Mapped { *mapped, now };
        }
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("lost the connection to the X server");
        if (giveUp && giveUp())
            return std::nullopt;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        // Short slices, so that giveUp is asked often enough.
        pollfd readable { fd, POLLIN, 0 };
        poll(&readable, 1, int(std::min<long long>(left.count(), giveUp ? 20 : left.count())));
    }
}

XClient::Rect XClient::geometry(xcb_window_t window)
{
    Reply<xcb_get_geometry_reply_t> size(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, screen_->root, 0, 0), nullptr));
    if (!size || !place)
        throw std::runtime_error("the window is gone");
    return { place->dst_x, place->dst_y, size->width, size->height };
}

XClient::SizeLimits XClient::sizeLimits(xcb_window_t window)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_,
        xcb_get_property(
            connection_, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr));
    SizeLimits limits;
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 9 * 4)
        return limits;
    // flags, four obsolete fields, then minimum and maximum width and height.
    const auto *hints = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    if (hints[0] & minimumSizeGiven)
        limits.minimum = Size { int(hints[5]), int(hints[6]) };
    if (hints[0] & maximumSizeGiven)
        limits.maximum = Size { int(hints[7]), int(hints[8]) };
    return limits;
}

bool XClient::closePolitely(xcb_window_t window)
{
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_,
        xcb_get_property(connection_, 0, window, protocols, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto *taken = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    if (std::find(taken, taken + count, deleteWindow) == taken + count)
        return false;

    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(
        connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection_);
    return true;
}

void XClient::destroyWindow(xcb_window_t window)
{
    xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
}

void XClient::unmapWindow(xcb_window_t window)
{
    xcb_unmap_window(connection_, window);
    xcb_flush(connection_);
}

void XClient::mapWindow(xcb_window_t window)
{
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
}

void XClient::require(xcb_void_cookie_t request, const char *failure)
{
    if (xcb_generic_error_t *error = xcb_request_check(connection_, request)) {
        free(error);
        throw std::runtime_error(failure);
    }
}

void XClient::fakeInput(std::uint8_t type, std::uint8_t detail, int x, int y)
{
    require(xcb_test_fake_input_checked(connection_, type, detail, XCB_CURRENT_TIME, screen_->root,
                std::int16_t(x), std::int16_t(y), XCB_NONE),
        "the X server takes no input through XTEST");
}

void XClient::movePointer(int x, int y)
{
    fakeInput(XCB_MOTION_NOTIFY, 0, x, y);
}

void XClient::pressButton(int button)
{
    fakeInput(XCB_BUTTON_PRESS, std::uint8_t(button));
}

void XClient::releaseButton(int button)
{
    fakeInput(XCB_BUTTON_RELEASE, std::uint8_t(button));
}

void XClient::pressKey(std::uint8_t keycode)
{
    fakeInput(XCB_KEY_PRESS, keycode);
}

void XClient::releaseKey(std::uint8_t keycode)
{
    fakeInput(XCB_KEY_RELEASE, keycode);
}

void XClient::setAutoRepeat(bool on)
{
    const std::uint32_t mode = on ? XCB_AUTO_REPEAT_MODE_ON : XCB_AUTO_REPEAT_MODE_OFF;
    require(xcb_change_keyboard_control_checked(connection_, XCB_KB_AUTO_REPEAT_MODE, &mode),
        "the X server keeps its key repeat");
}

std::vector<std::uint32_t> XClient::grab(Rect &area)
{
    area.width = std::min(area.x + area.width, int(screen_->width_in_pixels)) - area.x;
    area.height = std::min(area.y + area.height, int(screen_->height_in_pixels)) - area.y;
    if (area.x < 0 || area.y < 0 || area.width <= 0 || area.height <= 0)
        throw std::runtime_error("the window is off the screen");
    if (screen_->root_depth != 24)
        throw std::runtime_error("the screen's depth is not 24 bits");
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, std::int16_t(area.x),
            std::int16_t(area.y), std::uint16_t(area.width), std::uint16_t(area.height), ~0u),
        nullptr));
    const std::size_t pixels = std::size_t(area.width) * std::size_t(area.height);
    // Depth 24 comes as 32 bits a pixel, no row padding.
    if (!image || std::size_t(xcb_get_image_data_length(image.get())) != pixels * 4
        || xcb_get_setup(connection_)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        throw std::runtime_error("cannot read the screen's pixels");
    std::vector<std::uint32_t> result(pixels);
    std::memcpy(result.data(), xcb_get_image_data(image.get()), pixels * 4);
    for (std::uint32_t &pixel : result)
        pixel |= 0xff000000u;
    return result;
}

// Saves a PNG picture of the Zentrova window as it shows on an X display, then asks the
// window to close as its close button would, so that the program ends its ordinary way.
//
//   window_picture [--display :N] [--timeout SECONDS] FILE.png
//
// Waits for the window to be mapped (it may already be) and drawn, at most the timeout (30 s
// by default). Exit status 0 once the picture is saved and the window asked to close.

#include "tools/session/x_client.h"

#include <QImage>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Clock = XClient::Clock;

constexpr char windowTitle[] = "Zentrova";

int usage()
{
    std::fputs("usage: window_picture [--display :N] [--timeout SECONDS] FILE.png\n", stderr);
    return 2;
}

bool uniform(const std::vector<std::uint32_t> &pixels)
{
    return std::all_of(pixels.begin(), pixels.end(), [&](auto p) { return p == pixels.front(); });
}

// Two equal grabs in a row, not of one colour: the window has been drawn and is at rest.
std::vector<std::uint32_t> drawnWindow(
    XClient &x, xcb_window_t window, XClient::Rect &area, Clock::time_point deadline)
{
    std::vector<std::uint32_t> previous;
    for (;;) {
        area = x.geometry(window);
        std::vector<std::uint32_t> pixels = x.grab(area);
        if (pixels == previous && !uniform(pixels))
            return pixels;
        if (Clock::now() >= deadline)
            throw std::runtime_error("the window was not drawn in time");
        previous = std::move(pixels);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::string display;
    int timeoutSeconds = 30;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--display" && i + 1 < argc) {
            display = argv[++i];
        } else if (argument == "--timeout" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error]
                = std::from_chars(value.data(), value.data() + value.size(), timeoutSeconds);
            if (error != std::errc() || end != value.data() + value.size() || timeoutSeconds <= 0)
                return usage();
        } else if (argument == "--") {
            if (i + 2 != argc)
                return usage();
            file = argv[++i];
        } else if (argument.starts_with("-") || !file.empty()) {
            return usage();
        } else {
            file = argument;
        }
    }
    if (file.empty())
        return usage();

    try {
        const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
        XClient x(display);
        x.watchTopLevels();
        std::optional<xcb_window_t> window = x.findWindow(windowTitle);
        if (!window) {
            const auto mapped = x.waitForMap(deadline, windowTitle);
            if (!mapped)
                throw std::runtime_error("no window titled Zentrova appeared in time");
            window = mapped->window;
        }

        XClient::Rect area;
        std::vector<std::uint32_t> pixels = drawnWindow(x, *window, area, deadline);
        const QImage picture(reinterpret_cast<const uchar *>(pixels.data()), area.width,
            area.height, area.width * 4, QImage::Format_RGB32);
        if (!picture.save(QString::fromLocal8Bit(file.c_str()), "PNG"))
            throw std::runtime_error("cannot write " + file);

        if (!x.closePolitely(*window))
            throw std::runtime_error("the window does not take a request to close");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "window_picture: %s\n", error.what());
        return 1;
    }
    return 0;
}

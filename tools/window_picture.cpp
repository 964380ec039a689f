// Runs the calculator on a virtual X server of its own, saves a PNG picture of its window,
// then asks the window to close as its close button would, so that the program ends its
// ordinary way, and checks that it ended with status 0. Prints the picture's path.
//
//   window_picture [--timeout SECONDS] PROGRAM FILE.png
//
// Every wait is bounded by the timeout (30 s by default); the server and the program never
// outlive the tool.

#include "tools/session/child_process.h"
#include "tools/session/virtual_x_server.h"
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
#include <vector>

namespace {

using Clock = XClient::Clock;

constexpr char windowTitle[] = "Zentrova";

int usage()
{
    std::fputs("usage: window_picture [--timeout SECONDS] PROGRAM FILE.png\n", stderr);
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
    int timeoutSeconds = 30;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--timeout" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error]
                = std::from_chars(value.data(), value.data() + value.size(), timeoutSeconds);
            if (error != std::errc() || end != value.data() + value.size() || timeoutSeconds <= 0)
                return usage();
        } else if (argument.starts_with("-")) {
            return usage();
        } else {
            operands.emplace_back(argument);
        }
    }
    if (operands.size() != 2)
        return usage();
    const std::string &program = operands[0];
    const std::string &file = operands[1];

    try {
        const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
        const VirtualXServer server;
        XClient x(server.display(), server.cookie());
        x.watchTopLevels();
        ChildProcess calculator(program, {}, server.clientEnvironment());
        const auto mapped
            = x.waitForMap(deadline, windowTitle, [&calculator] { return !calculator.running(); });
        if (!mapped)
            throw std::runtime_error(calculator.running() ? "no window appeared in time"
                                                          : "the program ended without a window");

        XClient::Rect area;
        std::vector<std::uint32_t> pixels = drawnWindow(x, mapped->window, area, deadline);
        const QImage picture(reinterpret_cast<const uchar *>(pixels.data()), area.width,
            area.height, area.width * 4, QImage::Format_RGB32);
        if (!picture.save(QString::fromLocal8Bit(file.c_str()), "PNG"))
            throw std::runtime_error("cannot write " + file);

        if (!x.closePolitely(mapped->window))
            throw std::runtime_error("the window does not take a request to close");
        const auto status = calculator.waitForExit(deadline);
        if (!status)
            throw std::runtime_error("the program did not end after its window was closed");
        if (!status->exited || status->code != 0)
            throw std::runtime_error(
                "the program ended with status " + std::to_string(status->code));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "window_picture: %s\n", error.what());
        return 1;
    }
    std::puts(file.c_str());
    return 0;
}

// Whole-process start-up of Zentrova against a bare Qt window (the floor), in a session of its
// own: a virtual X server and a private session bus, as a desktop has one.
//
//   build/default/bench/startup/startup_benchmark [ROUNDS]   (30 by default)
//
// Each run is timed from just before the fork to the moment the window's MapNotify reaches us,
// and to its first frame (the window's top row no longer the black of the root; polled every
// 2 ms). Once drawn, the window is asked to close (WM_DELETE_WINDOW) and the peak resident set
// comes from wait4. The two programs alternate, the one that goes first swapping every round,
// after a warm-up that is not counted. Prints quartiles and the ratios of the medians.

#include "tools/session/child_process.h"
#include "tools/session/session_bus.h"
#include "tools/session/virtual_x_server.h"
#include "tools/session/x_client.h"

#include <algorithm>
#include <array>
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
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr char windowTitle[] = "Zentrova";
constexpr int warmUpRounds = 3;

struct Program {
    const char *name;
    const char *path;
    std::vector<double> mappedMs, drawnMs, peakMiB;
};

struct Run {
    double mappedMs, drawnMs, peakMiB;
};

Run measure(const Program &program, const std::vector<std::string> &environment, XClient &x)
{
    x.discardEvents();
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    const auto started = Clock::now();
    ChildProcess child(program.path, {}, environment);
    const auto mapped = x.waitForMap(deadline, windowTitle, [&child] { return !child.running(); });
    if (!mapped)
        throw std::runtime_error(std::string(program.name) + ": no window was mapped");

    XClient::Rect row = x.geometry(mapped->window);
    row.height = 1;
    Clock::time_point drawn;
    for (;;) {
        std::vector<std::uint32_t> pixels = x.grab(row);
        drawn = Clock::now();
        if (std::any_of(pixels.begin(), pixels.end(), [](auto p) { return p != 0xff000000u; }))
            break;
        if (drawn >= deadline)
            throw std::runtime_error(std::string(program.name) + ": the window was not drawn");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    if (!x.closePolitely(mapped->window))
        throw std::runtime_error(std::string(program.name) + ": the window cannot be closed");
    const auto status = child.waitForExit(deadline);
    if (!status || !status->exited || status->code != 0)
        throw std::runtime_error(std::string(program.name) + ": did not exit with status 0");
    return { Milliseconds(mapped->when - started).count(), Milliseconds(drawn - started).count(),
        double(status->peakResidentKiB) / 1024.0 };
}

// Linear interpolation between the closest ranks.
double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double rank = q * double(values.size() - 1);
    const auto below = std::size_t(rank);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (rank - double(below)) * (values[above] - values[below]);
}

void printRow(const char *what, const Program &floor, const Program &zentrova,
    std::vector<double> Program::*series, const char *unit)
{
    const auto &f = floor.*series;
    const auto &z = zentrova.*series;
    std::printf("%-22s %8.1f %8.1f %8.1f   %8.1f %8.1f %8.1f   %5.2f\n",
        (std::string(what) + " (" + unit + ")").c_str(), quantile(f, 0.25), quantile(f, 0.5),
        quantile(f, 0.75), quantile(z, 0.25), quantile(z, 0.5), quantile(z, 0.75),
        quantile(z, 0.5) / quantile(f, 0.5));
}

int usage()
{
    std::fputs("usage: startup_benchmark [ROUNDS]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 30;
    if (argc > 2)
        return usage();
    if (argc == 2) {
        const std::string_view value = argv[1];
        const auto [end, error]
            = std::from_chars(value.data(), value.data() + value.size(), rounds);
        if (error != std::errc() || end != value.data() + value.size() || rounds < 1)
            return usage();
    }

    Program floor { "bare Qt window", FLOOR_PROGRAM, {}, {}, {} };
    Program zentrova { "Zentrova", ZENTROVA_PROGRAM, {}, {}, {} };
    try {
        VirtualXServer server;
        SessionBus bus;
        const std::vector<std::string> environment
            = server.clientEnvironment({ "DBUS_SESSION_BUS_ADDRESS=" + bus.address() });
        XClient x(server.display(), server.cookie());
        x.watchTopLevels();
        for (int round = -warmUpRounds; round < rounds; ++round) {
            std::array<Program *, 2> order { &floor, &zentrova };
            if (round % 2 != 0)
                std::swap(order[0], order[1]);
            for (Program *program : order) {
                const Run run = measure(*program, environment, x);
                if (round < 0)
                    continue;
                program->mappedMs.push_back(run.mappedMs);
                program->drawnMs.push_back(run.drawnMs);
                program->peakMiB.push_back(run.peakMiB);
            }
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "startup_benchmark: %s\n", error.what());
        return 1;
    }

    std::printf("%d rounds each, alternating, after %d warm-up rounds\n\n", rounds, warmUpRounds);
    std::printf("%-22s %-28s   %-28s   %s\n", "", "bare Qt window (floor)", "Zentrova", "ratio");
    std::printf("%-22s %8s %8s %8s   %8s %8s %8s   %s\n", "", "q1", "median", "q3", "q1", "median",
        "q3", "of medians");
    printRow("mapped", floor, zentrova, &Program::mappedMs, "ms");
    printRow("first frame", floor, zentrova, &Program::drawnMs, "ms");
    printRow("peak resident", floor, zentrova, &Program::peakMiB, "MiB");
    return 0;
}

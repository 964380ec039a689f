// Whole-process start-up of Zentrova against three floors, in a session of its own: a virtual X
// server and a private session bus, as a desktop has one. The bare Qt window is the least a
// Widgets program does to show a window; the one-label window adds what showing any text costs
// (the font system), which is the fairer floor for a window full of text; the naive build is
// the same window made of stock widgets without care, which Zentrova should not be slower than.
//
//   build/default/bench/startup/startup_benchmark [--zentrova NAME=PATH]... [ROUNDS]
//
// ROUNDS is 30 by default. Each --zentrova measures the program at PATH under NAME in place of
// the Zentrova of this build; given twice, it sets two builds side by side in one run (the same
// load, the same turns), which is how a change is compared with what came before it.
//
// Each run is timed from just before the fork to the moment the window's MapNotify reaches us,
// and to its first frame (the window's top row no longer the black of the root; polled every
// 2 ms). Once drawn, the window is asked to close (WM_DELETE_WINDOW) and the peak resident set
// comes from wait4. The programs take turns, the one that goes first rotating every round,
// after a warm-up that is not counted. Prints the quartiles of each program, and each Zentrova's
// ratio to each floor: of the medians, and the quartiles of the ratios within a round.

#include "tools/session/child_process.h"
#include "tools/session/session_bus.h"
#include "tools/session/virtual_x_server.h"
#include "tools/session/x_client.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <functional>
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
    std::string name;
    std::string path;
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
        throw std::runtime_error(program.name + ": no window was mapped");

    XClient::Rect row = x.geometry(mapped->window);
    row.height = 1;
    Clock::time_point drawn;
    for (;;) {
        std::vector<std::uint32_t> pixels = x.grab(row);
        drawn = Clock::now();
        if (std::any_of(pixels.begin(), pixels.end(), [](auto p) { return p != 0xff000000u; }))
            break;
        if (drawn >= deadline)
            throw std::runtime_error(program.name + ": the window was not drawn");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    if (!x.closePolitely(mapped->window))
        throw std::runtime_error(program.name + ": the window cannot be closed");
    const auto status = child.waitForExit(deadline);
    if (!status || !status->exited || status->code != 0)
        throw std::runtime_error(program.name + ": did not exit with status 0");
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

using Series = std::vector<double> Program::*;

struct Measure {
    const char *name;
    Series series;
};

constexpr Measure measures[] = {
    { "mapped (ms)", &Program::mappedMs },
    { "first frame (ms)", &Program::drawnMs },
    { "peak resident (MiB)", &Program::peakMiB },
};

void printQuartiles(const std::vector<double> &values, const char *format)
{
    for (double q : { 0.25, 0.5, 0.75 })
        std::printf(format, quantile(values, q));
}

// Zentrova's figure over the floor's, once as the ratio of the medians and once round by round:
// the three runs of a round follow each other closely, so a round's ratio is the one least
// disturbed by a change of the machine's load.
void printRatios(const Program &zentrova, const Program &floor, Series series)
{
    const auto &z = zentrova.*series;
    const auto &f = floor.*series;
    std::vector<double> perRound(z.size());
    std::transform(z.begin(), z.end(), f.begin(), perRound.begin(), std::divides<>());
    std::printf("  %10.2f   ", quantile(z, 0.5) / quantile(f, 0.5));
    printQuartiles(perRound, " %6.2f");
}

int usage()
{
    std::fputs("usage: startup_benchmark [--zentrova NAME=PATH]... [ROUNDS]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 30;
    bool roundsGiven = false;
    // The floors first, then the Zentrovas.
    std::vector<Program> programs {
        { "bare Qt window", BARE_WINDOW_PROGRAM, {}, {}, {} },
        { "one-label window", LABEL_WINDOW_PROGRAM, {}, {}, {} },
        { "naive build", NAIVE_WINDOW_PROGRAM, {}, {}, {} },
    };
    const std::size_t floors = programs.size();
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--zentrova") {
            if (++i == argc)
                return usage();
            const std::string_view named = argv[i];
            const auto equals = named.find('=');
            if (equals == 0 || equals == std::string_view::npos || equals + 1 == named.size())
                return usage();
            programs.push_back({ std::string(named.substr(0, equals)),
                std::string(named.substr(equals + 1)), {}, {}, {} });
            continue;
        }
        const auto [end, error]
            = std::from_chars(argument.data(), argument.data() + argument.size(), rounds);
        if (roundsGiven || error != std::errc() || end != argument.data() + argument.size()
            || rounds < 1)
            return usage();
        roundsGiven = true;
    }
    if (programs.size() == floors)
        programs.push_back({ "Zentrova", ZENTROVA_PROGRAM, {}, {}, {} });

    try {
        VirtualXServer server;
        SessionBus bus;
        const std::vector<std::string> environment
            = server.clientEnvironment({ "DBUS_SESSION_BUS_ADDRESS=" + bus.address() });
        XClient x(server.display(), server.cookie());
        x.watchTopLevels();
        for (int round = -warmUpRounds; round < rounds; ++round) {
            // Each program takes each place in the order equally often, so a change of the
            // machine's load within a round falls on all of them alike.
            const auto first = std::size_t(round + warmUpRounds) % programs.size();
            for (std::size_t turn = 0; turn < programs.size(); ++turn) {
                Program &program = programs[(first + turn) % programs.size()];
                const Run run = measure(program, environment, x);
                if (round < 0)
                    continue;
                program.mappedMs.push_back(run.mappedMs);
                program.drawnMs.push_back(run.drawnMs);
                program.peakMiB.push_back(run.peakMiB);
            }
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "startup_benchmark: %s\n", error.what());
        return 1;
    }

    std::printf("%d rounds each, taking turns, after %d warm-up rounds\n\n", rounds, warmUpRounds);
    std::printf("%-20s", "");
    for (const Program &program : programs)
        std::printf("  %-*s", &program == &programs.back() ? 0 : 23, program.name.c_str());
    std::printf("\n%-20s", "");
    for (std::size_t i = 0; i < programs.size(); ++i)
        std::printf("  %7s %7s %7s", "q1", "median", "q3");
    std::printf("\n");
    for (const Measure &measure : measures) {
        std::printf("%-20s", measure.name);
        for (const Program &program : programs) {
            std::printf(" ");
            printQuartiles(program.*measure.series, " %7.1f");
        }
        std::printf("\n");
    }

    for (std::size_t zentrova = floors; zentrova < programs.size(); ++zentrova) {
        std::printf("\n%-20s", (programs[zentrova].name + " / floor").c_str());
        for (std::size_t floor = 0; floor < floors; ++floor)
            std::printf("  %-*s", floor + 1 == floors ? 0 : 34, programs[floor].name.c_str());
        std::printf("\n%-20s", "");
        for (std::size_t floor = 0; floor < floors; ++floor)
            std::printf("  %10s    %s", "of medians", "per round: q1 med q3");
        std::printf("\n");
        for (const Measure &measure : measures) {
            std::printf("%-20s", measure.name);
            for (std::size_t floor = 0; floor < floors; ++floor)
                printRatios(programs[zentrova], programs[floor], measure.series);
            std::printf("\n");
        }
    }
    return 0;
}

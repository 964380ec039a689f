#include "desktop/platform_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// Qt's own default where the environment names no platform.
constexpr std::string_view defaultPlatform = "xcb";

struct Candidate {
    std::string name; // lower case, as Qt looks plugins up
    std::string entry; // as written, options included
};

// One list entry: the name is the first part between colons that is not empty, as Qt splits it.
std::optional<Candidate> parseEntry(std::string_view entry)
{
    std::string_view rest = entry;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(':'), rest.size());
        if (end > 0)
            return Candidate { LowerCase(rest.substr(0, end)), std::string(entry) };
        rest.remove_prefix(1);
    }
    return std::nullopt;
}

std::vector<Candidate> candidates(const PlatformWorld &world)
{
    std::vector<Candidate> list;
    const char *chosen = world.variable("QT_QPA_PLATFORM");
    std::string_view names = chosen ? chosen : "";
    while (!names.empty()) {
        const std::size_t end = std::min(names.find(';'), names.size());
        if (auto candidate = parseEntry(names.substr(0, end)))
            list.push_back(std::move(*candidate));
        names.remove_prefix(std::min(end + 1, names.size()));
    }
    // A list that names nothing (";") is taken as no list, as Qt takes an empty one.
    if (!list.empty())
        return list;

    const char *session = world.variable("XDG_SESSION_TYPE");
    if (world.variable("WAYLAND_DISPLAY") || (session && std::string_view(session) == "wayland"))
        list.push_back({ "wayland", "wayland" });
    // X11 comes next when DISPLAY is set; it is also the default that ends the list.
    list.push_back({ std::string(defaultPlatform), std::string(defaultPlatform) });
    return list;
}

} // namespace

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const unsigned char c : text) {
        if (c == '\n')
            quoted += "\\n";
        else if (c == '\t')
            quoted += "\\t";
        else if (c < ' ' || c == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            quoted += escaped;
        } else
            quoted += char(c);
    }
    return quoted + "\"";
}

std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

bool IsX11Platform(std::string_view name)
{
    return name == "xcb";
}

bool IsWaylandPlatform(std::string_view name)
{
    return name.starts_with("wayland");
}

PlatformChoice ChoosePlatform(const PlatformWorld &world)
{
    PlatformChoice choice;
    for (const Candidate &candidate : candidates(world)) {
        std::optional<std::string> problem;
        if (!world.hasPlugin(candidate.name))
            problem = "Qt has no platform plugin " + Quoted(candidate.name);
        else if (IsX11Platform(candidate.name) || IsWaylandPlatform(candidate.name))
            problem = world.displayProblem(candidate.name);
        if (!problem) {
            choice.platform = candidate.entry;
            choice.problem.reset();
            return choice;
        }
        if (!choice.problem)
            choice.problem = std::move(problem);
    }
    return choice;
}

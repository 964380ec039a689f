#include "tools/session/accessibility_launcher.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// What the launcher said last, for the error.
std::string lastLine(const std::filesystem::path &log)
{
    std::ifstream in(log);
    std::string line;
    std::string last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last.empty() ? std::string() : ": " + last;
}

// Sets one org.a11y.Status property with dbus-send; true once the launcher took it.
bool setStatus(const std::string &busAddress, const std::string &property)
{
    ChildProcess::Options options;
    options.outputFile = "/dev/null";
    ChildProcess send("dbus-send",
        { "--bus=" + busAddress, "--print-reply", "--reply-timeout=2000", "--dest=org.a11y.Bus",
            "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
            "string:" + property, "variant:boolean:true" },
        environmentWith({}), options);
    const auto status = send.waitForExit(ChildProcess::Clock::now() + std::chrono::seconds(5));
    return status && status->exited && status->code == 0;
}

} // namespace

AccessibilityLauncher::AccessibilityLauncher(const std::string &sessionBusAddress,
    const std::filesystem::path &folder, std::chrono::milliseconds timeout,
    const std::optional<Account> &account)
{
    const auto deadline = ChildProcess::Clock::now() + timeout;
    const std::string program = ZENTROVA_BUS_LAUNCHER;
    if (program.empty() || !std::filesystem::exists(program))
        throw std::runtime_error("at-spi2-core's bus launcher is missing");
    const std::filesystem::path runtime = folder / "accessibility";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

    // --launch-immediately is the one argument every at-spi2-core takes: 2.62 refuses the
    // --a11y and --screen-reader switches its usage line still shows.
    std::vector<std::string> command { "--launch-immediately" };
    std::string runner = program;
    if (account) {
        if (chown(runtime.c_str(), account->uid, account->gid) != 0)
            throw std::system_error(errno, std::generic_category(), "chown");
        // Changing the account clears the parent-death signal, so setpriv sets it again after.
        command.insert(command.begin(),
            { "--reuid=" + std::to_string(account->uid), "--regid=" + std::to_string(account->gid),
                "--clear-groups", "--pdeathsig=TERM", "--", program });
        runner = "setpriv";
    }
    ChildProcess::Options options;
    const std::filesystem::path log = folder / "accessibility.log";
    options.outputFile = log.string();
    options.stopSignal = SIGTERM;
    launcher_ = std::make_unique<ChildProcess>(runner, command,
        environmentWith({ "DBUS_SESSION_BUS_ADDRESS=" + sessionBusAddress,
                            "GSETTINGS_BACKEND=memory", "XDG_RUNTIME_DIR=" + runtime.string() },
            { "DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS" }),
        options);

    // The property is taken once the launcher owns its name on the bus.
    while (!setStatus(sessionBusAddress, "IsEnabled")) {
        if (!launcher_->running())
            throw std::runtime_error("at-spi2-core's bus launcher ended" + lastLine(log));
        if (ChildProcess::Clock::now() >= deadline)
            throw std::runtime_error("at-spi2-core's bus launcher did not serve" + lastLine(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Desktops set it beside IsEnabled while a screen reader runs; at-spi2-core 2.62 dropped it.
    setStatus(sessionBusAddress, "ScreenReaderEnabled");
}

#include "tools/session/session_bus.h"

#include <stdexcept>

SessionBus::SessionBus(std::chrono::milliseconds startTimeout,
    const std::filesystem::path &configuration, const std::string &log)
{
    ChildProcess::Options options;
    options.outputFile = log;
    options.reportsOnFd3 = true;
    options.stopSignal = SIGTERM;
    daemon_ = std::make_unique<ChildProcess>("dbus-daemon",
        std::vector<std::string> {
            configuration.empty() ? "--session" : "--config-file=" + configuration.string(),
            "--nofork", "--nopidfile", "--print-address=3" },
        environmentWith({}), options);
    const auto address = daemon_->readReport(ChildProcess::Clock::now() + startTimeout);
    if (!address || address->empty())
        throw std::runtime_error("dbus-daemon did not start (is it installed?)");
    address_ = *address;
}

#pragma once

#include "tools/session/child_process.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

// A private D-Bus session bus, as a desktop session has one: programs connect to it at start-up
// (Qt's accessibility bridge does). Stopped when the object goes, and ended together with us.
class SessionBus {
public:
    // With a configuration file the bus follows it instead of the system's session rules, and
    // the daemon's output goes to the log. Throws std::runtime_error when dbus-daemon does not
    // come up within the timeout.
    explicit SessionBus(std::chrono::milliseconds startTimeout = std::chrono::seconds(20),
        const std::filesystem::path &configuration = {}, const std::string &log = "/dev/null");

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string &address() const { return address_; }

private:
    std::unique_ptr<ChildProcess> daemon_;
    std::string address_;
};

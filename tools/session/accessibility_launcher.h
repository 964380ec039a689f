#pragma once

#include "tools/session/child_process.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// at-spi2-core's bus launcher on a session bus, with accessibility switched on the way a
// desktop switches it on for a screen reader: through the launcher's org.a11y.Status
// properties, which Qt reads as it starts. Stopped when the object goes.
class AccessibilityLauncher {
public:
    struct Account {
        uid_t uid;
        gid_t gid;
    };

    // Its runtime folder and log are made in folder. It keeps its settings in memory, not in
    // the account's, and stays off every display. Runs as the given account, or as ours.
    // Throws std::runtime_error, with the launcher's own last words where it said any, when it
    // is missing, ends, or does not serve within the timeout.
    AccessibilityLauncher(const std::string &sessionBusAddress, const std::filesystem::path &folder,
        std::chrono::milliseconds timeout, const std::optional<Account> &account = std::nullopt);

private:
    std::unique_ptr<ChildProcess> launcher_;
};

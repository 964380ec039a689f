#pragma once

#include "tools/session/child_process.h"

#include <QJsonObject>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A Wayland desktop of our own: sway on its headless backend, with a private runtime folder,
// and the means to start clients in it, type into them and ask sway about their windows.
// Sway refuses to run as root, so a test run as root lends the compositor and every client
// to the unprivileged account "nobody"; any other user keeps them. Everything it starts is
// stopped, and its folder removed, when the object goes; all of it ends together with us.
class HeadlessSway {
public:
    using Clock = ChildProcess::Clock;

    // The compositor cannot run on this machine (not installed, no account to run it as, or
    // it ends at start); the message says why.
    struct Unavailable : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Throws Unavailable, or std::runtime_error when sway runs but does not get ready.
    explicit HeadlessSway(std::chrono::seconds startTimeout = std::chrono::seconds(60));
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway &) = delete;
    HeadlessSway &operator=(const HeadlessSway &) = delete;

    // A folder that only the clients' account (and root) may enter.
    const std::filesystem::path &directory() const { return directory_; }
    // Copies a file into the folder for the clients' account, which may not be able to reach
    // the original (a build under /root), and returns the copy's path.
    std::string copyIn(const std::filesystem::path &file, const std::string &name) const;

    // A clean environment for a client of this desktop, with the given entries added.
    std::vector<std::string> clientEnvironment(const std::vector<std::string> &entries = {}) const;
    // Starts a client as the clients' account, with a keyboard on the seat. Start one client at
    // a time: plugging a keyboard in tells running clients there is no keymap for a moment.
    std::unique_ptr<ChildProcess> start(const std::string &program,
        const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
        const ChildProcess::Options &options = {});
    // Types keys into the focused window with wtype (its arguments); true once wtype has
    // ended with status 0.
    bool type(const std::vector<std::string> &arguments, Clock::time_point deadline);

    // The window sway shows for the process, as get_tree describes it (name, app_id,
    // focused, rect...), if there is one.
    std::optional<QJsonObject> windowOf(pid_t pid, Clock::time_point deadline) const;
    // Runs a sway command (e.g. "[pid=42] kill"); true when sway reports success.
    bool command(const std::string &command, Clock::time_point deadline) const;

private:
    std::unique_ptr<ChildProcess> launch(const std::string &program,
        const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
        const ChildProcess::Options &options) const;
    bool plugKeyboard(Clock::time_point deadline);
    std::string ipcSocket() const;
    std::optional<std::string> message(
        const std::string &type, const std::string &payload, Clock::time_point deadline) const;
    std::string log() const;

    std::filesystem::path directory_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool switchAccount_ = false;
    std::unique_ptr<ChildProcess> sway_;
    std::unique_ptr<ChildProcess> keyboard_;
    bool keyboardActive_ = false;
    std::string waylandDisplay_;
};

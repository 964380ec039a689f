#pragma once

#include "tools/session/child_process.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// An Xvfb server of our own on a free display number. It listens on local sockets only and
// admits only clients holding its fresh cookie. Stopped and cleaned up when the object goes,
// and ended together with us.
class VirtualXServer {
public:
    // A screen of the given size in pixels and depth ("1280x800x24"). Throws
    // std::runtime_error, with Xvfb's own messages, when the server does not come up within the
    // timeout.
    explicit VirtualXServer(std::chrono::milliseconds startTimeout = std::chrono::seconds(20),
        const std::string &screen = "1280x800x24");
    ~VirtualXServer();
    VirtualXServer(const VirtualXServer &) = delete;
    VirtualXServer &operator=(const VirtualXServer &) = delete;

    const std::string &display() const { return display_; } // ":N"
    // An Xauthority file holding the cookie, and the cookie itself (MIT-MAGIC-COOKIE-1).
    std::string authorityFile() const { return (directory_ / "Xauthority").string(); }
    const std::string &cookie() const { return cookie_; }
    // The server's process, for tests that stop it as a suspended session stops a display.
    pid_t pid() const;

    // The current environment, pointed at this server for Qt programs: the xcb platform
    // whatever the environment asked for, no Wayland, a private runtime directory when there is
    // none; with the given entries ("NAME=value") in place of any of the same names.
    std::vector<std::string> clientEnvironment(const std::vector<std::string> &entries = {}) const;

private:
    std::string log() const;

    std::filesystem::path directory_;
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
    std::string cookie_;
};

// Bytes as xauth writes a cookie: two lower-case hexadecimal digits each.
std::string hexadecimal(const std::string &bytes);

#include "tools/session/virtual_x_server.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace {

std::string randomCookie()
{
    std::array<char, 16> cookie {};
    for (std::size_t filled = 0; filled < cookie.size();) {
        const ssize_t got = getrandom(cookie.data() + filled, cookie.size() - filled, 0);
        if (got < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "getrandom");
        if (got > 0)
            filled += static_cast<std::size_t>(got);
    }
    return std::string(cookie.data(), cookie.size());
}

void appendCounted(std::string &out, const std::string &bytes)
{
    out += static_cast<char>(bytes.size() >> 8);
    out += static_cast<char>(bytes.size() & 0xff);
    out += bytes;
}

// One entry in the Xauthority format: family "any address", no display number (so it matches
// whichever number the server picks), MIT-MAGIC-COOKIE-1 and the cookie.
void writeAuthority(const std::filesystem::path &file, const std::string &cookie)
{
    std::string entry = "\xff\xff";
    appendCounted(entry, "");
    appendCounted(entry, "");
    appendCounted(entry, "MIT-MAGIC-COOKIE-1");
    appendCounted(entry, cookie);

    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), file.string());
    const bool written = write(fd, entry.data(), entry.size()) == ssize_t(entry.size());
    close(fd);
    if (!written)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace

VirtualXServer::VirtualXServer(std::chrono::milliseconds startTimeout, const std::string &screen)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zentrova-x-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    directory_ = pattern;
    try {
        if (mkdir((directory_ / "runtime").c_str(), 0700) != 0)
            throw std::system_error(errno, std::generic_category(), "mkdir");
        cookie_ = randomCookie();
        writeAuthority(authorityFile(), cookie_);

        ChildProcess::Options options;
        options.outputFile = (directory_ / "Xvfb.log").string();
        options.reportsOnFd3 = true;
        options.stopSignal = SIGTERM;
        server_ = std::make_unique<ChildProcess>("Xvfb",
            std::vector<std::string> { "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                screen, "-auth", authorityFile(),
                // A black root, so that a window nobody has drawn yet shows black.
                "-br" },
            environmentWith({}), options);
        // The number comes once the server accepts connections.
        const auto number = server_->readReport(ChildProcess::Clock::now() + startTimeout);
        if (!number || number->empty())
            throw std::runtime_error("Xvfb did not start (is it installed?)\n" + log());
        display_ = ":" + *number;
    } catch (...) {
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
        throw;
    }
}

VirtualXServer::~VirtualXServer()
{
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::string VirtualXServer::log() const
{
    std::ifstream file(directory_ / "Xvfb.log");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> VirtualXServer::clientEnvironment(
    const std::vector<std::string> &entries) const
{
    std::vector<std::string> all { "DISPLAY=" + display_, "XAUTHORITY=" + authorityFile(),
        "QT_QPA_PLATFORM=xcb" };
    // A login session has a private runtime directory; without one Qt warns on every start.
    if (!std::getenv("XDG_RUNTIME_DIR"))
        all.push_back("XDG_RUNTIME_DIR=" + (directory_ / "runtime").string());
    all.insert(all.end(), entries.begin(), entries.end());
    return environmentWith(all, { "WAYLAND_DISPLAY" });
}

pid_t VirtualXServer::pid() const
{
    return server_->pid();
}

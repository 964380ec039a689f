#include "tools/session/virtual_x_server.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iomanip>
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

// xauth writes the cookie as an entry for any address and any display number, which matches
// whichever number the server picks as it starts (-displayfd). `xauth add` wants the display's
// name, which is not known yet; xauth's numeric form (family ffff, empty address and number)
// says "any". The entry is handed over in a file in our private folder, never on a command
// line where other users would see the cookie.
void writeAuthority(const std::filesystem::path &directory, const std::filesystem::path &file,
    const std::string &cookie, ChildProcess::Clock::time_point deadline)
{
    static constexpr char protocol[] = "MIT-MAGIC-COOKIE-1";
    const std::filesystem::path entry = directory / "cookie";
    {
        std::ofstream numeric(entry);
        numeric << "ffff 0000  0000  " << std::setw(4) << std::setfill('0') << std::hex
                << (sizeof protocol - 1) << ' ' << hexadecimal(protocol) << ' ' << std::setw(4)
                << cookie.size() << ' ' << hexadecimal(cookie) << '\n';
    }
    ChildProcess::Options options;
    options.outputFile = (directory / "xauth.log").string();
    ChildProcess xauth("xauth", { "-q", "-f", file.string(), "nmerge", entry.string() },
        environmentWith({}), options);
    const auto status = xauth.waitForExit(deadline);
    std::filesystem::remove(entry);
    if (!status || !status->exited || status->code != 0) {
        std::ifstream log(directory / "xauth.log");
        std::ostringstream text;
        text << log.rdbuf();
        throw std::runtime_error(
            "xauth could not write " + file.string() + " (is it installed?)\n" + text.str());
    }
}

} // namespace

std::string hexadecimal(const std::string &bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}

VirtualXServer::VirtualXServer(std::chrono::milliseconds startTimeout, const std::string &screen)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zentrova-x-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    directory_ = pattern;
    try {
        if (mkdir((directory_ / "runtime").c_str(), 0700) != 0)
            throw std::system_error(errno, std::generic_category(), "mkdir");
        const auto deadline = ChildProcess::Clock::now() + startTimeout;
        cookie_ = randomCookie();
        writeAuthority(directory_, authorityFile(), cookie_, deadline);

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
        const auto number = server_->readReport(deadline);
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

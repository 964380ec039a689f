#include "tests/app/headless_sway.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>
#include <thread>

namespace {

// No X server: with Xwayland sway would open X sockets in /tmp that outlive a killed test.
constexpr char swayConfiguration[] = "xwayland disable\n";

void makeFolder(const std::filesystem::path &path)
{
    if (mkdir(path.c_str(), 0700) != 0)
        throw std::system_error(errno, std::generic_category(), "mkdir " + path.string());
}

// How many entries of a reply listing sway's outputs or inputs have this value in the field.
int countOf(const std::optional<std::string> &reply, const char *field, const QJsonValue &value)
{
    if (!reply)
        return 0;
    const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).array();
    return int(std::count_if(all.begin(), all.end(), [&](const QJsonValue &entry) {
        return entry.toObject().value(QLatin1String(field)) == value;
    }));
}

std::optional<QJsonObject> findByPid(const QJsonObject &node, qint64 pid)
{
    if (node.value(QStringLiteral("pid")).toInteger(-1) == pid)
        return node;
    for (const char *children : { "nodes", "floating_nodes" })
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
            if (auto found = findByPid(child.toObject(), pid))
                return found;
    return std::nullopt;
}

} // namespace

HeadlessSway::HeadlessSway(std::chrono::seconds startTimeout)
{
    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        if (!nobody)
            throw Unavailable("sway refuses to run as root, and there is no account \"nobody\" "
                              "to run it as");
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
        switchAccount_ = true;
    } else {
        uid_ = getuid();
        gid_ = getgid();
    }

    std::string pattern
        = (std::filesystem::temp_directory_path() / "zentrova-wayland-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    directory_ = pattern;
    try {
        makeFolder(directory_ / "runtime");
        makeFolder(directory_ / "home");
        std::ofstream(directory_ / "sway.config") << swayConfiguration;
        if (switchAccount_)
            for (const char *path : { "", "runtime", "home", "sway.config" })
                if (chown((directory_ / path).c_str(), uid_, gid_) != 0)
                    throw std::system_error(errno, std::generic_category(), "chown");

        ChildProcess::Options options;
        options.outputFile = (directory_ / "sway.log").string();
        options.stopSignal = SIGTERM;
        std::vector<std::string> environment = clientEnvironment({ "WLR_BACKENDS=headless",
            "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "SWAYSOCK=" + ipcSocket() });
        sway_ = launch(
            "sway", { "--config", (directory_ / "sway.config").string() }, environment, options);

        // Ready once its Wayland socket exists and it reports an active output.
        const auto deadline = Clock::now() + startTimeout;
        const auto waitUntil = [&](const std::function<bool()> &ready) {
            while (!ready()) {
                if (!sway_->running())
                    throw Unavailable("sway ended at start:\n" + log());
                if (Clock::now() >= deadline)
                    throw std::runtime_error("sway did not get ready in time:\n" + log());
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        };
        waitUntil([&] {
            for (const auto &entry : std::filesystem::directory_iterator(directory_ / "runtime"))
                if (entry.path().filename().string().starts_with("wayland-") && entry.is_socket())
                    waylandDisplay_ = entry.path().filename().string();
            return !waylandDisplay_.empty()
                && countOf(message("get_outputs", {}, deadline), "active", true) > 0;
        });

        if (!plugKeyboard(deadline))
            throw std::runtime_error("no virtual keyboard could be plugged in (wtype)");
    } catch (...) {
        keyboard_.reset();
        sway_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
        throw;
    }
}

HeadlessSway::~HeadlessSway()
{
    keyboard_.reset();
    sway_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::string HeadlessSway::copyIn(const std::filesystem::path &file, const std::string &name) const
{
    const std::filesystem::path copy = directory_ / name;
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    if (switchAccount_ && chown(copy.c_str(), uid_, gid_) != 0)
        throw std::system_error(errno, std::generic_category(), "chown " + copy.string());
    return copy.string();
}

std::vector<std::string> HeadlessSway::clientEnvironment(
    const std::vector<std::string> &entries) const
{
    const char *path = std::getenv("PATH");
    std::vector<std::string> environment {
        std::string("PATH=") + (path ? path : "/usr/local/bin:/usr/bin:/bin"),
        "HOME=" + (directory_ / "home").string(),
        "XDG_RUNTIME_DIR=" + (directory_ / "runtime").string(),
    };
    if (!waylandDisplay_.empty())
        environment.push_back("WAYLAND_DISPLAY=" + waylandDisplay_);
    environment.insert(environment.end(), entries.begin(), entries.end());
    return environment;
}

std::unique_ptr<ChildProcess> HeadlessSway::start(const std::string &program,
    const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
    const ChildProcess::Options &options)
{
    if (!keyboardActive_ && !plugKeyboard(Clock::now() + std::chrono::seconds(30)))
        throw std::runtime_error("no virtual keyboard could be plugged in (wtype)");
    return launch(program, arguments, environment, options);
}

std::unique_ptr<ChildProcess> HeadlessSway::launch(const std::string &program,
    const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
    const ChildProcess::Options &options) const
{
    if (!switchAccount_)
        return std::make_unique<ChildProcess>(program, arguments, environment, options);
    // Changing the account clears the parent-death signal, so setpriv sets it again after.
    std::vector<std::string> switched { "--reuid=" + std::to_string(uid_),
        "--regid=" + std::to_string(gid_), "--clear-groups",
        options.stopSignal == SIGTERM ? "--pdeathsig=TERM" : "--pdeathsig=KILL", "--", program };
    switched.insert(switched.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>("setpriv", switched, environment, options);
}

bool HeadlessSway::type(const std::vector<std::string> &arguments, Clock::time_point deadline)
{
    ChildProcess::Options options;
    options.outputFile = (directory_ / "wtype.log").string();
    const auto wtype = launch("wtype", arguments, clientEnvironment(), options);
    const auto status = wtype->waitForExit(deadline);
    // Its keyboard, which its keys made the seat's active one, is gone with it.
    keyboardActive_ = false;
    return status && status->exited && status->code == 0;
}

// A keyboard stays plugged in and active while clients start, as on a desktop. A seat that
// gets its first keyboard only when wtype connects announces it to the client too late, and
// the first key is lost; a client that starts while the seat has no active keyboard is told
// there is no keymap, and so is a running client when a keyboard is plugged in. A new keyboard
// becomes the active one; this wtype holds it for longer than any test runs.
bool HeadlessSway::plugKeyboard(Clock::time_point deadline)
{
    const auto keyboards = [&] {
        return countOf(message("get_inputs", {}, deadline), "type", QStringLiteral("keyboard"));
    };
    const int before = keyboards();
    ChildProcess::Options options;
    options.outputFile = (directory_ / "keyboard.log").string();
    auto keyboard = launch("wtype", { "-s", "600000" }, clientEnvironment(), options);
    while (keyboards() <= before) {
        if (!keyboard->running() || Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    keyboard_ = std::move(keyboard);
    keyboardActive_ = true;
    return true;
}

std::optional<QJsonObject> HeadlessSway::windowOf(pid_t pid, Clock::time_point deadline) const
{
    const auto tree = message("get_tree", {}, deadline);
    if (!tree)
        return std::nullopt;
    return findByPid(QJsonDocument::fromJson(QByteArray::fromStdString(*tree)).object(), pid);
}

bool HeadlessSway::command(const std::string &command, Clock::time_point deadline) const
{
    // swaymsg's status is 0 only when sway ran every part of the command.
    return message("command", command, deadline).has_value();
}

std::string HeadlessSway::ipcSocket() const
{
    return (directory_ / "runtime" / "sway-ipc.sock").string();
}

// One request and its reply, through swaymsg; nullopt when swaymsg fails, sway reports a failed
// command, or the deadline passes first.
std::optional<std::string> HeadlessSway::message(
    const std::string &type, const std::string &payload, Clock::time_point deadline) const
{
    const std::filesystem::path replyFile = directory_ / "swaymsg.reply";
    ChildProcess::Options options;
    options.outputFile = replyFile.string();
    std::vector<std::string> arguments { "--socket", ipcSocket(), "--raw", "--type", type };
    if (!payload.empty())
        arguments.insert(arguments.end(), { "--", payload });
    ChildProcess swaymsg("swaymsg", arguments, environmentWith({}), options);
    const auto status = swaymsg.waitForExit(deadline);
    if (status && status->exited && status->code == 127)
        throw Unavailable("swaymsg, which comes with sway, is not installed");
    if (!status || !status->exited || status->code != 0)
        return std::nullopt;
    std::ifstream file(replyFile);
    std::ostringstream reply;
    reply << file.rdbuf();
    return reply.str();
}

std::string HeadlessSway::log() const
{
    std::ifstream file(directory_ / "sway.log");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

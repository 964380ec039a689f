#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

// What the start-up tests leave for the program to find: displays that are missing or dead.

inline std::string readFile(const std::string &path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// An X display number held for the test's own use: its abstract socket (the name
// @/tmp/.X11-unix/XN) bound and never listening, and unless the test's own X server is to take
// it, its lock file, written as X servers write theirs. Neither alone proves a number free: X
// servers pass over a held lock or a taken name, but a server of another /tmp in the same network
// namespace (a chroot's, or the host's seen from one) leaves no lock here, and only its abstract
// socket shows it. A client is refused on the abstract socket, as where nothing listens, and goes
// on to the socket path and then TCP, which are the test's to lay out. Freed when the object
// goes.
class ReservedDisplay {
public:
    enum class Lock { Held, LeftToServer };

    explicit ReservedDisplay(Lock lock = Lock::Held, int from = 77)
    {
        for (number_ = from; number_ < from + 1000; ++number_) {
            if (std::filesystem::exists(socketPath()))
                continue;
            if (lock == Lock::Held ? takeLock() : !std::filesystem::exists(lockPath())) {
                if (bindName())
                    return;
                if (lockHeld_)
                    unlink(lockPath().c_str());
                lockHeld_ = false;
            }
        }
        throw std::runtime_error("no free X display number from " + std::to_string(from));
    }
    ~ReservedDisplay()
    {
        close(name_);
        if (lockHeld_)
            unlink(lockPath().c_str());
    }
    ReservedDisplay(const ReservedDisplay &) = delete;
    ReservedDisplay &operator=(const ReservedDisplay &) = delete;

    int number() const { return number_; }
    std::string display() const { return ":" + std::to_string(number_); }
    std::string socketPath() const { return "/tmp/.X11-unix/X" + std::to_string(number_); }

private:
    std::string lockPath() const { return "/tmp/.X" + std::to_string(number_) + "-lock"; }

    bool takeLock()
    {
        const int fd = open(lockPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (fd < 0)
            return false;
        // The holder's process number, as X servers read it to tell a live lock from a stale one.
        char text[12];
        std::snprintf(text, sizeof text, "%10d\n", int(getpid()));
        lockHeld_ = write(fd, text, 11) == 11;
        close(fd);
        if (!lockHeld_)
            unlink(lockPath().c_str());
        return lockHeld_;
    }

    bool bindName()
    {
        const std::string name = socketPath();
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        name_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(name_, reinterpret_cast<const sockaddr *>(&address),
                socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size()))
            == 0)
            return true;
        close(name_);
        name_ = -1;
        return false;
    }

    int number_ = 0;
    int name_ = -1;
    bool lockHeld_ = false;
};

// What a compositor that has gone leaves behind: its socket, with nobody listening.
inline bool leaveDeadSocket(const std::string &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool bound = bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

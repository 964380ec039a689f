#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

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
// the rest (then they are only seen to be free), its lock file, written as X servers write
// theirs, and its TCP ports, bound and never listening. None alone proves a number free: X servers
// pass over a held lock or a taken socket, but a server of another /tmp in the same network
// namespace (a chroot's, or the host's seen from one) leaves no lock here, and shows itself only by
// its abstract socket, or by its TCP port where it listens on TCP alone. A client is refused on
// each, as where nothing listens, and goes on from the abstract socket to the socket path, which is
// the test's to lay out. Freed when the object goes.
class ReservedDisplay {
public:
    enum class Lock { Held, LeftToServer };

    explicit ReservedDisplay(Lock lock = Lock::Held, int from = 77)
    {
        for (number_ = from; number_ < from + 1000; ++number_) {
            if (std::filesystem::exists(socketPath()))
                continue;
            if (lock == Lock::Held ? takeLock() && bindPorts()
                                   : !std::filesystem::exists(lockPath()) && portsFree())
                if (bindName())
                    return;
            release();
        }
        throw std::runtime_error("no free X display number from " + std::to_string(from));
    }
    ~ReservedDisplay() { release(); }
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

    void release()
    {
        for (const int fd : fds_)
            close(fd);
        fds_.clear();
        if (lockHeld_)
            unlink(lockPath().c_str());
        lockHeld_ = false;
    }

    // The X server's TCP port (6000 + N) on every IPv4 and, where there is IPv6, every IPv6
    // address, as an X server listens.
    bool bindPorts()
    {
        sockaddr_in any4 {};
        any4.sin_family = AF_INET;
        any4.sin_port = htons(std::uint16_t(6000 + number_));
        any4.sin_addr.s_addr = htonl(INADDR_ANY);
        const int fd4 = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        fds_.push_back(fd4);
        if (bind(fd4, reinterpret_cast<const sockaddr *>(&any4), sizeof any4) != 0)
            return false;
        sockaddr_in6 any6 {};
        any6.sin6_family = AF_INET6;
        any6.sin6_port = any4.sin_port;
        any6.sin6_addr = in6addr_any;
        const int fd6 = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd6 < 0)
            return true;
        fds_.push_back(fd6);
        const int only = 1;
        setsockopt(fd6, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
        return bind(fd6, reinterpret_cast<const sockaddr *>(&any6), sizeof any6) == 0
            || errno == EADDRNOTAVAIL;
    }

    // Free now, for the test's own server to take: a server whose TCP port on one address is
    // taken still starts on the other.
    bool portsFree()
    {
        const bool free = bindPorts();
        release();
        return free;
    }

    bool bindName()
    {
        const std::string name = socketPath();
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        fds_.push_back(fd);
        return bind(fd, reinterpret_cast<const sockaddr *>(&address),
                   socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size()))
            == 0;
    }

    int number_ = 0;
    std::vector<int> fds_; // the abstract socket and the TCP ports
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

#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// An X display number with neither a local socket nor a lock file, above the one given (a
// server on TCP alone has neither).
inline int unusedDisplayNumber(int above = 76)
{
    for (int number = above + 1;; ++number)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))
            && !std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            return number;
}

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

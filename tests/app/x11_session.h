#pragma once

#include "tools/session/virtual_x_server.h"
#include "tools/session/x_client.h"

#include <QString>
#include <exception>
#include <memory>

// A virtual X server without a window manager, and a client that sees the top-level windows
// come and go on it as a window manager would.
struct X11Session {
    std::unique_ptr<VirtualXServer> server;
    std::unique_ptr<XClient> x; // declared after the server, so it goes first

    // Empty once both run; otherwise why they do not.
    QString start()
    {
        try {
            server = std::make_unique<VirtualXServer>();
            x = std::make_unique<XClient>(server->display(), server->cookie());
        } catch (const std::exception &error) {
            return QString::fromLocal8Bit(error.what());
        }
        x->watchTopLevels();
        return {};
    }

    void stop()
    {
        x.reset();
        server.reset();
    }
};

#pragma once

#include "tools/session/session_bus.h"

#include <QDBusVirtualObject>
#include <QString>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A private session bus on which this process plays the desktop's accessibility services, so
// that programs expose their objects over AT-SPI as they do for a screen reader: it announces
// an enabled accessibility bus (the bus itself) and takes the programs' registration as the
// registry does. It then reads their objects as a screen reader would. Any account may connect
// (the programs may run as another user). Needs the event loop running while programs start.
class AccessibilityBus : public QDBusVirtualObject {
    Q_OBJECT

public:
    // One accessible object of a program: its path and what a screen reader is told of it.
    struct Object {
        QString path;
        QString role;
        QString name;
        QString description;
    };

    // Starts dbus-daemon with its socket in folder. Throws std::runtime_error.
    explicit AccessibilityBus(const std::filesystem::path &folder,
        std::chrono::milliseconds startTimeout = std::chrono::seconds(20));
    ~AccessibilityBus() override;

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string &address() const { return bus_->address(); }

    // The bus name under which the process registered its application, once it has.
    std::optional<QString> applicationOf(pid_t pid) const;

    // Every object of the application, depth first from its root.
    std::vector<Object> objects(const QString &application) const;
    std::optional<QString> name(const QString &application, const QString &path) const;
    // The text of an object that holds text (an edit).
    std::optional<QString> text(const QString &application, const QString &path) const;

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QDBusConnection connection() const;
    void collect(const QString &application, const QString &path, int depth,
        std::vector<Object> &into) const;

    std::unique_ptr<SessionBus> bus_;
    QString connectionName_;
    QStringList registered_;
};

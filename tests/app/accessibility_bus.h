#pragma once

#include "tools/session/session_bus.h"

#include <QDBusMessage>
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
        QString role; // the toolkit's name of it
        uint kind = 0; // AtspiRole, what a screen reader goes by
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
    // The names of an object's actions, in their order, and doing one of them.
    QStringList actions(const QString &application, const QString &path) const;
    bool doAction(const QString &application, const QString &path, int index) const;
    // A property of the value interface: "CurrentValue", "MinimumValue", "MaximumValue".
    std::optional<double> value(
        const QString &application, const QString &path, const char *property) const;
    // The paths of the objects an object stands in this relation to (AtspiRelationType).
    QStringList related(const QString &application, const QString &path, uint relation) const;

    // An event a program raised: its signal (PropertyChange, Announcement...), its detail
    // ("accessible-value") and what it carries.
    struct Event {
        QString path;
        QString kind;
        QString detail;
        QVariant data;
    };
    // Tells the programs that a screen reader listens to their objects' events, as the
    // registry does when one starts, and waits until one has asked which; from then on the
    // events are kept, to be taken. False if none asked in time.
    bool listenToObjectEvents(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::vector<Event> takeEvents();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private slots:
    void objectEvent(const QDBusMessage &message);

private:
    QDBusConnection connection() const;
    QDBusMessage call(const QString &application, const QString &path, const QString &interface,
        const QString &member, const QList<QVariant> &arguments = {}) const;
    void collect(const QString &application, const QString &path, int depth,
        std::vector<Object> &into) const;

    std::unique_ptr<SessionBus> bus_;
    QString connectionName_;
    QStringList registered_;
    std::vector<Event> events_;
    bool listening_ = false;
    int listenerQueries_ = 0;
};

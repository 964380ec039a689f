#pragma once

#include "tools/session/accessibility_launcher.h"
#include "tools/session/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A desktop's accessibility services, the ones a screen reader uses, on a private session bus:
// at-spi2-core's bus launcher, the accessibility bus it starts and the registry on it, with
// accessibility and the screen reader switched on. Programs started on the session bus
// register with the registry, and this object reads their objects and hears their events as a
// screen reader does. Needs the event loop running while programs start.
class AccessibilityBus : public QObject {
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

    // Starts the session bus with its socket in folder, and the bus launcher. The services run
    // as the given account, so that its programs may use them (the accessibility bus admits
    // only its own account and root); as ours without one. Throws std::runtime_error.
    explicit AccessibilityBus(const std::filesystem::path &folder,
        std::chrono::milliseconds startTimeout = std::chrono::seconds(20),
        const std::optional<std::string> &account = std::nullopt);
    ~AccessibilityBus() override;

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string &address() const { return bus_->address(); }

    // The bus name under which the process registered its application, once it has.
    std::optional<QString> applicationOf(pid_t pid) const;

    // Every object of the application, depth first from its root.
    std::vector<Object> objects(const QString &application) const;
    std::optional<QString> name(const QString &application, const QString &path) const;

    // The captions that describe the window's four results, in screen order.
    static inline const QStringList resultCaptions
        = { "CPU speed", "Memory divider", "Memory speed", "HyperTransport bus speed" };
    // The paths of the result labels, found as a screen reader finds them, by the caption that
    // describes each, in the order of resultCaptions; an empty path for one not found.
    QStringList resultPaths(const QString &application) const;
    // The names of the objects at these paths; unanswered for an empty path or one that gives none.
    QStringList names(
        const QString &application, const QStringList &paths, const QString &unanswered) const;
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

    // An event a program raised: its signal (PropertyChange, StateChanged, Announcement...),
    // its detail ("accessible-value", "showing"), its first number and what it carries.
    struct Event {
        QString path;
        QString kind;
        QString detail;
        int detail1 = 0;
        QVariant data;
    };
    // Asks the registry for the objects' events, as a screen reader does when it starts, and
    // waits until the application has heard of it; from then on the events are kept, to be
    // taken. False if the registry or the application did not answer.
    bool listenToObjectEvents(const QString &application);
    std::vector<Event> takeEvents();

private slots:
    void objectEvent(const QDBusMessage &message);

private:
    QDBusConnection connection() const;
    QDBusMessage call(const QString &application, const QString &path, const QString &interface,
        const QString &member, const QList<QVariant> &arguments = {}) const;
    void collect(const QString &application, const QString &path, int depth,
        std::vector<Object> &into) const;

    std::unique_ptr<SessionBus> bus_;
    std::unique_ptr<AccessibilityLauncher> launcher_;
    QString connectionName_;
    std::vector<Event> events_;
};

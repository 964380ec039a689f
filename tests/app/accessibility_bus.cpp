#include "tests/app/accessibility_bus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <pwd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace {

const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString eventInterface = QStringLiteral("org.a11y.atspi.Event.Object");
const QString busLauncherService = QStringLiteral("org.a11y.Bus");
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");

// Generous: a program under the sanitizers answers slowly on a busy machine.
constexpr int callTimeoutMs = 30000;

// A D-Bus address value: bytes outside the always-safe set are written %XX. The result is
// also safe inside XML.
std::string addressValue(const std::string &raw)
{
    std::string escaped;
    for (const unsigned char c : raw) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '/' || c == '.') {
            escaped += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", c);
            escaped += hex;
        }
    }
    return escaped;
}

std::string configuration(const std::filesystem::path &socket)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <listen>unix:path="
        + addressValue(socket.string())
        + "</listen>\n"
          "  <auth>EXTERNAL</auth>\n"
          "  <policy context=\"default\">\n"
          "    <allow user=\"*\"/>\n"
          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
          "    <allow eavesdrop=\"true\"/>\n"
          "    <allow own=\"*\"/>\n"
          "  </policy>\n"
          "</busconfig>\n";
}

QDBusMessage callOn(const QDBusConnection &bus, const QString &service, const QString &path,
    const QString &interface, const QString &member, const QList<QVariant> &arguments = {})
{
    QDBusMessage request = QDBusMessage::createMethodCall(service, path, interface, member);
    request.setArguments(arguments);
    return bus.call(request, QDBus::Block, callTimeoutMs);
}

// The (bus name, path) pairs of an AT-SPI reply's first argument.
std::vector<std::pair<QString, QString>> references(const QDBusMessage &reply)
{
    std::vector<std::pair<QString, QString>> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        list.endStructure();
        found.emplace_back(service, path.path());
    }
    list.endArray();
    return found;
}

} // namespace

AccessibilityBus::AccessibilityBus(const std::filesystem::path &folder,
    std::chrono::milliseconds startTimeout, const std::optional<std::string> &account)
{
    const auto deadline = ChildProcess::Clock::now() + startTimeout;
    const std::filesystem::path configurationFile = folder / "bus.config";
    std::ofstream(configurationFile) << configuration(folder / "bus");
    bus_ = std::make_unique<SessionBus>(
        startTimeout, configurationFile, (folder / "bus.log").string());

    // Step 1: the bus launcher, with accessibility switched on.
    std::optional<AccessibilityLauncher::Account> owner;
    if (account) {
        const passwd *entry = getpwnam(account->c_str());
        if (!entry)
            throw std::runtime_error("no account " + *account);
        owner = AccessibilityLauncher::Account { entry->pw_uid, entry->pw_gid };
    }
    launcher_ = std::make_unique<AccessibilityLauncher>(bus_->address(), folder,
        std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - ChildProcess::Clock::now()),
        owner);

    // Step 2: the accessibility bus's address, from the launcher once it serves.
    QString address;
    {
        static int sessions = 0;
        const QString sessionName = QStringLiteral("session-%1").arg(++sessions);
        {
            const QDBusConnection session = QDBusConnection::connectToBus(
                QString::fromStdString(bus_->address()), sessionName);
            while (address.isEmpty() && ChildProcess::Clock::now() < deadline) {
                const QDBusMessage reply
                    = callOn(session, busLauncherService, QStringLiteral("/org/a11y/bus"),
                        busLauncherService, QStringLiteral("GetAddress"));
                if (reply.type() == QDBusMessage::ReplyMessage)
                    address = reply.arguments().value(0).toString();
                if (address.isEmpty())
                    QThread::msleep(20);
            }
        }
        QDBusConnection::disconnectFromBus(sessionName);
    }
    if (address.isEmpty())
        throw std::runtime_error("the accessibility bus launcher did not serve");

    // Step 3: on the accessibility bus, the registry, started there on the first call to it.
    static int connections = 0;
    connectionName_ = QStringLiteral("accessibility-%1").arg(++connections);
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName_);
    if (!bus.isConnected())
        throw std::runtime_error(
            "cannot connect to the accessibility bus: " + bus.lastError().message().toStdString());
    const QDBusMessage desktop = callOn(
        bus, registryService, rootPath, accessibleInterface, QStringLiteral("GetChildren"));
    if (desktop.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error(
            "the registry did not start: " + desktop.errorMessage().toStdString());
    if (!bus.connect(
            QString(), QString(), eventInterface, QString(), this, SLOT(objectEvent(QDBusMessage))))
        throw std::runtime_error("cannot listen to the programs' events");
}

bool AccessibilityBus::listenToObjectEvents(const QString &application)
{
    const QDBusMessage registered = call(registryService,
        QStringLiteral("/org/a11y/atspi/registry"), QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("RegisterEvent"), { QStringLiteral("object:") });
    if (registered.type() != QDBusMessage::ReplyMessage)
        return false;
    // The registry told the application before it answered us, and the application takes its
    // messages in order: once it answers this, it knows that its events are heard.
    return call(application, rootPath, accessibleInterface, QStringLiteral("GetRole")).type()
        == QDBusMessage::ReplyMessage;
}

void AccessibilityBus::objectEvent(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    events_.push_back({ message.path(), message.member(), arguments.value(0).toString(),
        arguments.value(1).toInt(), arguments.value(3).value<QDBusVariant>().variant() });
}

std::vector<AccessibilityBus::Event> AccessibilityBus::takeEvents()
{
    return std::exchange(events_, {});
}

QDBusMessage AccessibilityBus::call(const QString &application, const QString &path,
    const QString &interface, const QString &member, const QList<QVariant> &arguments) const
{
    return callOn(connection(), application, path, interface, member, arguments);
}

QStringList AccessibilityBus::actions(const QString &application, const QString &path) const
{
    const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");
    const QDBusMessage count = call(application, path, propertiesInterface, QStringLiteral("Get"),
        { actionInterface, QStringLiteral("NActions") });
    const int n = count.arguments().value(0).value<QDBusVariant>().variant().toInt();
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << call(application, path, actionInterface, QStringLiteral("GetName"), { i })
                     .arguments()
                     .value(0)
                     .toString();
    return names;
}

bool AccessibilityBus::doAction(const QString &application, const QString &path, int index) const
{
    return call(application, path, QStringLiteral("org.a11y.atspi.Action"),
        QStringLiteral("DoAction"), { index })
        .arguments()
        .value(0)
        .toBool();
}

std::optional<double> AccessibilityBus::value(
    const QString &application, const QString &path, const char *property) const
{
    const QDBusMessage reply = call(application, path, propertiesInterface, QStringLiteral("Get"),
        { QStringLiteral("org.a11y.atspi.Value"), QString::fromLatin1(property) });
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toDouble();
}

QStringList AccessibilityBus::related(
    const QString &application, const QString &path, uint relation) const
{
    const QDBusMessage reply
        = call(application, path, accessibleInterface, QStringLiteral("GetRelationSet"));
    QStringList targets;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return targets;
    const QDBusArgument set = reply.arguments().constFirst().value<QDBusArgument>();
    set.beginArray();
    while (!set.atEnd()) {
        uint type = 0;
        set.beginStructure();
        set >> type;
        set.beginArray();
        while (!set.atEnd()) {
            QString service;
            QDBusObjectPath target;
            set.beginStructure();
            set >> service >> target;
            set.endStructure();
            if (type == relation)
                targets << target.path();
        }
        set.endArray();
        set.endStructure();
    }
    set.endArray();
    return targets;
}

AccessibilityBus::~AccessibilityBus()
{
    // Qt's D-Bus thread closes a connection some time after the last reference goes, and then
    // touches every object still registered on it or listening to it; if this object or the
    // daemon is gone by then, the test process crashes after its tests passed. So: undo every
    // registration while the daemon answers, let go of the connection, wait until that thread
    // has closed it, and only then stop the daemon.

    // Watched as a plain QObject: that thread may be destroying it while this one looks.
    QPointer<QObject> daemonInterface;
    {
        QDBusConnection bus = connection();
        daemonInterface = bus.interface(); // goes with the connection
        if (!bus.disconnect(QString(), QString(), eventInterface, QString(), this,
                SLOT(objectEvent(QDBusMessage))))
            qWarning("the accessibility bus still delivers events to a closed listener");
    }
    // Signals not yet delivered to this object each hold the connection.
    QCoreApplication::removePostedEvents(this);
    QDBusConnection::disconnectFromBus(connectionName_);
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!daemonInterface.isNull() && !deadline.hasExpired())
        QThread::msleep(1);
    if (!daemonInterface.isNull())
        qWarning("the connection to the accessibility bus is still open as the bus stops");
    launcher_.reset();
    bus_.reset();
}

QDBusConnection AccessibilityBus::connection() const
{
    return QDBusConnection(connectionName_);
}

std::optional<QString> AccessibilityBus::applicationOf(pid_t pid) const
{
    // The registry's desktop has the registered applications as its children.
    QDBusConnectionInterface *daemon = connection().interface();
    const QDBusMessage desktop = callOn(connection(), registryService, rootPath,
        accessibleInterface, QStringLiteral("GetChildren"));
    for (const auto &[service, path] : references(desktop)) {
        const QDBusReply<uint> owner = daemon->servicePid(service);
        if (owner.isValid() && pid_t(owner.value()) == pid)
            return service;
    }
    return std::nullopt;
}

std::vector<AccessibilityBus::Object> AccessibilityBus::objects(const QString &application) const
{
    std::vector<Object> all;
    collect(application, rootPath, 0, all);
    return all;
}

void AccessibilityBus::collect(
    const QString &application, const QString &path, int depth, std::vector<Object> &into) const
{
    // Far deeper than any window of ours; guards against a cycle.
    if (depth > 32)
        return;
    const auto call = [&](const QString &interface, const QString &member,
                          const QList<QVariant> &arguments = {}) {
        QDBusMessage request = QDBusMessage::createMethodCall(application, path, interface, member);
        request.setArguments(arguments);
        return connection().call(request, QDBus::Block, callTimeoutMs);
    };
    const auto property = [&](const char *name) {
        const QDBusMessage reply = call(propertiesInterface, QStringLiteral("Get"),
            { accessibleInterface, QString::fromLatin1(name) });
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    };

    into.push_back({ path,
        call(accessibleInterface, QStringLiteral("GetRoleName")).arguments().value(0).toString(),
        call(accessibleInterface, QStringLiteral("GetRole")).arguments().value(0).toUInt(),
        property("Name"), property("Description") });

    const QDBusMessage reply = call(accessibleInterface, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const QDBusArgument children = reply.arguments().constFirst().value<QDBusArgument>();
    std::vector<QString> paths;
    children.beginArray();
    while (!children.atEnd()) {
        QString service;
        QDBusObjectPath child;
        children.beginStructure();
        children >> service >> child;
        children.endStructure();
        paths.push_back(child.path());
    }
    children.endArray();
    for (const QString &child : paths)
        collect(application, child, depth + 1, into);
}

std::optional<QString> AccessibilityBus::name(const QString &application, const QString &path) const
{
    QDBusMessage request
        = QDBusMessage::createMethodCall(application, path, propertiesInterface, "Get");
    request.setArguments({ accessibleInterface, QStringLiteral("Name") });
    const QDBusMessage reply = connection().call(request, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

QStringList AccessibilityBus::resultPaths(const QString &application) const
{
    QStringList paths(resultCaptions.size());
    for (const Object &object : objects(application))
        if (object.role == QLatin1String("label") && resultCaptions.contains(object.description))
            paths[resultCaptions.indexOf(object.description)] = object.path;
    return paths;
}

QStringList AccessibilityBus::names(
    const QString &application, const QStringList &paths, const QString &unanswered) const
{
    QStringList texts;
    for (const QString &path : paths)
        texts << (path.isEmpty() ? unanswered : name(application, path).value_or(unanswered));
    return texts;
}

std::optional<QString> AccessibilityBus::text(const QString &application, const QString &path) const
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        application, path, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"));
    request.setArguments({ 0, -1 });
    const QDBusMessage reply = connection().call(request, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst().toString();
}

#include "tests/app/accessibility_bus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QVariantMap>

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
const QString busObjectsPath = QStringLiteral("/org/a11y");
const QString busLauncherService = QStringLiteral("org.a11y.Bus");
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
constexpr const char *eventKinds[] = { "PropertyChange", "Announcement" };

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

// One screen reader's wish to hear a kind of event, as the registry lists them.
struct EventListener {
    QString bus;
    QString event;
};

QDBusArgument &operator<<(QDBusArgument &argument, const EventListener &listener)
{
    argument.beginStructure();
    argument << listener.bus << listener.event;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, EventListener &listener)
{
    argument.beginStructure();
    argument >> listener.bus >> listener.event;
    argument.endStructure();
    return argument;
}

QDBusArgument reference(const QString &service, const QString &path)
{
    QDBusArgument argument;
    argument.beginStructure();
    argument << service << QDBusObjectPath(path);
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(EventListener)

AccessibilityBus::AccessibilityBus(
    const std::filesystem::path &folder, std::chrono::milliseconds startTimeout)
{
    const std::filesystem::path configurationFile = folder / "bus.config";
    std::ofstream(configurationFile) << configuration(folder / "bus");

    bus_ = std::make_unique<SessionBus>(
        startTimeout, configurationFile, (folder / "bus.log").string());

    qDBusRegisterMetaType<EventListener>();
    qDBusRegisterMetaType<QList<EventListener>>();
    connectionName_ = QStringLiteral("accessibility-%1").arg(quintptr(this));
    QDBusConnection bus
        = QDBusConnection::connectToBus(QString::fromStdString(bus_->address()), connectionName_);
    if (!bus.isConnected())
        throw std::runtime_error(
            "cannot connect to the private bus: " + bus.lastError().message().toStdString());
    // The bus launcher's object (the address and the switch that says screen readers listen)
    // and the registry's, where programs register their application.
    if (!bus.registerVirtualObject(busObjectsPath, this, QDBusConnection::SubPath)
        || !bus.registerService(busLauncherService) || !bus.registerService(registryService))
        throw std::runtime_error("cannot serve the accessibility services on the private bus");
    for (const char *kind : eventKinds)
        if (!bus.connect(QString(), QString(), eventInterface, QString::fromLatin1(kind), this,
                SLOT(objectEvent(QDBusMessage))))
            throw std::runtime_error("cannot listen to the programs' events");
}

bool AccessibilityBus::listenToObjectEvents(std::chrono::milliseconds timeout)
{
    listening_ = true;
    const int asked = listenerQueries_;
    QDBusMessage registered = QDBusMessage::createSignal(QStringLiteral("/org/a11y/atspi/registry"),
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("EventListenerRegistered"));
    registered.setArguments({ connection().baseService(), QStringLiteral("object:") });
    connection().send(registered);
    // A program asks which events are wanted, and waits for the answer: until it has it, a
    // call to it would wait for it in turn.
    const QDeadlineTimer deadline(timeout);
    while (listenerQueries_ == asked && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return listenerQueries_ > asked;
}

void AccessibilityBus::objectEvent(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    events_.push_back({ message.path(), message.member(), arguments.value(0).toString(),
        arguments.value(3).value<QDBusVariant>().variant() });
}

std::vector<AccessibilityBus::Event> AccessibilityBus::takeEvents()
{
    return std::exchange(events_, {});
}

QDBusMessage AccessibilityBus::call(const QString &application, const QString &path,
    const QString &interface, const QString &member, const QList<QVariant> &arguments) const
{
    QDBusMessage request = QDBusMessage::createMethodCall(application, path, interface, member);
    request.setArguments(arguments);
    return connection().call(request, QDBus::Block, callTimeoutMs);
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
        for (const char *kind : eventKinds)
            if (!bus.disconnect(QString(), QString(), eventInterface, QString::fromLatin1(kind),
                    this, SLOT(objectEvent(QDBusMessage))))
                qWarning("the private bus still delivers %s events to a closed listener", kind);
        bus.unregisterObject(busObjectsPath, QDBusConnection::UnregisterTree);
        bus.unregisterService(registryService);
        bus.unregisterService(busLauncherService);
    }
    // Signals not yet delivered to this object each hold the connection.
    QCoreApplication::removePostedEvents(this);
    QDBusConnection::disconnectFromBus(connectionName_);
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!daemonInterface.isNull() && !deadline.hasExpired())
        QThread::msleep(1);
    if (!daemonInterface.isNull())
        qWarning("the connection to the private bus is still open as the bus stops");
    bus_.reset();
}

QDBusConnection AccessibilityBus::connection() const
{
    return QDBusConnection(connectionName_);
}

QString AccessibilityBus::introspect(const QString &) const
{
    return {};
}

bool AccessibilityBus::handleMessage(const QDBusMessage &message, const QDBusConnection &bus)
{
    const QString path = message.path();
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    QDBusMessage reply;
    if (path == QLatin1String("/org/a11y/bus") && member == QLatin1String("GetAddress")) {
        // The accessibility bus is this same bus.
        reply = message.createReply(QString::fromStdString(bus_->address()));
    } else if (path == QLatin1String("/org/a11y/bus") && message.interface() == propertiesInterface
        && arguments.value(0).toString() == QLatin1String("org.a11y.Status")) {
        if (member == QLatin1String("Get"))
            reply = message.createReply(QVariant::fromValue(QDBusVariant(true)));
        else if (member == QLatin1String("GetAll"))
            reply = message.createReply(QVariantMap { { QStringLiteral("IsEnabled"), true },
                { QStringLiteral("ScreenReaderEnabled"), true } });
    } else if (path == QLatin1String("/org/a11y/atspi/registry")
        && member == QLatin1String("GetRegisteredEvents")) {
        ++listenerQueries_;
        QList<EventListener> listeners;
        if (listening_)
            listeners.append({ bus.baseService(), QStringLiteral("object:") });
        reply = message.createReply(QVariant::fromValue(listeners));
    } else if (path == rootPath && member == QLatin1String("Embed")) {
        registered_ << message.service();
        // The application's parent: the desktop, which we are.
        reply = message.createReply(QVariant::fromValue(reference(bus.baseService(), rootPath)));
    }
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    bus.send(reply);
    return true;
}

std::optional<QString> AccessibilityBus::applicationOf(pid_t pid) const
{
    QDBusConnectionInterface *daemon = connection().interface();
    for (const QString &service : registered_) {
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

// Which platform the program opens, from the environment, the plugins Qt has and which displays
// answer, by the program's own rule: the first in its order that works, told to Qt as written;
// otherwise the first platform's reason. Displays are asked in that order and no further than the
// one that works.

#include "desktop/platform_choice.h"

#include <QTest>
#include <map>

namespace {

const QStringList desktopPlugins { "xcb", "wayland", "wayland-egl", "offscreen", "minimal" };

} // namespace

class PlatformChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheProgramsOwnOrder_data();
    void followsTheProgramsOwnOrder();
};

void PlatformChoiceTest::followsTheProgramsOwnOrder_data()
{
    // The environment ("NAME=value"), the plugins Qt has, the displays that do not answer
    // ("platform=reason"; every other display answers); then the platform chosen, the reason
    // when none is, and the displays asked, in order.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("plugins");
    QTest::addColumn<QStringList>("silentDisplays");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("asked");

    const QStringList x { "DISPLAY=:0" };
    const QString deadWayland = "wayland=no compositor";
    const QString deadX = "xcb=no X server";

    QTest::newRow("X session") << x << desktopPlugins << QStringList {} << "xcb" << ""
                               << QStringList { "xcb" };
    QTest::newRow("nothing set: X11 is the default")
        << QStringList {} << desktopPlugins << QStringList { deadX } << "" << "no X server"
        << QStringList { "xcb" };
    QTest::newRow("Wayland session, compositor answers")
        << QStringList { "WAYLAND_DISPLAY=wayland-1", "DISPLAY=:0" } << desktopPlugins
        << QStringList {} << "wayland" << "" << QStringList { "wayland" };
    QTest::newRow("live X behind a dead Wayland")
        << QStringList { "WAYLAND_DISPLAY=wayland-1", "DISPLAY=:0" } << desktopPlugins
        << QStringList { deadWayland } << "xcb" << "" << QStringList { "wayland", "xcb" };
    QTest::newRow("XDG_SESSION_TYPE=wayland without WAYLAND_DISPLAY, live X")
        << QStringList { "XDG_SESSION_TYPE=wayland", "DISPLAY=:0" } << desktopPlugins
        << QStringList { deadWayland } << "xcb" << "" << QStringList { "wayland", "xcb" };
    QTest::newRow("XDG_SESSION_TYPE=x11 names nothing of its own")
        << QStringList { "XDG_SESSION_TYPE=x11", "DISPLAY=:0" } << desktopPlugins << QStringList {}
        << "xcb" << "" << QStringList { "xcb" };
    QTest::newRow("both dead: the first one's reason")
        << QStringList { "WAYLAND_DISPLAY=wayland-1", "DISPLAY=:0" } << desktopPlugins
        << QStringList { deadWayland, deadX } << "" << "no compositor"
        << QStringList { "wayland", "xcb" };
    QTest::newRow("Wayland session without the Wayland plugin")
        << QStringList { "WAYLAND_DISPLAY=wayland-1", "DISPLAY=:0" }
        << QStringList { "xcb", "offscreen" } << QStringList {} << "xcb" << ""
        << QStringList { "xcb" };

    QTest::newRow("wayland;xcb, Wayland answers")
        << (x + QStringList { "QT_QPA_PLATFORM=wayland;xcb" }) << desktopPlugins << QStringList {}
        << "wayland" << "" << QStringList { "wayland" };
    QTest::newRow("wayland;xcb, Wayland dead")
        << (x + QStringList { "QT_QPA_PLATFORM=wayland;xcb" }) << desktopPlugins
        << QStringList { deadWayland } << "xcb" << "" << QStringList { "wayland", "xcb" };
    QTest::newRow("the list overrides the session")
        << QStringList { "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-1", "DISPLAY=:0" }
        << desktopPlugins << QStringList {} << "xcb" << "" << QStringList { "xcb" };
    QTest::newRow("xcb:option keeps its option")
        << (x + QStringList { "QT_QPA_PLATFORM=xcb:option" }) << desktopPlugins << QStringList {}
        << "xcb:option" << "" << QStringList { "xcb" };
    QTest::newRow("names in any case, as Qt looks plugins up")
        << (x + QStringList { "QT_QPA_PLATFORM=XCB" }) << desktopPlugins << QStringList {} << "XCB"
        << "" << QStringList { "xcb" };
    QTest::newRow("a Wayland plugin of another name")
        << (x + QStringList { "QT_QPA_PLATFORM=wayland-egl" }) << desktopPlugins
        << QStringList { "wayland-egl=no compositor" } << "" << "no compositor"
        << QStringList { "wayland-egl" };
    QTest::newRow("bogus") << (x + QStringList { "QT_QPA_PLATFORM=bogus" }) << desktopPlugins
                           << QStringList {} << "" << "Qt has no platform plugin \"bogus\""
                           << QStringList {};
    QTest::newRow("bogus first, then xcb")
        << (x + QStringList { "QT_QPA_PLATFORM=bogus;xcb" }) << desktopPlugins << QStringList {}
        << "xcb" << "" << QStringList { "xcb" };
    QTest::newRow("; names nothing: as if unset")
        << (x + QStringList { "QT_QPA_PLATFORM=;" }) << desktopPlugins << QStringList {} << "xcb"
        << "" << QStringList { "xcb" };
    QTest::newRow("empty entries and colons skipped")
        << (x + QStringList { "QT_QPA_PLATFORM=;:;;wayland;xcb" }) << desktopPlugins
        << QStringList { deadWayland } << "xcb" << "" << QStringList { "wayland", "xcb" };
    QTest::newRow("offscreen needs no display")
        << QStringList { "QT_QPA_PLATFORM=offscreen" } << desktopPlugins << QStringList { deadX }
        << "offscreen" << "" << QStringList {};
    QTest::newRow("a dead X, then offscreen")
        << (x + QStringList { "QT_QPA_PLATFORM=xcb;offscreen" }) << desktopPlugins
        << QStringList { deadX } << "offscreen" << "" << QStringList { "xcb" };
}

void PlatformChoiceTest::followsTheProgramsOwnOrder()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, plugins);
    QFETCH(QStringList, silentDisplays);
    QFETCH(QString, platform);
    QFETCH(QString, problem);
    QFETCH(QStringList, asked);

    std::map<std::string, std::string> variables;
    for (const QString &entry : environment) {
        const qsizetype equals = entry.indexOf(u'=');
        variables[entry.left(equals).toStdString()] = entry.mid(equals + 1).toStdString();
    }
    std::map<std::string, std::string> silent;
    for (const QString &entry : silentDisplays) {
        const qsizetype equals = entry.indexOf(u'=');
        silent[entry.left(equals).toStdString()] = entry.mid(equals + 1).toStdString();
    }
    QStringList askedDisplays;

    PlatformWorld world;
    world.variable = [&variables](const char *name) -> const char * {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
    world.hasPlugin = [&plugins](std::string_view name) {
        return plugins.contains(QString::fromUtf8(name.data(), qsizetype(name.size())));
    };
    world.displayProblem = [&](std::string_view name) -> std::optional<std::string> {
        askedDisplays << QString::fromUtf8(name.data(), qsizetype(name.size()));
        const auto found = silent.find(std::string(name));
        if (found == silent.end())
            return std::nullopt;
        return found->second;
    };

    const PlatformChoice choice = ChoosePlatform(world);
    QCOMPARE(QString::fromStdString(choice.platform), platform);
    QCOMPARE(QString::fromStdString(choice.problem.value_or("")), problem);
    QCOMPARE(choice.problem.has_value(), platform.isEmpty());
    QCOMPARE(askedDisplays, asked);
}

QTEST_APPLESS_MAIN(PlatformChoiceTest)
#include "tst_platform_choice.moc"

#include "desktop/diagnostics.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <initializer_list>

namespace {

// The uncategorised notices of the environment are filed here, so that the same rules that show
// Qt's categories show them too.
Q_LOGGING_CATEGORY(environmentNotices, "zentrova.environment")

QtMessageHandler qtHandler = nullptr;

bool isEnvironmentNotice(const char *category, const QString &message)
{
    // Filed under no category, each starting the same way whatever the details.
    if (!category || std::strcmp(category, "default") == 0) {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Qt 6.4 at start-up, on a runtime directory that is unset, empty, someone else's (su,
        // sudo, cron) or open to others; Qt carries on with a directory of its own. Qt 6.8 does
        // not look at the directory there.
        if (message.startsWith(QLatin1String("QStandardPaths: ")))
            return true;
#endif
        // Qt 6.8 and later where the locale named is not installed: it falls back to C.UTF-8.
        // Qt 6.8 and later when a screen reader asks an opened list for the index of the list
        // itself; Qt writes "WARNING" into the message.
        // A screen reader too busy to answer for a key in time; Qt then hands the key on itself.
        return message.startsWith(QLatin1String("Detected locale "))
            || message.contains(QLatin1String("QAccessibleTable::indexOfChild Fix my children"))
            || message.startsWith(QLatin1String("QSpiApplication::keyEventError"));
    }
    // Qt's AT-SPI bridge answering a screen reader's call for an object already gone, for a
    // method the bridge does not implement, or for events it has no name for (Orca 51 asks
    // for "Window:Destroy:"). The bridge's other warnings are about the events the program
    // raises, and may tell of a fault of ours: they are kept. Qt 6.4 and 6.11 word them apart.
    if (std::strcmp(category, "qt.accessibility.atspi") == 0)
        for (const char *part : { "Could not find accessible on path", "Accessible invalid",
                 "handleMessage with unknown interface", "Interface does not implement",
                 "Could not convert to double", "subscription string not handled" })
            if (message.contains(QLatin1String(part), Qt::CaseInsensitive))
                return true;
    return false;
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg && !environmentNotices().isWarningEnabled()
        && isEnvironmentNotice(context.category, message))
        return;
    qtHandler(type, context, message);
}

} // namespace

void QuietenEnvironmentNotices()
{
    // 1. Whole categories, and the category above, are switched off by rules that the user's
    // QT_LOGGING_RULES and QT_LOGGING_CONF come after, and so override:
    //   qt.xkb.compose: the locale has no compose table, or is not installed (keys are then
    //     read without composing, as in the C locale);
    //   qt.qpa.theme.dbus: no session bus under KDE, so the colour scheme is not followed live.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.xkb.compose.warning=false\n"
                                                    "qt.qpa.theme.dbus.warning=false\n"
                                                    "zentrova.environment.warning=false\n"));
    // 2. The others can only be told by their text.
    qtHandler = qInstallMessageHandler(handleMessage);
}

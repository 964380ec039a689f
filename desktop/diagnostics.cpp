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

// Qt files these under no category; each one starts the same way whatever the details.
bool isEnvironmentNotice(const QString &message)
{
    // Qt 6.4 on a runtime directory that is unset, empty, someone else's (su, sudo, cron) or
    // open to others; Qt carries on with a directory of its own.
    // Qt 6.8 and later where the locale named is not installed: it falls back to C.UTF-8.
    for (const char *start : { "QStandardPaths: ", "Detected locale " })
        if (message.startsWith(QLatin1String(start)))
            return true;
    return false;
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool uncategorised = !context.category || std::strcmp(context.category, "default") == 0;
    if (uncategorised && type != QtFatalMsg && isEnvironmentNotice(message)
        && !environmentNotices().isWarningEnabled())
        return;
    qtHandler(type, context, message);
}

} // namespace

void QuietenEnvironmentNotices()
{
    // 1. The categorised ones, and the category above, are switched off by rules that the
    // user's QT_LOGGING_RULES and QT_LOGGING_CONF come after, and so override:
    //   qt.xkb.compose: the locale has no compose table, or is not installed (keys are then
    //     read without composing, as in the C locale);
    //   qt.accessibility.atspi: a screen reader asks for an object already gone or a method
    //     that Qt's bridge does not implement.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.xkb.compose.warning=false\n"
                                                    "qt.accessibility.atspi.warning=false\n"
                                                    "zentrova.environment.warning=false\n"));
    // 2. The uncategorised ones can only be told by their text.
    qtHandler = qInstallMessageHandler(handleMessage);
}

/*
 * Builds the set of platform keys once, in the constructor, from the metadata of built-in plugins
 * and of library files in the search directories. Both sources pass through the same filter, and
 * later queries are plain lookups in the finished set.
 */
#include "desktop/platform_plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

PlatformPlugins::PlatformPlugins()
{
    const auto addKeys = [this](const QJsonObject &metaData) {
        // A prefix match, so whatever follows in the identifier, such as a version, does not
        // matter. Metadata with no IID gives an empty string and is passed over.
        if (!metaData.value(QLatin1String("IID"))
                .toString()
                .startsWith(QLatin1String("org.qt-project.Qt.QPA.QPlatformIntegrationFactory")))
            return;
        const QJsonArray names = metaData.value(QLatin1String("MetaData"))
                                     .toObject()
                                     .value(QLatin1String("Keys"))
                                     .toArray();
        // ChoosePlatform asks in lower case: an entry "XCB:option" is looked up as "xcb".
        for (const QJsonValue &name : names)
            keys_.insert(name.toString().toLower().toStdString());
    };
    for (const QStaticPlugin &plugin : QPluginLoader::staticPlugins())
        addKeys(plugin.metaData());

    QStringList directories;
    if (const QString path = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !path.isEmpty())
        directories << path;
    for (const QString &path : QCoreApplication::libraryPaths())
        directories << path + QLatin1String("/platforms");
    for (const QString &directory : directories) {
        for (const QFileInfo &file : QDir(directory).entryInfoList(QDir::Files)) {
            if (!QLibrary::isLibrary(file.fileName()))
                continue;
            loaders_.push_back(std::make_unique<QPluginLoader>(file.canonicalFilePath()));
            addKeys(loaders_.back()->metaData());
        }
    }
}

// Defaulted here, where QPluginLoader is a complete type, as deleting the loaders needs.
PlatformPlugins::~PlatformPlugins() = default;

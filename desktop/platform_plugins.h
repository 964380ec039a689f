#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QPluginLoader;

// The platform plugins Qt can load, by key in lower case ("xcb", "wayland", "offscreen"): those
// in the directories Qt searches (QT_QPA_PLATFORM_PLUGIN_PATH, then each library path's
// platforms folder) and those built in. Only their metadata is read; nothing is loaded, and no
// application object is needed.
class PlatformPlugins {
public:
    PlatformPlugins();
    // Kept until the application object exists, Qt finds each plugin's metadata already read
    // and does not read it a second time.
    ~PlatformPlugins();
    PlatformPlugins(const PlatformPlugins &) = delete;
    PlatformPlugins &operator=(const PlatformPlugins &) = delete;

    bool Has(std::string_view name) const { return keys_.contains(std::string(name)); }

private:
    std::set<std::string> keys_;
    std::vector<std::unique_ptr<QPluginLoader>> loaders_;
};

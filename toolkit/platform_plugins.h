#pragma once

#include <set>
#include <string>

// The platform plugins Qt can load, by key in lower case ("xcb", "wayland", "offscreen"): those
// in the directories Qt searches (QT_QPA_PLATFORM_PLUGIN_PATH, then each library path's
// platforms folder) and those built in. Only their metadata is read; nothing is loaded, and no
// application object is needed.
std::set<std::string> InstalledPlatformPlugins();

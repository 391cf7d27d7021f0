#pragma once
// Start with the desktop session: an XDG autostart entry.
#include <filesystem>
#include <string>

namespace velmora {

// $XDG_CONFIG_HOME/autostart/velmora.desktop, or ~/.config/autostart/velmora.desktop.
std::filesystem::path AutostartEntryPath();

// The desktop entry that starts the program on that data folder.
std::string AutostartEntryText(const std::filesystem::path& executable, const std::filesystem::path& dataDir);

// Writes the entry (atomically); empty on success, else the reason.
std::string SetStartWithDesktop(const std::filesystem::path& executable, const std::filesystem::path& dataDir);
// Removes the entry; empty when it is gone (or was never there), else the reason.
std::string ClearStartWithDesktop();

}  // namespace velmora

/*
 * Writes or removes a desktop entry in the XDG autostart folder that starts the program with its
 * data directory. The folder comes from XDG_CONFIG_HOME, else HOME's .config, else a .config
 * relative to the working directory. Both paths on the Exec line are quoted and escaped by
 * QuoteArg. SetStartWithDesktop and ClearStartWithDesktop give an empty string on success,
 * otherwise a message that names the path.
 */
#include "core/settings/Autostart.h"

#include <cstdlib>
#include <system_error>

#include "core/storage/AtomicFile.h"

namespace velmora {

std::filesystem::path AutostartEntryPath() {
    std::filesystem::path base;
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        base = ".config";
    }
    return base / "autostart" / "velmora.desktop";
}

namespace {
// Exec= arguments: quoted with the reserved characters escaped, then the value's own
// backslash escaping applied, as the desktop entry format asks.
std::string QuoteArg(const std::string& arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        // First pass: a$b"c becomes "a\$b\"c", and a % is doubled to %%, which the Exec key needs
        // for a literal percent sign.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // Second pass: every backslash is doubled, those added above included, so a$b ends up in the
    // file as "a\\$b".
    std::string out;
    // A line end or tab in a path must not start a new key of the entry.
    for (char c : quoted) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}
}  // namespace

std::string AutostartEntryText(const std::filesystem::path& executable, const std::filesystem::path& dataDir) {
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=Velmora\n";
    text += "Comment=Menstrual calendar, diary and reminder\n";
    // Each path is quoted on its own; --data-dir stays a bare word between them.
    text += "Exec=" + QuoteArg(executable.string()) + " --data-dir " + QuoteArg(dataDir.string()) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::string SetStartWithDesktop(const std::filesystem::path& executable, const std::filesystem::path& dataDir) {
    const auto path = AutostartEntryPath();
    std::error_code ec;
    // create_directories on a folder that already exists sets no error, so an existing folder
    // passes.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return path.parent_path().string() + ": " + ec.message();
    return WriteFileAtomically(path, AutostartEntryText(executable, dataDir));
}

std::string ClearStartWithDesktop() {
    const auto path = AutostartEntryPath();
    std::error_code ec;
    // Removing an entry that does not exist sets no error, so clearing twice succeeds.
    std::filesystem::remove(path, ec);
    if (ec) return path.string() + ": " + ec.message();
    return {};
}

}  // namespace velmora

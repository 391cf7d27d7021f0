#include "core/settings/SeenVaults.h"

#include <sodium.h>

#include <cstdlib>
#include <string>

#include "core/settings/IniFile.h"

namespace velmora {
namespace {
constexpr const char* kSection = "Vaults";

// The folder by a hash of its full path: the file does not list the user's folders.
std::string KeyFor(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(dir, ec);
    if (ec) canonical = std::filesystem::absolute(dir, ec);
    const std::string path = canonical.string();
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(path.data()), path.size(), nullptr, 0);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    for (unsigned char c : hash) key += kHex[c >> 4], key += kHex[c & 15];
    return key;
}
}  // namespace

std::filesystem::path SeenVaults::File() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "velmora" / "vaults.ini";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/") / ".config" / "velmora" / "vaults.ini";
}

std::optional<std::uint64_t> SeenVaults::Counter(const std::filesystem::path& dir) {
    const std::string value = ReadIni(File(), kSection, KeyFor(dir), "");
    if (value.empty()) return std::nullopt;
    return std::strtoull(value.c_str(), nullptr, 10);
}

void SeenVaults::Remember(const std::filesystem::path& dir, std::uint64_t counter) {
    // Only forward: a lower counter written by a process that holds the key must not make a
    // rollback look current.
    if (const std::optional<std::uint64_t> seen = Counter(dir); seen && *seen >= counter) return;
    std::error_code ec;
    std::filesystem::create_directories(File().parent_path(), ec);
    (void)WriteIni(File(), kSection, KeyFor(dir), std::to_string(counter));
}

void SeenVaults::Forget(const std::filesystem::path& dir) {
    if (!Counter(dir)) return;
    (void)WriteIni(File(), kSection, KeyFor(dir), "");
}

}  // namespace velmora

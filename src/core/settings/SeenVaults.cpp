#include "core/settings/SeenVaults.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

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

// Two programs that update the file at once would each write back the other's old lines
// (a forgotten vault would come back, a counter go missing): every change of the file runs
// under an exclusive lock of a file beside it.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file) {
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};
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
    std::error_code ec;
    std::filesystem::create_directories(File().parent_path(), ec);
    const FileLock lock(File().parent_path() / "vaults.lock");
    // Only forward: a lower counter written by a process that holds the key must not make a
    // rollback look current.
    if (const std::optional<std::uint64_t> seen = Counter(dir); seen && *seen >= counter) return;
    (void)WriteIni(File(), kSection, KeyFor(dir), std::to_string(counter));
}

void SeenVaults::Forget(const std::filesystem::path& dir) {
    if (!Counter(dir)) return;
    const FileLock lock(File().parent_path() / "vaults.lock");
    if (!Counter(dir)) return;
    (void)WriteIni(File(), kSection, KeyFor(dir), "");
}

}  // namespace velmora

#pragma once
// The small text file in every backup that says what it holds: when it was made, why,
// and each file's size and checksum, so a backup is checked before it is trusted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys/KeyStore.h"
#include "core/storage/Crc32.h"

namespace velmora {

inline constexpr const char* kManifestFile = "manifest.txt";

struct ManifestEntry {
    std::string name;
    std::int64_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const ManifestEntry&) const = default;
};

struct BackupManifest {
    DateTime time;
    std::string reason;  // "manual", "daily", "before import", ...
    std::vector<ManifestEntry> files;

    std::int64_t totalSize() const;
    const ManifestEntry* find(std::string_view name) const;
};

std::string FormatManifest(const BackupManifest& manifest);
// nullopt when the text is not a whole, well-formed manifest.
std::optional<BackupManifest> ParseManifest(std::string_view text);

// "YYYYMMDD-HHMMSS": sorts as the times do.
std::string BackupIdFor(const DateTime& time);
// "YYYY-MM-DDTHH:MM:SS".
std::string FormatBackupTime(const DateTime& time);

}  // namespace velmora

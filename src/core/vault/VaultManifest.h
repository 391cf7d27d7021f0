#pragma once
// velmora.manifest: the vault's own list of its data files, sealed under the master key,
// so that a file or a page put back from an earlier state (each passes its own check), a
// removed file or a file the vault did not write is told apart from the current state.
// Rewritten in every transaction that changes a data file; the layout is in
// docs/security.md.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/SecretKey.h"

namespace velmora {

inline constexpr const char* kManifestFile = "velmora.manifest";

struct VaultManifestEntry {
    std::string name;
    std::string id;    // the sealed file's 16-byte id
    std::string root;  // 32 bytes: see SealedFileRoot
    bool operator==(const VaultManifestEntry&) const = default;
};

struct VaultManifest {
    std::uint64_t counter = 0;  // one more with every change of the folder's data
    std::vector<VaultManifestEntry> files;

    const VaultManifestEntry* find(std::string_view name) const;
    std::string Encode() const;
    static std::optional<VaultManifest> Decode(std::string_view bytes);
};

// A sealed file's root: BLAKE2b (crypto_generichash) keyed with the master key over all
// its bytes. Every write seals with fresh nonces, so any earlier state of any page, of the
// sealed length or of the whole file has another root. nullopt when it cannot be read
// (errno set); id gets the file's id.
std::optional<std::string> SealedFileRoot(const SecretKey& key, const std::filesystem::path& file, std::string* id);

}  // namespace velmora

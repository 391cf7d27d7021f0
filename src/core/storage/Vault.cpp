/*
 * Switches a data folder's files between plain and sealed form, and opens a sealed folder for this
 * process. Unlocking takes a read session, which undoes a half-done change, then reads the header
 * and gets the key from a caller-given function. It checks every sealed file before it gives the
 * key to the Folder. Turning the vault on or off builds a list of Swap entries, one with the new
 * bytes of each file. SwapFiles writes each beside its file, reads it back through a verify
 * callback and renames it in, all recorded in the folder's journal. The caller's WriteTransaction
 * then commits, or the Folder is failed with the reason.
 */
#include "core/storage/Vault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

#include "core/shell/AtomicFile.h"
#include "core/shell/PrivateSettings.h"
#include "core/shell/Settings.h"
#include "core/storage/FileIo.h"
#include "core/storage/Folder.h"
#include "core/storage/KeyStore.h"
#include "core/storage/PageSeal.h"
#include "core/storage/Storage.h"

namespace velmora {
namespace {

// These four are listed by VaultFileNames even when absent from disk, and IsVaultFileName matches
// them by exact name.
constexpr const char* kRecordFiles[] = {"diarym.db", "diaryr.db", "eventsr.db", "notem.db"};
// Joined by the temp lambda with a leading dot, so "notem.db" is written first as
// ".notem.db.vault-swap" in the same folder, which lets the later rename stay inside one
// directory.
constexpr const char* kTempSuffix = ".vault-swap";

// The length test fixes the shape: 2 + 6 + 4 = 12 characters, so "im123456.vwc" passes, while a
// thirteenth character or a letter in positions 2 to 7 fails.
bool IsAlbumName(std::string_view name) {
    // "im" + ddmmyy + ".vwc"
    if (name.size() != 12 || name.substr(0, 2) != "im" || name.substr(8) != ".vwc") return false;
    return std::all_of(name.begin() + 2, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

// Returns the parsed header, or nullopt with error set. A header that is plainly absent gets the
// long message. When exists itself fails (ec set), control falls through to ReadWholeFile, which
// then reports "cannot read". Bytes that VaultHeader::Parse rejects are reported as damaged.
std::optional<VaultHeader> ReadHeader(const std::filesystem::path& dir, std::string& error) {
    std::string bytes;
    const std::filesystem::path file = dir / kVaultFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) && !ec) {
        error = "the data folder " + dir.string() + " holds encrypted files, but their vault's " + kVaultFile +
                " is missing; without it they cannot be opened. Put it back from where the folder came from, "
                "or from a backup (each folder in " + (dir / "backups").string() + " holds a copy).";
        return std::nullopt;
    }
    if (!ReadWholeFile(file, bytes)) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    auto header = VaultHeader::Parse(bytes);
    if (!header) error = file.string() + ": damaged or altered (not a vault header)";
    return header;
}

// Shared by the password and recovery-code paths. unlock takes the header and an error pointer and
// returns an optional key. The order is fixed: random source, read session, vault test, header,
// key, a check of every file, then the key goes to the Folder. Empty on success.
template <class UnlockFn>
std::string Unlock(Folder& folder, UnlockFn&& unlock) {
    if (!SodiumReady()) return "the system offers no random source for the vault";
    // A change a stopped process left half done is undone before the header is read.
    ReadSession session(folder);
    if (!session.ok()) return folder.error();
    if (!LooksLikeVault(folder.dir())) return "the data folder " + folder.dir().string() + " is not a vault";
    std::string error;
    auto header = ReadHeader(folder.dir(), error);
    if (!header) return error;
    // The callable fills error itself, so a wrong password or code is returned with its own
    // message.
    std::optional<SecretKey> key = unlock(*header, &error);
    if (!key) return error;
    // Every page is checked once here, so that a changed byte is reported at once and
    // never passes for data (a page a later read would not reach included).
    for (const std::string& name : VaultFileNames(folder.dir()))
        if (std::string why = VerifySealedFile(*key, (folder.dir() / name).string(), name); !why.empty()) return why;
    // The key is handed over only after every file passed. The header id stored with it is what
    // VaultNeedsUnlock later compares with the id on disk.
    folder.SetVaultKey(std::make_shared<const SecretKey>(*key), header->id());
    // Handles opened before the key was set are dropped, so the next access opens the files afresh
    // with the key in place.
    folder.CloseFiles();
    return {};
}

// One step of the change from one form of the files to the other: for every name, the
// new bytes, written beside the file, read back and checked, then renamed over it
// inside the folder's transaction.
struct Swap {
    std::string name;
    std::string bytes;
    bool sealed = true;
};

// The order carries the rollback. First the temp names are recorded and flushed, so a stop while
// writing leaves nothing the journal cannot remove. Next each temp file is written, synced, read
// back and checked. Only then are the real names, the removed names and the header recorded and
// flushed, and the renames begin. Any failure returns its message at once. The caller fails the
// folder, so the transaction does not commit.
std::string SwapFiles(Folder& folder, const std::vector<Swap>& swaps, const std::function<bool(const Swap&, const std::string&)>& verify,
                      const std::vector<std::string>& removes, bool removeHeader, const std::string* newHeader) {
    const std::filesystem::path& dir = folder.dir();
    Journal& journal = folder.journal();
    // The leading dot hides the temp file among the folder's names.
    auto temp = [](const std::string& name) { return "." + name + kTempSuffix; };
    // A rollback removes the new files and puts back the old ones and the header as they were.
    for (const Swap& s : swaps)
        if (!journal.ProtectWhole(temp(s.name))) return journal.error();
    // The header's temp name is recorded even when no new header follows, so one call covers both
    // turning on and turning off.
    if (!journal.ProtectWhole(std::string(".") + kVaultFile + kTempSuffix)) return journal.error();
    if (!journal.Flush()) return journal.error();
    for (const Swap& s : swaps) {
        const std::filesystem::path file = dir / temp(s.name);
        if (std::string why = WriteSyncedFile(file, s.bytes, false); !why.empty()) return why;
        std::string back;
        if (!ReadWholeFile(file, back)) return "cannot read " + file.string() + " back";
        // verify gets the Swap itself and the bytes read back. The caller decides what counts as
        // equal: an opened seal for sealed entries, identical bytes for plain ones.
        if (!verify(s, back)) return file.string() + ": what was written does not read back the same";
    }
    for (const Swap& s : swaps)
        if (!journal.ProtectWhole(s.name)) return journal.error();
    for (const std::string& name : removes)
        if (!journal.ProtectWhole(name)) return journal.error();
    // Second flush: every file about to be renamed over or unlinked is in the journal before the
    // first rename, so a stop between two renames can still be rolled back.
    if (!journal.ProtectWhole(kVaultFile) || !journal.Flush()) return journal.error();
    // Each rename replaces one file in a single step inside the folder. A file that did not exist
    // before is simply created by it.
    for (const Swap& s : swaps)
        if (Io().rename((dir / temp(s.name)).c_str(), (dir / s.name).c_str()) != 0) return IoFailure(dir / s.name, errno);
    for (const std::string& name : removes)
        if (Io().unlink((dir / name).c_str()) != 0) return IoFailure(dir / name, errno);
    // The new header comes last, after every sealed file is in place. Turning off passes null and
    // only removes the header.
    if (newHeader) {
        const std::filesystem::path file = dir / (std::string(".") + kVaultFile + kTempSuffix);
        if (std::string why = WriteSyncedFile(file, *newHeader, false); !why.empty()) return why;
        if (Io().rename(file.c_str(), (dir / kVaultFile).c_str()) != 0) return IoFailure(dir / kVaultFile, errno);
    }
    // Once the header is gone, HasVault reports the folder as plain.
    if (removeHeader && Io().unlink((dir / kVaultFile).c_str()) != 0) return IoFailure(dir / kVaultFile, errno);
    // The folder sync makes the renames and unlinks durable before the caller commits the
    // transaction.
    if (!SyncFolder(dir)) return IoFailure(dir, errno);
    return {};
}

}  // namespace

// Only existence is tested: a header that is present but unreadable or damaged still counts as a
// vault here.
bool HasVault(const std::filesystem::path& dir) {
    struct stat st {};
    return ::stat((dir / kVaultFile).c_str(), &st) == 0;
}

// Only diarym.db is tested for a seal when the header is absent.
bool LooksLikeVault(const std::filesystem::path& dir) {
    // A vault whose header went missing (a partial copy, a sync tool) is still a vault:
    // taken for plain, it would look empty, and a write would ruin its sealed files.
    return HasVault(dir) || LooksSealed(dir / "diarym.db");
}

bool FolderIsVault(Folder& folder) {
    // A folder that cannot be read now is judged by its files; the read that follows says why.
    ReadSession session(folder);
    return LooksLikeVault(folder.dir());
}

// Empty both when no header is present and when its bytes do not parse, so the caller cannot tell
// these apart.
std::string VaultIdOf(const std::filesystem::path& dir) {
    std::string bytes;
    if (!HasVault(dir) || !ReadWholeFile(dir / kVaultFile, bytes)) return {};
    const std::optional<VaultHeader> header = VaultHeader::Parse(bytes);
    return header ? header->id() : std::string();
}

// Needs unlock when no key is held, or when the header on disk now carries another id than the one
// stored with the key. A vault whose header is gone yields an empty id from VaultIdOf.
bool VaultNeedsUnlock(Folder& folder) {
    ReadSession session(folder);
    if (!LooksLikeVault(folder.dir())) return false;
    return !folder.vaultKey() || VaultIdOf(folder.dir()) != folder.vaultId();
}

// Names match exactly, so case counts: "DIARYM.DB" is not a vault file.
bool IsVaultFileName(std::string_view name) {
    for (const char* r : kRecordFiles)
        if (name == r) return true;
    return name == "evendesc.txt" || name == kPrivateSettingsFile || name == "bodysigns.db" || IsAlbumName(name);
}

// Order: the four record files, the private settings when a header exists, then every other
// vault-named regular file, sorted by name. If the folder cannot be listed, the constructor sets
// ec and only the fixed names are returned.
std::vector<std::string> VaultFileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names(std::begin(kRecordFiles), std::end(kRecordFiles));
    // A vault always has its private settings, so that removing them is noticed.
    if (HasVault(dir)) names.push_back(kPrivateSettingsFile);
    std::error_code ec;
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // The search in names drops any entry already listed above, so the record files and
        // private settings never appear twice.
        if (IsVaultFileName(name) && std::find(names.begin(), names.end(), name) == names.end() &&
            entry.is_regular_file(ec))
            others.push_back(name);
    }
    std::sort(others.begin(), others.end());
    names.insert(names.end(), others.begin(), others.end());
    return names;
}

std::string UnlockVault(Folder& folder, std::string_view password) {
    return Unlock(folder, [&](const VaultHeader& h, std::string* error) { return h.UnlockWithPassword(password, error); });
}

std::string UnlockVaultWithRecoveryCode(Folder& folder, std::string_view code) {
    return Unlock(folder, [&](const VaultHeader& h, std::string* error) { return h.UnlockWithRecoveryCode(code, error); });
}

// Refuses unless the folder is plain and password equals the stored one byte for byte. A new
// random master key is wrapped with the stored password and a new recovery code. Every vault file
// is sealed and swapped in, and the key is installed only after the commit.
VaultOnResult TurnVaultOn(Storage& storage, std::string_view password, KdfLimits limits) {
    VaultOnResult result;
    if (!SodiumReady()) {
        result.error = "the system offers no random source for the vault";
        return result;
    }
    Folder& folder = storage.folder();
    WriteTransaction transaction(folder);
    if (!transaction.ok()) {
        result.error = transaction.error();
        return result;
    }
    if (LooksLikeVault(storage.dataDir())) {
        result.error = "the data folder is a vault already";
        return result;
    }
    const std::string stored = StoredPassword(storage);
    if (stored.empty()) {
        result.error = "the vault is opened with the password: set a password first";
        return result;
    }
    if (password != stored) {
        result.error = "wrong password";
        return result;
    }
    // Record files are closed before their bytes are read and replaced, so no open handle is left
    // on a file that the swap renames over.
    storage.CloseRecordFiles();
    folder.CloseFiles();

    const SecretKey master = SecretKey::Random();
    const std::string code = NewRecoveryCode();
    std::string why;
    // When Create fails, header stays empty and why is expected to carry its reason, so the block
    // that builds the swaps is skipped.
    std::optional<VaultHeader> header = VaultHeader::Create(master, stored, code, limits, &why);
    std::vector<Swap> swaps;
    std::vector<std::string> plains;
    // The settings that tell about the user's body leave the plain Calendar.ini for a
    // sealed file of their own, in the same transaction.
    const std::filesystem::path settingsFile = storage.dataDir() / kSettingsFile;
    std::string settings;
    std::error_code ec;
    // A missing Calendar.ini reads as empty settings, and so gives empty private text.
    if (std::filesystem::exists(settingsFile, ec) && !ReadWholeFile(settingsFile, settings))
        why = "cannot read " + settingsFile.string();
    if (header && why.empty()) {
        // plains runs in step with swaps: each push onto one is matched by a push onto the other,
        // and verify looks up the plain bytes by the Swap's position. With private text present,
        // swaps[0] is the sealed private file, swaps[1] the plain Calendar.ini, and the data files
        // follow from index 2.
        const std::string privateText = PrivateSettings::Extract(settings);
        swaps.push_back({kPrivateSettingsFile, SealWhole(master, kPrivateSettingsFile, privateText)});
        plains.push_back(privateText);
        // With no private text, Calendar.ini gets no swap and stays untouched on disk.
        if (!privateText.empty()) {
            std::string rest = PrivateSettings::Without(settings);
            plains.push_back(rest);
            swaps.push_back({kSettingsFile, std::move(rest), false});
        }
        for (const std::string& name : VaultFileNames(storage.dataDir())) {
            if (name == kPrivateSettingsFile) continue;
            std::string plain;
            const std::filesystem::path file = storage.dataDir() / name;
            // A missing data file is read as empty and still sealed, so each record file exists
            // sealed once the swap is done.
            if (std::filesystem::exists(file, ec) && !ReadWholeFile(file, plain)) {
                why = "cannot read " + file.string();
                break;
            }
            swaps.push_back({name, SealWhole(master, name, plain)});
            plains.push_back(std::move(plain));
        }
    }
    if (why.empty()) {
        auto verify = [&](const Swap& s, const std::string& back) {
            // The index is the distance from the vector's start. This works because SwapFiles
            // walks this same vector by reference and nothing is added to it once SwapFiles runs.
            const std::size_t i = static_cast<std::size_t>(&s - swaps.data());
            if (!s.sealed) return back == plains[i];
            const std::optional<std::string> opened = OpenWhole(master, s.name, back);
            return opened && *opened == plains[i];
        };
        why = SwapFiles(folder, swaps, verify, {}, false, &header->bytes());
    }
    // The folder is failed with the reason and the transaction is left uncommitted, so no key is
    // installed.
    if (!why.empty()) {
        folder.Fail(why);
        result.error = why;
        return result;
    }
    // The key is set only after the commit. A failed commit leaves the process without a key for a
    // folder that is still plain.
    if (!transaction.Commit()) {
        result.error = transaction.error();
        return result;
    }
    folder.SetVaultKey(std::make_shared<const SecretKey>(master), header->id());
    folder.CloseFiles();
    result.recoveryCode = code;
    return result;
}

// Needs an unlocked vault. Each listed file is read and opened with the held key, and one failure
// stops the whole change. Each plain result replaces its file under the same name, and the header
// is removed.
std::string TurnVaultOff(Storage& storage) {
    Folder& folder = storage.folder();
    WriteTransaction transaction(folder);
    if (!transaction.ok()) return transaction.error();
    if (!HasVault(storage.dataDir())) return "the data folder is not a vault";
    const std::shared_ptr<const SecretKey> key = folder.vaultKey();
    if (!key) return "the vault is locked: its password is needed";
    storage.CloseRecordFiles();
    folder.CloseFiles();

    std::string why;
    std::vector<Swap> swaps;
    std::vector<std::string> removes;
    // Every listed name must be readable, including the four record files, which VaultFileNames
    // lists whether or not they exist.
    for (const std::string& name : VaultFileNames(storage.dataDir())) {
        std::string sealed;
        const std::filesystem::path file = storage.dataDir() / name;
        if (!ReadWholeFile(file, sealed)) {
            why = "cannot read " + file.string();
            break;
        }
        std::optional<std::string> plain = OpenWhole(*key, name, sealed);
        if (!plain) {
            why = file.string() + ": damaged or altered (it fails the vault's check)";
            break;
        }
        if (name != kPrivateSettingsFile) {
            swaps.push_back({name, std::move(*plain), false});
            continue;
        }
        // The private settings go back into Calendar.ini, as a plain folder keeps them.
        removes.push_back(name);
        const std::filesystem::path settingsFile = storage.dataDir() / kSettingsFile;
        std::string settings;
        std::error_code ec;
        if (std::filesystem::exists(settingsFile, ec) && !ReadWholeFile(settingsFile, settings)) {
            why = "cannot read " + settingsFile.string();
            break;
        }
        // Empty private text leaves Calendar.ini as it is. The sealed private file is still
        // removed.
        if (!plain->empty()) swaps.push_back({kSettingsFile, PrivateSettings::Merged(settings, *plain), false});
    }
    if (why.empty())
        why = SwapFiles(folder, swaps, [](const Swap& s, const std::string& back) { return back == s.bytes; },
                        removes, true, nullptr);
    if (!why.empty()) {
        folder.Fail(why);
        return why;
    }
    if (!transaction.Commit()) return transaction.error();
    // The key is dropped only after the commit, so a failed change leaves the vault still
    // unlocked.
    folder.SetVaultKey(nullptr);
    folder.CloseFiles();
    return {};
}

// Rewraps the held master key under the new password. Only the header is rewritten, replaced
// atomically, and the sealed files are not touched.
std::string RewrapVault(Folder& folder, std::string_view newPassword) {
    const std::shared_ptr<const SecretKey> key = folder.vaultKey();
    if (!key) return "the vault is locked: its password is needed";
    std::string why;
    std::optional<VaultHeader> header = ReadHeader(folder.dir(), why);
    if (!header) return why;
    if (!header->Rewrap(*key, newPassword, &why)) return why;
    return WriteFileAtomically(folder.dir() / kVaultFile, header->bytes());
}

}  // namespace velmora

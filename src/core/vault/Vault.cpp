/*
 * Manages a data folder's vault: opening it with a password or recovery code, turning it on and
 * off, moving it to a new master key, and keeping a sealed manifest of its files with a change
 * counter. Opening reads the header under a read session and derives the key outside it. It then
 * reads the header again, checks every sealed file and the manifest, and compares the manifest's
 * counter with the one SeenVaults remembers for the folder. Changes build Swap entries with
 * matching plain bytes for SwapFiles, which keeps the old files under side names the journal
 * knows. Steps reports progress, and callers hold the WriteTransaction.
 */
#include "core/vault/Vault.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

#include "core/keys/KeyStore.h"
#include "core/settings/PrivateSettings.h"
#include "core/settings/SeenVaults.h"
#include "core/settings/Settings.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/FileIo.h"
#include "core/storage/Folder.h"
#include "core/storage/PageSeal.h"
#include "core/storage/Storage.h"
#include "core/storage/Trim.h"
#include "core/vault/VaultManifest.h"

namespace velmora {
namespace {

// Temp adds this to hidden names, so new bytes are written beside their file before the rename.
constexpr const char* kTempSuffix = ".vault-swap";

std::optional<VaultHeader> ReadHeader(const std::filesystem::path& dir, std::string& error) {
    std::string bytes;
    const std::filesystem::path file = dir / kVaultFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) && !ec) {
        error = "the data folder " + dir.string() + " holds encrypted files, but their vault's " + kVaultFile +
                " is missing; without it they cannot be opened. Put it back from where the folder came from, "
                "or from a backup (each folder in " +
                (dir / "backups").string() + " holds a copy).";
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

// Both names are hidden and sit in the same folder: "notem.db" gives ".notem.db.vault-swap" for
// new bytes and ".notem.db.vault-old" for the kept old file.
std::string Temp(const std::string& name) { return "." + name + kTempSuffix; }
std::string Side(const std::string& name) { return "." + name + ".vault-old"; }

// lstat counts a symbolic link as present even when its target is gone, unlike the stat that
// HasVault uses.
bool Exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string RolledBack(const std::filesystem::path& file, const std::string& what) {
    return file.string() + ": altered or rolled back (" + what + ")";
}

// The vault's files against its manifest: each listed file there and as the vault last
// wrote it, and none it did not write. A vault of the first header version may lack one
// (made before manifests); it gets one at its first change.
std::string CheckManifest(const std::filesystem::path& dir, const SecretKey& key, const VaultHeader& header,
                          std::uint64_t& counter) {
    const std::filesystem::path file = dir / kManifestFile;
    std::string sealed;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (header.version() == 1) return {};
        return RolledBack(file, "the vault's list of its files is missing");
    }
    if (!ReadWholeFile(file, sealed)) return "cannot read " + file.string();
    std::optional<std::string> plain = OpenWhole(key, kManifestFile, sealed);
    const std::optional<VaultManifest> manifest = plain ? VaultManifest::Decode(*plain) : std::nullopt;
    if (!manifest) return RolledBack(file, "it fails the vault's check");
    for (const VaultManifestEntry& e : manifest->files) {
        std::string id;
        // SealedFileRoot returns nothing when the file cannot be read as a sealed file, and this
        // is reported as missing.
        const std::optional<std::string> root = SealedFileRoot(key, dir / e.name, &id);
        if (!root) return RolledBack(dir / e.name, "the file is missing");
        if (*root != e.root || id != e.id)
            return RolledBack(dir / e.name, "it is not the version the vault last wrote");
    }
    // The reverse check catches extra files. For example, an album picture copied into the folder
    // is not in the manifest, so opening fails.
    for (const std::string& name : VaultFileNames(dir))
        if (!manifest->find(name) && Exists(dir / name))
            return RolledBack(dir / name, "the vault did not write this file");
    counter = manifest->counter;
    return {};
}

// The key is derived between two read sessions, one in ReadVaultHeader and one in
// OpenVaultWithKey. The second re-reads the header, so a change made meanwhile is caught.
template <class UnlockFn>
std::string Unlock(Folder& folder, UnlockFn&& unlock) {
    std::string error;
    std::optional<VaultHeader> header = ReadVaultHeader(folder, &error);
    if (!header) return error;
    std::optional<SecretKey> key = unlock(*header, &error);
    if (!key) return error;
    return OpenVaultWithKey(folder, *header, *key);
}

// One step of the change from one form of the files to the other: for every name, the
// new bytes, written beside the file, read back and checked, then renamed over it
// inside the folder's transaction.
struct Swap {
    std::string name;
    std::string bytes;
    bool sealed = true;
};

// The progress of one change: the key derived, each file read and sealed (or opened),
// each written and read back. The total is known from the folder's files at the start.
class Steps {
public:
    // tell runs at once, so the caller sees 0 of total before any work starts.
    Steps(const VaultProgress& progress, int files) : progress_(progress), total_(1 + 2 * files) { tell(); }
    void step() {
        ++done_;
        tell();
    }
    void finish() {
        done_ = total_;
        tell();
    }

private:
    void tell() {
        if (progress_) progress_(std::min(done_, total_), total_);
    }
    // Held by reference: the caller's VaultProgress must outlive Steps. Every use here keeps both
    // in one stack frame.
    const VaultProgress& progress_;
    int done_ = 0;
    int total_;
};

// The swap itself. The old files are kept by a hard link (removed ones by a rename) under
// a side name the journal knows, never by copying their bytes into the journal: turning
// the vault on leaves no plain copy there. moveAside: folders of backups/ that go with
// the change (plain backups when the vault is turned on).
std::string SwapFiles(Folder& folder, const std::vector<Swap>& swaps,
                      const std::function<bool(const Swap&, const std::string&)>& verify,
                      const std::vector<std::string>& removes, bool removeHeader, const std::string* newHeader,
                      const std::vector<std::string>& moveAside, Steps& steps) {
    // Adds to the plain swap: existing files are linked to side names, removed files and backups
    // are renamed aside, and each step reports progress. Recording and flushing the temp names
    // comes before any write. Recording the real names comes before any rename.
    const std::filesystem::path& dir = folder.dir();
    Journal& journal = folder.journal();
    // A rollback removes the new files and puts back the old ones and the header as they were.
    for (const Swap& s : swaps)
        if (!journal.ProtectWhole(Temp(s.name))) return journal.error();
    // The header's temp name is recorded even when no new header follows.
    if (!journal.ProtectWhole(Temp(kVaultFile))) return journal.error();
    if (!journal.Flush()) return journal.error();
    for (const Swap& s : swaps) {
        const std::filesystem::path file = dir / Temp(s.name);
        if (std::string why = WriteSyncedFile(file, s.bytes, false); !why.empty()) return why;
        std::string back;
        if (!ReadWholeFile(file, back)) return "cannot read " + file.string() + " back";
        if (!verify(s, back)) return file.string() + ": what was written does not read back the same";
        // One step per file written and verified.
        steps.step();
    }
    // Whether each file existed is recorded before anything moves, because the rename loop needs
    // it and renames change what exists.
    std::vector<bool> existed;
    for (const Swap& s : swaps) {
        existed.push_back(Exists(dir / s.name));
        // An existing file is kept under its side name, which the journal records without copying
        // its bytes. A file new to the folder is recorded whole, so a rollback can remove it.
        if (!(existed.back() ? journal.Keep(s.name, Side(s.name)) : journal.ProtectWhole(s.name)))
            return journal.error();
    }
    for (const std::string& name : removes)
        if (!journal.Keep(name, Side(name))) return journal.error();
    // Backup folders move to hidden ".kept-" names inside backups/, which PlainBackups skips.
    for (const std::string& name : moveAside)
        if (!journal.Keep("backups/" + name, "backups/.kept-" + name)) return journal.error();
    // Flush before the first rename: every side name and the header are in the journal by then.
    if (!journal.ProtectWhole(kVaultFile) || !journal.Flush()) return journal.error();
    for (std::size_t i = 0; i < swaps.size(); ++i) {
        const std::filesystem::path file = dir / swaps[i].name, side = dir / Side(swaps[i].name);
        if (existed[i]) {
            (void)::unlink(side.c_str());  // a leftover of a stopped change
            // The hard link gives the old bytes a second name, so the rename over the file leaves
            // them under the side name.
            if (Io().link(file.c_str(), side.c_str()) != 0) return IoFailure(side, errno);
        }
        if (Io().rename((dir / Temp(swaps[i].name)).c_str(), file.c_str()) != 0) return IoFailure(file, errno);
    }
    for (const std::string& name : removes)
        if (Io().rename((dir / name).c_str(), (dir / Side(name)).c_str()) != 0) return IoFailure(dir / name, errno);
    for (const std::string& name : moveAside) {
        const std::filesystem::path from = dir / "backups" / name;
        if (Io().rename(from.c_str(), (dir / "backups" / (".kept-" + name)).c_str()) != 0)
            return IoFailure(from, errno);
    }
    // The backups/ folder is synced on its own, since its renames are in another directory than
    // the data folder.
    if (!moveAside.empty() && !SyncFolder(dir / "backups")) return IoFailure(dir / "backups", errno);
    if (newHeader) {
        const std::filesystem::path file = dir / Temp(kVaultFile);
        if (std::string why = WriteSyncedFile(file, *newHeader, false); !why.empty()) return why;
        if (Io().rename(file.c_str(), (dir / kVaultFile).c_str()) != 0) return IoFailure(dir / kVaultFile, errno);
    }
    // Only turning off removes the header, after which HasVault reports the folder as plain.
    if (removeHeader && Io().unlink((dir / kVaultFile).c_str()) != 0) return IoFailure(dir / kVaultFile, errno);
    if (!SyncFolder(dir)) return IoFailure(dir, errno);
    return {};
}

// The backups that hold the folder's data unsealed: those without a vault header.
std::vector<std::string> PlainBackups(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir / "backups", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        const std::string name = it->path().filename().string();
        // Hidden names are skipped, so folders already moved to ".kept-" names are not picked
        // again.
        if (!name.starts_with(".") && it->is_directory(typeEc) && !Exists(it->path() / kVaultFile))
            names.push_back(name);
    }
    return names;
}

}  // namespace

bool LooksLikeVault(const std::filesystem::path& dir) {
    // A vault whose header went missing (a partial copy, a sync tool) is still a vault:
    // taken for plain, it would look empty, and a write would ruin its sealed files.
    if (HasVault(dir)) return true;
    // Any sealed data file will do: the downgrade puts plain files back in place of some.
    for (const std::string& name : VaultFileNames(dir))
        if (LooksSealed(dir / name)) return true;
    return false;
}

bool FolderIsVault(Folder& folder) {
    // A folder that cannot be read now is judged by its files; the read that follows says why.
    ReadSession session(folder);
    return LooksLikeVault(folder.dir());
}

std::string VaultIdOf(const std::filesystem::path& dir) {
    std::string bytes;
    if (!HasVault(dir) || !ReadWholeFile(dir / kVaultFile, bytes)) return {};
    const std::optional<VaultHeader> header = VaultHeader::Parse(bytes);
    return header ? header->id() : std::string();
}

// Needs unlock when no key is held, or when the header on disk carries another id than the one
// stored with the key.
bool VaultNeedsUnlock(Folder& folder) {
    ReadSession session(folder);
    if (!LooksLikeVault(folder.dir())) return false;
    return !folder.vaultKey() || VaultIdOf(folder.dir()) != folder.vaultId();
}

// error must point somewhere, since each failure writes through it. The read session ends on
// return, before the caller derives the key.
std::optional<VaultHeader> ReadVaultHeader(Folder& folder, std::string* error) {
    if (!SodiumReady()) {
        *error = "the system offers no random source for the vault";
        return std::nullopt;
    }
    // A change a stopped process left half done is undone before the header is read.
    ReadSession session(folder);
    if (!session.ok()) {
        *error = folder.error();
        return std::nullopt;
    }
    if (!LooksLikeVault(folder.dir())) {
        *error = "the data folder " + folder.dir().string() + " is not a vault";
        return std::nullopt;
    }
    return ReadHeader(folder.dir(), *error);
}

// Run under a new read session after the key was derived. It re-reads the header, checks every
// file and the manifest, warns on a lower counter than SeenVaults remembers, then installs the key
// with the Folder's hooks.
std::string OpenVaultWithKey(Folder& folder, const VaultHeader& header, const SecretKey& key) {
    ReadSession session(folder);
    if (!session.ok()) return folder.error();
    // The header may have changed while the key was derived (another program made the
    // folder another vault): the key is then of no use, and the password is asked again.
    std::string error;
    const std::optional<VaultHeader> now = ReadHeader(folder.dir(), error);
    if (!now) return error;
    // Bytes are compared exactly: any change to the header, even one keeping the same id, makes
    // the caller ask for the password again.
    if (now->bytes() != header.bytes()) return kVaultChangedMeanwhile;
    // Every page is checked once here, so that a changed byte is reported at once and
    // never passes for data (a page a later read would not reach included).
    for (const std::string& name : VaultFileNames(folder.dir()))
        if (std::string why = VerifySealedFile(key, (folder.dir() / name).string(), name); !why.empty()) return why;
    // Stays 0 for a version 1 vault without a manifest, and 0 turns off both the warning and the
    // remembering below.
    std::uint64_t counter = 0;
    if (std::string why = CheckManifest(folder.dir(), key, header, counter); !why.empty()) return why;
    // The whole folder put back consistently passes every check inside it: only the counter
    // this user's programs saw before tells.
    folder.SetVaultWarning({});
    const std::optional<std::uint64_t> seen = SeenVaults::Counter(folder.dir());
    // For example, a remembered 7 and a manifest counter of 5 warn that the vault was changed 2
    // more times. Equal counters give no warning.
    if (seen && counter > 0 && counter < *seen)
        folder.SetVaultWarning("the data folder " + folder.dir().string() +
                               " went back to an earlier state (its vault was changed " +
                               std::to_string(*seen - counter) +
                               " time(s) more when last opened here): altered or rolled back, or an older copy was put "
                               "back by hand; recent changes are missing");
    // Stored only when higher, so opening a rolled-back copy never lowers the remembered counter.
    if (counter > 0 && (!seen || counter > *seen)) SeenVaults::Remember(folder.dir(), counter);
    // The hooks let the Folder call back VaultIdOf, UpdateVaultManifest and RememberVaultCounter.
    folder.SetVaultKey(std::make_shared<const SecretKey>(key), header.id(), FolderVaultHooks());
    folder.CloseFiles();
    return {};
}

std::string UnlockVault(Folder& folder, std::string_view password) {
    return Unlock(folder,
                  [&](const VaultHeader& h, std::string* error) { return h.UnlockWithPassword(password, error); });
}

std::string UnlockVaultWithRecoveryCode(Folder& folder, std::string_view code) {
    return Unlock(folder,
                  [&](const VaultHeader& h, std::string* error) { return h.UnlockWithRecoveryCode(code, error); });
}

// Also needs a new password that differs from the stored one once trimmed. The master key is
// wrapped under the new password, and the plain backups are moved aside in the same swap. The
// password records are then written sealed, before the commit.
VaultOnResult TurnVaultOn(Storage& storage, std::string_view password, std::string_view newPassword, KdfLimits limits,
                          const VaultProgress& progress) {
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
    // The given password is compared untrimmed with the stored one, while newPassword is trimmed
    // first.
    if (password != stored) {
        result.error = "wrong password";
        return result;
    }
    const std::string fresh(TrimBlanks(newPassword));
    if (fresh.empty() || fresh == stored) {
        result.error =
            "the vault needs a new password: the present one stays readable in every copy of the "
            "folder made before";
        return result;
    }
    if (std::string why = PasswordProblem(fresh); !why.empty()) {
        result.error = why;
        return result;
    }
    storage.CloseRecordFiles();
    folder.CloseFiles();

    // The plain settings file, the private settings and every data file.
    Steps steps(progress, static_cast<int>(VaultFileNames(storage.dataDir()).size()) + 1);
    const SecretKey master = SecretKey::Random();
    const std::string code = NewRecoveryCode();
    std::string why;
    std::optional<VaultHeader> header = VaultHeader::Create(master, fresh, code, limits, &why);
    // One step for key derivation, counted whether or not Create succeeded.
    steps.step();
    std::vector<Swap> swaps;
    std::vector<std::string> plains;
    // The settings that tell about the user's body leave the plain Calendar.ini for a
    // sealed file of their own, in the same transaction.
    const std::filesystem::path settingsFile = storage.dataDir() / kSettingsFile;
    std::string settings;
    std::error_code ec;
    if (std::filesystem::exists(settingsFile, ec) && !ReadWholeFile(settingsFile, settings))
        why = "cannot read " + settingsFile.string();
    if (header && why.empty()) {
        const std::string privateText = PrivateSettings::Extract(settings);
        swaps.push_back({kPrivateSettingsFile, SealWhole(master, kPrivateSettingsFile, privateText)});
        plains.push_back(privateText);
        if (!privateText.empty()) {
            std::string rest = PrivateSettings::Without(settings);
            plains.push_back(rest);
            swaps.push_back({kSettingsFile, std::move(rest), false});
        }
        for (const std::string& name : VaultFileNames(storage.dataDir())) {
            if (name == kPrivateSettingsFile) continue;
            std::string plain;
            const std::filesystem::path file = storage.dataDir() / name;
            if (std::filesystem::exists(file, ec) && !ReadWholeFile(file, plain)) {
                why = "cannot read " + file.string();
                break;
            }
            swaps.push_back({name, SealWhole(master, name, plain)});
            plains.push_back(std::move(plain));
            steps.step();
        }
    }
    // Listed before the swap, so the same names are moved aside and counted in
    // plainBackupsRemoved.
    const std::vector<std::string> plainBackups = PlainBackups(storage.dataDir());
    if (why.empty()) {
        auto verify = [&](const Swap& s, const std::string& back) {
            const std::size_t i = static_cast<std::size_t>(&s - swaps.data());
            if (!s.sealed) return back == plains[i];
            const std::optional<std::string> opened = OpenWhole(master, s.name, back);
            return opened && *opened == plains[i];
        };
        // A manifest left from an earlier vault of the folder is no list of this one's files.
        std::vector<std::string> stale;
        // A manifest left on disk goes through removes, so it is renamed to its side name rather
        // than listed as this vault's.
        if (Exists(storage.dataDir() / kManifestFile)) stale.push_back(kManifestFile);
        why = SwapFiles(folder, swaps, verify, stale, false, &header->bytes(), plainBackups, steps);
    }
    // The plain copies are wiped from memory whether or not the swap worked.
    for (std::string& p : plains) sodium_memzero(p.data(), p.size());
    // The format's password records take the new password, written sealed.
    if (why.empty()) {
        // The key is set before the commit, so the record files opened next are read and written
        // sealed.
        folder.SetVaultKey(std::make_shared<const SecretKey>(master), header->id(), FolderVaultHooks());
        folder.CloseFiles();
        const ChangeResult records = StorePasswordRecords(storage, stored, fresh);
        if (records.status != ChangeStatus::Changed) why = records.reason;
        // Record files are closed again, so nothing stays open on files the commit or a rollback
        // may change.
        storage.CloseRecordFiles();
    }
    // The key is dropped on failure, so the process holds no key while the folder goes back to
    // plain.
    if (!why.empty()) {
        folder.Fail(why);
        folder.SetVaultKey(nullptr);
        folder.CloseFiles();
        result.error = why;
        return result;
    }
    if (!transaction.Commit()) {
        folder.SetVaultKey(nullptr);
        folder.CloseFiles();
        result.error = transaction.error();
        return result;
    }
    steps.finish();
    result.recoveryCode = code;
    result.plainBackupsRemoved = static_cast<int>(plainBackups.size());
    return result;
}

std::string TurnVaultOff(Storage& storage, const VaultProgress& progress) {
    Folder& folder = storage.folder();
    WriteTransaction transaction(folder);
    if (!transaction.ok()) return transaction.error();
    if (!HasVault(storage.dataDir())) return "the data folder is not a vault";
    const std::shared_ptr<const SecretKey> key = folder.vaultKey();
    if (!key) return "the vault is locked: its password is needed";
    storage.CloseRecordFiles();
    folder.CloseFiles();

    const std::vector<std::string> names = VaultFileNames(storage.dataDir());
    // With n names, total is 1 + 2n. The step just below stands for the key, which needs no
    // derivation here.
    Steps steps(progress, static_cast<int>(names.size()));
    steps.step();  // the key is at hand already
    std::string why;
    std::vector<Swap> swaps;
    std::vector<std::string> removes;
    for (const std::string& name : names) {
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
        steps.step();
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
        if (!plain->empty()) swaps.push_back({kSettingsFile, PrivateSettings::Merged(settings, *plain), false});
    }
    // The manifest is removed with the private settings, so no list of sealed files is left in a
    // plain folder.
    if (why.empty() && Exists(storage.dataDir() / kManifestFile)) removes.push_back(kManifestFile);
    if (why.empty())
        why = SwapFiles(
            folder, swaps, [](const Swap& s, const std::string& back) { return back == s.bytes; }, removes, true,
            nullptr, {}, steps);
    if (!why.empty()) {
        folder.Fail(why);
        return why;
    }
    if (!transaction.Commit()) return transaction.error();
    folder.SetVaultKey(nullptr);
    folder.CloseFiles();
    SeenVaults::Forget(storage.dataDir());  // plain by the user's choice: no downgrade
    steps.finish();
    return {};
}

// Opens no transaction itself, so the caller's transaction covers it. It reseals every vault file
// and the manifest under a new master key with the old header's KDF limits. When it fails the held
// key is unchanged. When it succeeds the new key is set before any commit, so the caller must put
// the old key back if the commit fails.
RekeyResult RekeyVault(Storage& storage, std::string_view password, bool newCode, const VaultProgress& progress) {
    RekeyResult result;
    Folder& folder = storage.folder();
    const std::shared_ptr<const SecretKey> key = folder.vaultKey();
    if (!key) {
        result.error = "the vault is locked: its password is needed";
        return result;
    }
    std::optional<VaultHeader> header = ReadHeader(folder.dir(), result.error);
    if (!header) return result;
    storage.CloseRecordFiles();
    folder.CloseFiles();
    // Every data file and the manifest.
    Steps steps(progress, static_cast<int>(VaultFileNames(folder.dir()).size()) + 1);
    const SecretKey master = SecretKey::Random();
    const KdfLimits limits = header->passwordLimits();
    std::optional<VaultHeader> fresh;
    if (!newCode) fresh = VaultHeader::CreateKeepingCode(master, password, *header, limits, &result.error);
    // When keeping the code returns nothing with an empty error, a fresh code is made and
    // returned. With newCode true this is the only path.
    if (!fresh && result.error.empty()) {
        result.recoveryCode = NewRecoveryCode();
        fresh = VaultHeader::Create(master, password, result.recoveryCode, limits, &result.error);
    }
    if (!fresh) return result;
    steps.step();
    std::vector<Swap> swaps;
    std::vector<std::string> plains;
    for (const std::string& name : VaultFileNames(folder.dir())) {
        std::string sealed;
        const std::filesystem::path file = folder.dir() / name;
        if (!ReadWholeFile(file, sealed)) {
            result.error = "cannot read " + file.string();
            break;
        }
        std::optional<std::string> plain = OpenWhole(*key, name, sealed);
        if (!plain) {
            result.error = file.string() + ": damaged or altered (it fails the vault's check)";
            break;
        }
        // Each swap is sealed, so verify always opens the read-back bytes with the new key.
        swaps.push_back({name, SealWhole(master, name, *plain)});
        plains.push_back(std::move(*plain));
        steps.step();
    }
    // The manifest goes over to the new key, so that the counter goes on.
    if (result.error.empty() && Exists(folder.dir() / kManifestFile)) {
        std::string sealed;
        std::optional<std::string> plain;
        if (ReadWholeFile(folder.dir() / kManifestFile, sealed)) plain = OpenWhole(*key, kManifestFile, sealed);
        if (!plain) {
            // A manifest that cannot be read or opened stops the rekey.
            result.error = RolledBack(folder.dir() / kManifestFile, "it fails the vault's check");
        } else {
            swaps.push_back({kManifestFile, SealWhole(master, kManifestFile, *plain)});
            plains.push_back(std::move(*plain));
        }
    }
    if (result.error.empty()) {
        auto verify = [&](const Swap& s, const std::string& back) {
            const std::size_t i = static_cast<std::size_t>(&s - swaps.data());
            const std::optional<std::string> opened = OpenWhole(master, s.name, back);
            return opened && *opened == plains[i];
        };
        result.error = SwapFiles(folder, swaps, verify, {}, false, &fresh->bytes(), {}, steps);
    }
    for (std::string& p : plains) sodium_memzero(p.data(), p.size());
    if (!result.error.empty()) {
        // Cleared so that a failed rekey returns no code.
        result.recoveryCode.clear();
        return result;
    }
    folder.SetVaultKey(std::make_shared<const SecretKey>(master), fresh->id(), FolderVaultHooks());
    folder.CloseFiles();
    steps.finish();
    return result;
}

// Writes a new manifest whose counter is the old one plus 1, or 1 when none exists: 4 becomes 5.
// Entries for unchanged files are copied; changed or new files get a fresh root and id. Files no
// longer present drop out. counter is set only after the folder sync.
std::string UpdateVaultManifest(Folder& folder, const std::vector<std::string>& changed, std::uint64_t* counter) {
    const std::shared_ptr<const SecretKey> key = folder.vaultKey();
    if (!key) return "the vault is locked: its password is needed";
    const std::filesystem::path& dir = folder.dir();
    std::optional<VaultManifest> old;
    if (Exists(dir / kManifestFile)) {
        std::string sealed;
        std::optional<std::string> plain;
        if (ReadWholeFile(dir / kManifestFile, sealed)) plain = OpenWhole(*key, kManifestFile, sealed);
        if (plain) old = VaultManifest::Decode(*plain);
        // Never made anew over one that fails: that would bless whatever was put back.
        if (!old) return RolledBack(dir / kManifestFile, "it fails the vault's check");
    }
    VaultManifest manifest;
    manifest.counter = old ? old->counter + 1 : 1;
    for (const std::string& name : VaultFileNames(dir)) {
        // Missing files are left out, so a record file never written is not listed, and
        // CheckManifest does not ask for it.
        if (!Exists(dir / name)) continue;
        const VaultManifestEntry* was = old ? old->find(name) : nullptr;
        if (was && std::find(changed.begin(), changed.end(), name) == changed.end()) {
            manifest.files.push_back(*was);
            continue;
        }
        VaultManifestEntry entry;
        entry.name = name;
        const std::optional<std::string> root = SealedFileRoot(*key, dir / name, &entry.id);
        // A file whose root cannot be taken stops the update before anything is written.
        if (!root) return IoFailure(dir / name, errno);
        entry.root = *root;
        manifest.files.push_back(std::move(entry));
    }
    Journal& journal = folder.journal();
    // Both the temp and the real manifest are recorded and flushed before the write, so a rollback
    // restores the old list.
    if (!journal.ProtectWhole(Temp(kManifestFile)) || !journal.ProtectWhole(kManifestFile) || !journal.Flush())
        return journal.error();
    const std::filesystem::path temp = dir / Temp(kManifestFile);
    if (std::string why = WriteSyncedFile(temp, SealWhole(*key, kManifestFile, manifest.Encode()), false); !why.empty())
        return why;
    if (Io().rename(temp.c_str(), (dir / kManifestFile).c_str()) != 0) return IoFailure(dir / kManifestFile, errno);
    if (!SyncFolder(dir)) return IoFailure(dir, errno);
    *counter = manifest.counter;
    return {};
}

void RememberVaultCounter(const std::filesystem::path& dir, std::uint64_t counter) {
    SeenVaults::Remember(dir, counter);
}

// One static object: the pointer stays valid for the program's whole run and is shared by every
// Folder.
const Folder::VaultHooks* FolderVaultHooks() {
    static const Folder::VaultHooks hooks{&VaultIdOf, &UpdateVaultManifest, &RememberVaultCounter};
    return &hooks;
}

void ForgetVaultCounter(const std::filesystem::path& dir) { SeenVaults::Forget(dir); }

// Empty when the folder is a vault or no counter is remembered for it. TurnVaultOff forgets the
// counter, so this message comes only when the folder turned plain some other way.
std::string DowngradeProblem(Folder& folder) {
    if (FolderIsVault(folder) || !SeenVaults::Counter(folder.dir())) return {};
    return "the data folder " + folder.dir().string() +
           " was a vault when it was last opened here and holds plain files now: altered or rolled back (a "
           "vault is turned off only with the program). Put the vault back from a backup, or, if the plain "
           "files are wanted, remove the folder's line from " +
           SeenVaults::File().string();
}

// Checks the trimmed password against the stored one, then rekeys with newCode true, so a new
// recovery code is always made. If the commit fails, the old key and id are put back and the
// result carries the error with an empty code.
RekeyResult NewVaultRecoveryCode(Storage& storage, std::string_view password, const VaultProgress& progress) {
    RekeyResult result;
    Folder& folder = storage.folder();
    WriteTransaction transaction(folder);
    if (!transaction.ok()) {
        result.error = transaction.error();
        return result;
    }
    if (!HasVault(folder.dir())) {
        result.error = "the data folder is not a vault";
        return result;
    }
    if (std::string(TrimBlanks(password)) != StoredPassword(storage)) {
        result.error = "wrong password";
        return result;
    }
    const std::shared_ptr<const SecretKey> oldKey = folder.vaultKey();
    const std::string oldId = folder.vaultId();
    result = RekeyVault(storage, TrimBlanks(password), true, progress);
    if (!result.error.empty()) {
        folder.Fail(result.error);
        return result;
    }
    if (!transaction.Commit()) {
        folder.SetVaultKey(oldKey, oldId, FolderVaultHooks());
        folder.CloseFiles();
        // Assigning the pair sets the error and clears the recovery code, since the new one opens
        // nothing that was kept.
        result = {transaction.error(), {}};
    }
    return result;
}

}  // namespace velmora

/*
 * Keeps the body-related settings in Calendar.ini, or in the sealed private.ini beside it when the
 * folder holds a vault. ReadPrivate picks the file by HasVault on the settings folder and returns
 * its text. Update reads, edits and writes that text under the folder's write transaction.
 * Extract, Without and Merged move the Pauses section and the Insight AlertShown key between a
 * full settings text and a private text.
 */
#include "core/settings/PrivateSettings.h"

#include <optional>

#include "core/settings/IniFile.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/Folder.h"
#include "core/storage/SealedFolder.h"

namespace velmora {
namespace {

constexpr const char* kPauses = "Pauses";
constexpr const char* kInsight = "Insight";
constexpr const char* kAlertShown = "AlertShown";

// A bare file name is taken to live in the current folder.
std::filesystem::path DirOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// file is set to the file actually chosen, so Update writes back to the one it read. In a plain
// folder a missing Calendar.ini reads as empty text.
bool ReadPrivate(const std::filesystem::path& settingsFile, std::filesystem::path& file, std::string& text,
                 std::string& error) {
    const std::filesystem::path dir = DirOf(settingsFile);
    if (HasVault(dir)) {
        file = dir / kPrivateSettingsFile;
        return ReadDataFile(file, text, error);
    }
    file = settingsFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        text.clear();
        return true;
    }
    if (ReadWholeFile(file, text)) return true;
    error = "cannot read " + file.string();
    return false;
}

}  // namespace

PrivateSettings::PrivateSettings(std::filesystem::path settingsFile) : settingsFile_(std::move(settingsFile)) {}

bool PrivateSettings::Read(std::string& text, std::string& error) const {
    std::filesystem::path file;
    return ReadPrivate(settingsFile_, file, text, error);
}

std::string PrivateSettings::Update(const std::function<std::string(const std::string&)>& edit) const {
    std::filesystem::path file;
    std::string text, error;
    // Nothing to change: nothing to write (a read-only folder keeps its settings quietly).
    if (ReadPrivate(settingsFile_, file, text, error) && edit(text) == text) return {};
    // Where they live is decided under the lock, so that a vault turned on meanwhile by
    // another process never receives them in plain.
    std::shared_ptr<Folder> folder = Folder::Find(DirOf(settingsFile_));
    // The transaction is taken only when Folder::Find returns a folder; otherwise the read, edit
    // and write below run without it.
    std::optional<WriteTransaction> transaction;
    if (folder) {
        transaction.emplace(*folder);
        if (!transaction->ok()) return "cannot write " + settingsFile_.string() + ": " + transaction->error();
    }
    error.clear();
    // Read again under the lock: the first read may be stale, and a vault turned on since then
    // changes which file is chosen.
    if (!ReadPrivate(settingsFile_, file, text, error)) return error;
    const std::string changed = edit(text);
    // Only a real change is written; error takes the write's reason, which is empty on success.
    if (changed != text) error = WriteFileAtomically(file, changed);
    if (!error.empty()) return error;
    // The commit comes only after the file is replaced; a failed commit reports the transaction's
    // error.
    if (transaction && !transaction->Commit()) return "cannot write " + file.string() + ": " + transaction->error();
    return {};
}

// Builds a new text from empty: [Pauses] only when it has keys, AlertShown only when it is
// non-empty. A text with neither gives "".
std::string PrivateSettings::Extract(const std::string& settingsText) {
    std::string text;
    const auto pauses = IniSectionOf(settingsText, kPauses);
    if (!pauses.empty()) text = IniWithSection(text, kPauses, pauses);
    const std::string shown = IniValueOf(settingsText, kInsight, kAlertShown, "");
    if (!shown.empty()) text = IniWithValue(text, kInsight, kAlertShown, shown);
    return text;
}

// Removes the whole Pauses section, then only the AlertShown key of Insight; the rest of Insight
// stays.
std::string PrivateSettings::Without(const std::string& settingsText) {
    return IniWithoutKey(IniWithoutSection(settingsText, kPauses), kInsight, kAlertShown);
}

// Starting from Without drops the copies held in the settings text. A private text with neither
// entry therefore gives exactly Without(settingsText).
std::string PrivateSettings::Merged(const std::string& settingsText, const std::string& privateText) {
    std::string text = Without(settingsText);
    const auto pauses = IniSectionOf(privateText, kPauses);
    if (!pauses.empty()) text = IniWithSection(text, kPauses, pauses);
    const std::string shown = IniValueOf(privateText, kInsight, kAlertShown, "");
    if (!shown.empty()) text = IniWithValue(text, kInsight, kAlertShown, shown);
    return text;
}

}  // namespace velmora

#include "CliContext.h"

#include <iostream>

#include "core/shell/DataFolder.h"
#include "core/storage/CodePage.h"
#include "core/storage/KeyStore.h"

namespace velmora::cli {

Storage& CliContext::storage() {
    if (!storage_) {
        std::optional<std::filesystem::path> given;
        if (!dataDirOption.empty()) given = dataDirOption;
        auto dir = ResolveDataFolder(given, executableDir);
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) throw CliError("cannot use data folder " + dir.string());
        storage_ = std::make_unique<Storage>(dir);
        InstallAutomaticBackups(*this, *storage_);
    }
    if (!passwordChecked_) {
        const std::string typed = ToCodePage(passwordOption);
        const std::string stored = StoredPassword(*storage_);
        if (!stored.empty() && typed != stored) throw CliError("wrong password");
        passwordChecked_ = true;
    }
    return *storage_;
}

const std::string& CliContext::dataKey() {
    if (!dataKey_) {
        Storage& s = storage();
        KeySetupResult r = KeySetup(s, StoredPassword(s));
        if (r.writeFailed) throw WriteError(s, "diarym.db");
        if (!r.numeric) throw CliError("the data key in " + (s.dataDir() / "diarym.db").string() + " cannot be read");
        dataKey_ = r.dataKey;
    }
    return *dataKey_;
}

Date CliContext::today() {
    if (todayOption.empty()) return SystemNow().date;
    return ParseDateArg(todayOption);
}

DateTime CliContext::now() {
    DateTime t = SystemNow();
    if (!todayOption.empty()) t.date = ParseDateArg(todayOption);
    return t;
}

Settings CliContext::settings() { return Settings::Load(storage().file(kSettingsFile)); }

CliError WriteError(Storage& storage, const std::string& fileName) {
    const std::string why = storage.lastError();
    if (why.empty()) return CliError("cannot write " + storage.file(fileName).string());
    // A reason that names its file already says what could not be written.
    if (why.rfind(storage.dataDir().string(), 0) == 0) return CliError("cannot write " + why);
    return CliError(why);
}

void PrintJson(const nlohmann::json& value) { std::cout << value.dump() << '\n'; }

std::string ToCodePage(const std::string& utf8) {
    std::string bad;
    auto bytes = Utf8ToCp1252(utf8, &bad);
    if (!bytes) throw CliError("the text holds characters that cannot be stored: " + bad);
    return *bytes;
}

std::string FromCodePage(const std::string& bytes) { return Cp1252ToUtf8(bytes); }

Date ParseDateArg(const std::string& text) {
    Date d;
    if (!ParseIsoDate(text, d)) throw CLI::ValidationError("date", "expected a date YYYY-MM-DD, got '" + text + "'");
    return d;
}

std::string IsoDate(const Date& date) { return FormatIsoDate(date); }

}  // namespace velmora::cli

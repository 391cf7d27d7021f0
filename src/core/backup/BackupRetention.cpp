/*
 * Decides which backup folders to delete. Load reads the Daily and Weekly counts from the ini
 * file, keeping a default for any missing or out-of-range value. BackupsToRemove goes through the
 * ids newest first: it keeps every backup of the newest Daily distinct days, then the newest
 * backup of each of up to Weekly earlier weeks, and lets the rest go. Ids that do not start with a
 * valid date are neither kept nor removed. PruneBackups applies the rule to the folder's listed
 * backups, spares keepId and keeps deleting after a failure.
 */
#include "core/backup/BackupRetention.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "core/backup/BackupFiles.h"
#include "core/backup/Backups.h"
#include "core/settings/IniFile.h"
#include "core/storage/DayNumber.h"

namespace velmora {
namespace {

int Setting(const std::filesystem::path& ini, const char* key, int def, int low, int high) {
    const std::string text = ReadIni(ini, kBackupSection, key, "");
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An out-of-range value falls back to the default instead of being clamped: Daily=0 gives 7.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return def;
    return value;
}

// The day of an id, or -1 when the id is not named by a time.
long DayOf(const std::string& id) {
    int y = 0, m = 0, d = 0;
    // Only the first 8 characters are read as a date, so a "-n" suffix after the time is allowed.
    if (id.size() < 15 || id[8] != '-') return -1;
    auto num = [&](int from, int len, int& out) {
        auto [end, ec] = std::from_chars(id.data() + from, id.data() + from + len, out);
        return ec == std::errc() && end == id.data() + from + len;
    };
    if (!num(0, 4, y) || !num(4, 2, m) || !num(6, 2, d)) return -1;
    const Date date{y, m, d};
    if (!date.valid()) return -1;
    return DateToDayNumber(date);
}

// Weeks start on Monday (day 0, 1 January 1959, was a Thursday).
long WeekOf(long day) {
    const long shifted = day + 3;
    // This is floor division for negative days too. Example: day 0 (Thursday) is week 0, day 4
    // (Monday 5 January 1959) is week 1, and day -4 (Sunday) is week -1.
    return shifted >= 0 ? shifted / 7 : -((-shifted + 6) / 7);
}

}  // namespace

BackupRetention BackupRetention::Load(const std::filesystem::path& iniFile) {
    BackupRetention r;
    // The minimum of 1 means the newest day's backups are always kept.
    r.daily = Setting(iniFile, "Daily", r.daily, 1, 366);
    r.weekly = Setting(iniFile, "Weekly", r.weekly, 0, 520);
    return r;
}

std::vector<std::string> BackupsToRemove(const std::vector<std::string>& ids, const BackupRetention& keep) {
    std::vector<std::string> sorted = ids;
    // Ids sort as their times do, so descending string order puts the newest first.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());  // newest first
    std::set<long> days, weeks;
    long oldestDaily = 0;
    std::vector<std::string> remove;
    for (const std::string& id : sorted) {
        const long day = DayOf(id);
        if (day < 0) continue;  // not made by this program: left alone
        // A day already kept keeps all its backups. Example with daily 2 and days 10, 10, 9, 8:
        // the first three are kept, and day 8 goes to the weekly test.
        if (days.count(day) || static_cast<int>(days.size()) < keep.daily) {
            days.insert(day);
            // Because the walk goes newest first, this ends up as the oldest day kept as daily.
            oldestDaily = day;
            continue;
        }
        // Weekly ones reach back beyond the daily ones: the newest of each older week.
        const long week = WeekOf(day);
        if (day < oldestDaily && !weeks.count(week) && static_cast<int>(weeks.size()) < keep.weekly &&
            week != WeekOf(oldestDaily)) {
            weeks.insert(week);
            continue;
        }
        remove.push_back(id);
    }
    return remove;
}

bool PruneBackups(const std::filesystem::path& dataDir, const BackupRetention& keep, const std::string& keepId,
                  std::string* error) {
    std::vector<std::string> ids;
    for (const BackupInfo& b : ListBackups(dataDir)) ids.push_back(b.id);
    bool ok = true;
    for (const std::string& id : BackupsToRemove(ids, keep)) {
        // keepId survives even when the rule lets it go.
        if (id == keepId) continue;
        std::error_code ec;
        std::filesystem::remove_all(dataDir / kBackupsFolder / id, ec);
        if (ec) {
            // Only the first failure is written to error; the remaining removals are still tried.
            if (error && ok) *error = (dataDir / kBackupsFolder / id).string() + ": " + ec.message();
            ok = false;
        }
    }
    return ok;
}

}  // namespace velmora

/*
 * Writes and reads a backup's manifest text: a fixed first line, a time line, a reason line, one
 * "file size crc name" line per file, and an "end count" line. FormatManifest produces this
 * layout, and ParseManifest rebuilds a BackupManifest from it. ParseManifest refuses the whole
 * text on any unknown line word, bad number, refused or repeated name, wrong count, missing time
 * or end, or text after the end line. Names go through the same IsBackedUpName rule that picks the
 * files to copy.
 */
#include "core/backup/BackupManifest.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "core/backup/BackupFiles.h"

namespace velmora {
namespace {

constexpr std::string_view kMagic = "velmora-backup 1";

template <class T>
bool Number(std::string_view text, T& out, int base = 10) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    // The whole text must be the number: from_chars takes no leading blanks or '+', and a signed
    // type still takes '-', which is why callers check for negatives.
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// "YYYY-MM-DDTHH:MM:SS"
bool ParseTime(std::string_view text, DateTime& out) {
    // Fixed positions, for example "2024-03-05T14:07:09"; any other length or separator is
    // refused.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return false;
    return Number(text.substr(0, 4), out.date.year) && Number(text.substr(5, 2), out.date.month) &&
           Number(text.substr(8, 2), out.date.day) && Number(text.substr(11, 2), out.hour) &&
           Number(text.substr(14, 2), out.minute) && Number(text.substr(17, 2), out.second) && out.date.valid();
}

std::string_view Cut(std::string_view& rest, char separator) {
    const std::size_t at = rest.find(separator);
    std::string_view head = rest.substr(0, at);
    // Example: rest "file 10 abc" gives "file" and leaves "10 abc"; with no separator the whole
    // rest is returned and rest becomes empty.
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return head;
}

}  // namespace

std::int64_t BackupManifest::totalSize() const {
    std::int64_t total = 0;
    for (const ManifestEntry& f : files) total += f.size;
    return total;
}

const ManifestEntry* BackupManifest::find(std::string_view name) const {
    // This is a linear search giving the first match; ParseManifest refuses repeated names, so a
    // parsed manifest has at most one.
    for (const ManifestEntry& f : files)
        if (f.name == name) return &f;
    return nullptr;
}

std::string FormatBackupTime(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.date.year, t.date.month, t.date.day, t.hour,
                  t.minute, t.second);
    return buf;
}

std::string BackupIdFor(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.date.year, t.date.month, t.date.day, t.hour, t.minute,
                  t.second);
    // Example: 14:07:09 on 5 March 2024 gives "20240305-140709".
    return buf;
}

std::string FormatManifest(const BackupManifest& m) {
    std::string out(kMagic);
    out += "\ntime " + FormatBackupTime(m.time) + "\nreason " + m.reason + "\n";
    for (const ManifestEntry& f : m.files) {
        char crc[9];
        // Eight zero-padded hex digits, the exact width ParseManifest demands.
        std::snprintf(crc, sizeof crc, "%08x", f.crc);
        // The name is written last, so it may contain spaces: the parser takes everything after
        // the second space as the name.
        out += "file " + std::to_string(f.size) + " " + crc + " " + f.name + "\n";
    }
    // The last line says the manifest is whole: a cut-off one is refused.
    out += "end " + std::to_string(m.files.size()) + "\n";
    return out;
}

std::optional<BackupManifest> ParseManifest(std::string_view text) {
    BackupManifest m;
    std::string_view rest = text;
    if (Cut(rest, '\n') != kMagic) return std::nullopt;
    bool timeSeen = false, ended = false;
    while (!rest.empty() && !ended) {
        std::string_view line = Cut(rest, '\n');
        std::string_view word = Cut(line, ' ');
        if (word == "time") {
            // A repeated time line overwrites the earlier one, and timeSeen reflects only the
            // last.
            timeSeen = ParseTime(line, m.time);
        } else if (word == "reason") {
            m.reason = std::string(line);
        } else if (word == "file") {
            ManifestEntry e;
            std::string_view size = Cut(line, ' '), crc = Cut(line, ' ');
            // The negative check is needed because Number accepts a '-' for the signed size.
            if (!Number(size, e.size) || e.size < 0 || crc.size() != 8 || !Number(crc, e.crc, 16)) return std::nullopt;
            e.name = std::string(line);
            if (!IsBackedUpName(e.name) || m.find(e.name)) return std::nullopt;
            m.files.push_back(std::move(e));
        } else if (word == "end") {
            std::size_t count = 0;
            // The count must equal the file lines already read, so a manifest cut short before its
            // end line fails here or at the final check.
            if (!Number(line, count) || count != m.files.size()) return std::nullopt;
            ended = true;
        } else {
            return std::nullopt;
        }
    }
    // FormatManifest ends with "end n\n"; once that line is cut off, rest is empty, so any further
    // text is refused.
    if (!timeSeen || !ended || !rest.empty()) return std::nullopt;
    return m;
}

}  // namespace velmora

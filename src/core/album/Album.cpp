/*
 * Keeps one picture per day. AddAlbumPicture reads a source file, scrambles it with clsR under the
 * data key, writes it whole to im<ddmmyy>.vwc, and records the source path and name as the day's
 * texts. DayPictureFor reverses this and falls back to <day>.jpg, then 1.jpg. The remaining
 * functions parse dates from fixed text positions with month and day overflow, fit a picture into
 * a margined frame, and list the non-blank image comments that the diarym chain index points to.
 */
#include "core/album/Album.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "core/crypto/clsR.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/Bytes.h"
#include "core/storage/ChainIndex.h"
#include "core/storage/DayStore.h"
#include "core/storage/TextChain.h"
#include "core/storage/Trim.h"
#include "core/vault/Vault.h"

namespace velmora {

namespace {

std::string TwoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// The part of text at 1-based position start and length n, as a whole number.
std::optional<int> NumberAt(std::string_view text, size_t start, size_t n) {
    // start is 1-based; the text must reach start-1+n characters. Example: NumberAt("2024-03-05",
    // 6, 2) reads "03" and gives 3.
    if (text.size() < start - 1 + n) return std::nullopt;
    std::string_view part = TrimBlanks(text.substr(start - 1, n));
    // from_chars rejects a leading '+', so it is dropped here; blanks were already trimmed, so "
    // 5" also reads as 5.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole piece must be the number: "3a" or an all-blank piece gives nullopt.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return value;
}

// Date construction with overflow: months beyond 12 roll into later years, days beyond
// the month's end (or below 1) roll into the neighbouring months.
std::optional<Date> DateSerial(int year, int month, int day) {
    int m0 = month - 1;
    // This is floor division of m0 by 12. Example: month 13 gives m0 12, shift 1, month 1 of the
    // next year; month 0 gives m0 -1, shift -1, month 12 of the year before.
    int yearShift = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    year += yearShift;
    month = m0 - yearShift * 12 + 1;
    Date first{year, month, 1};
    if (!first.valid()) return std::nullopt;
    // Day overflow is handled by counting from the 1st: day 0 gives the month's last day before,
    // and day 32 of January gives 1 February.
    Date result = AddDays(first, day - 1);
    if (!result.valid()) return std::nullopt;
    return result;
}

// 29 becomes 2029, 30 becomes 1930, and values of 100 or more are kept as they are.
int WindowYear(int yy) { return yy < 30 ? 2000 + yy : (yy < 100 ? 1900 + yy : yy); }

// Whole-number halving after rounding to the nearest whole number, halves to even.
double HalfOfRounded(double v) {
    long long whole = static_cast<long long>(std::nearbyint(v));
    // std::nearbyint follows the current rounding mode (to nearest, ties to even by default), then
    // integer division truncates. Example: 2.5 becomes 2 and then 1; 7.4 becomes 7 and then 3.
    return static_cast<double>(whole / 2);  // NOLINT(bugprone-integer-division): whole halves are meant
}

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::string AlbumFileName(const Date& date) {
    // ((year % 100) + 100) % 100 keeps yy in 0..99 for negative years too. Example: 2024-03-05
    // gives "im050324.vwc"; years a century apart share one name.
    return "im" + TwoDigits(date.day) + TwoDigits(date.month) + TwoDigits(((date.year % 100) + 100) % 100) + ".vwc";
}

std::filesystem::path AlbumFilePath(const Storage& storage, const Date& date) {
    return storage.dataDir() / AlbumFileName(date);
}

std::string FileNamePart(std::string_view path) {
    size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::optional<Date> ParseDateText(std::string_view text, std::string_view format) {
    std::string f(TrimBlanks(format));
    // Uppercased so that "yyyy-mm-dd" matches too.
    for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::optional<int> y, m, d;
    if (f == "YYYY-MM-DD") {
        // Only the digit positions are read, so the separators can be any character: "2024/03/05"
        // parses like "2024-03-05".
        y = NumberAt(text, 1, 4), m = NumberAt(text, 6, 2), d = NumberAt(text, 9, 2);
    } else if (f == "YY-MM-DD") {
        y = NumberAt(text, 1, 2), m = NumberAt(text, 4, 2), d = NumberAt(text, 7, 2);
        if (y) y = WindowYear(*y);
    } else if (f == "MM-DD-YY") {
        m = NumberAt(text, 1, 2), d = NumberAt(text, 4, 2), y = NumberAt(text, 7, 2);
        if (y) y = WindowYear(*y);
    } else {
        return std::nullopt;
    }
    if (!y || !m || !d) return std::nullopt;
    return DateSerial(*y, *m, *d);
}

std::optional<PictureRect> ShowPictureFitted(double pictureWidth, double pictureHeight, double maxHeight,
                                             double maxWidth) {
    // 100 is taken off each axis for a 50-unit margin on both sides.
    const double h = maxHeight - 100;
    const double w = maxWidth - 100;
    // Written as a negation so that NaN sizes are refused as well.
    if (!(h > 0 && w > 0 && pictureWidth > 0 && pictureHeight > 0)) return std::nullopt;
    const double rH = pictureHeight / h;
    const double rW = pictureWidth / w;
    PictureRect r;
    // The axis with the larger ratio decides the scale, so both sides fit. Example: an 800x400
    // picture in maxHeight 600, maxWidth 900 gives h 500, w 800, rH 0.8, rW 1. The else branch
    // then gives 800x400 with left 50 and top HalfOfRounded(100)+50 = 100.
    if (rH > rW) {
        r.height = pictureHeight / rH;
        r.width = pictureWidth / rH;
        r.top = 50;
        r.left = HalfOfRounded(w - r.width) + 50;
    } else {
        r.height = pictureHeight / rW;
        r.width = pictureWidth / rW;
        r.left = 50;
        r.top = HalfOfRounded(h - r.height) + 50;
    }
    return r;
}

AlbumResult AddAlbumPicture(Storage& storage, const Date& date, const std::filesystem::path& source,
                            std::string_view sourcePathText, std::string_view dataKey) {
    AlbumResult result;
    if (!date.valid()) {
        result.error = "The date is not valid.";
        return result;
    }
    std::string bytes;
    if (!ReadWholeFile(source, bytes)) {
        result.error = "Cannot read " + source.string() + ".";
        return result;
    }
    if (bytes.empty()) {
        result.error = source.string() + " is empty.";
        return result;
    }
    clsR cipher;
    // The bytes left after EncryptByte are what gets written to the album file.
    cipher.EncryptByte(bytes, dataKey);
    // The album file is replaced before the day texts are written, so if a text write fails, the
    // new picture file stays on disk.
    std::string failure = WriteFileAtomically(AlbumFilePath(storage, date), bytes);
    if (!failure.empty()) {
        result.error = failure;
        return result;
    }
    if (!WriteDayText(storage, date, kImagePathKind, sourcePathText) ||
        !WriteDayText(storage, date, kImageNameKind, FileNamePart(sourcePathText))) {
        // The same message appears whichever of the two text writes failed.
        result.error = "Cannot write " + storage.file("diarym.db").string() + ".";
        return result;
    }
    result.ok = true;
    return result;
}

DayPicture DayPictureFor(const Storage& storage, const Date& date, std::string_view dataKey) {
    DayPicture picture;
    std::filesystem::path album = AlbumFilePath(storage, date);
    // An album file outranks both default pictures, even when it cannot be read.
    if (IsFile(album)) {
        std::string why;
        // An album file that reads as empty counts as unreadable.
        if (!ReadDataFile(album, picture.bytes, why) || picture.bytes.empty()) {
            picture.bytes.clear();
            // A vault's reason (locked, damaged or altered) is worth more than the plain words.
            picture.error = HasVault(storage.dataDir()) && !why.empty() ? why : "Cannot read " + album.string() + ".";
            return picture;
        }
        clsR cipher;
        // ReadDataFile has already removed any vault layer; the clsR scrambling is undone here, in
        // memory.
        cipher.DecryptByte(picture.bytes, dataKey);
        picture.kind = DayPicture::Album;
        return picture;
    }
    // Only the day of the month is used, so 5 March and 5 April both look for 5.jpg.
    std::filesystem::path own = storage.dataDir() / (std::to_string(date.day) + ".jpg");
    if (IsFile(own)) {
        picture.kind = DayPicture::DayDefault;
        picture.file = own;
        return picture;
    }
    std::filesystem::path general = storage.dataDir() / "1.jpg";
    if (IsFile(general)) {
        picture.kind = DayPicture::GeneralDefault;
        picture.file = general;
    }
    // kind stays None when none of the three files exists.
    return picture;
}

std::string ReadImageComment(Storage& storage, const Date& date) {
    std::string text = ReadDayText(storage, date, kImageCommentKind);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool WriteImageComment(Storage& storage, const Date& date, std::string_view comment) {
    return WriteDayText(storage, date, kImageCommentKind, comment);
}

std::vector<ImageListEntry> FillImageList(Storage& storage) {
    std::vector<ImageListEntry> entries;
    RecordFile* file = storage.diarym();
    // An empty list is returned when there is no diarym file, the read session fails or no chain
    // index is available.
    if (!file) return entries;
    ReadSession session(storage.folder());
    if (!session.ok()) return entries;
    const ChainLayout& layout = DiarymLayout();
    // Only the comments' own records are read: the index knows where they are.
    const ChainIndex* chains = ChainIndex::Of(*file, layout);
    if (!chains) return entries;
    std::vector<std::int32_t> comments;
    chains->ForEachListed([&](std::int32_t record, std::int32_t, ChainIndex::Listed word) {
        if (word == ChainIndex::Listed::ImageComment) comments.push_back(record);
    });
    std::string rec;
    for (std::int32_t n : comments) {
        // The list stops at the first unreadable record, keeping the entries before it.
        if (!file->read(n, rec)) break;
        std::string_view piece(rec.data() + layout.textOffset, kChainPiece);
        if (TrimBlanks(piece).empty()) continue;
        // The first 50 bytes of the piece, with trailing spaces cut, form the shown text.
        std::string_view shown = piece.substr(0, 50);
        while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
        Date date = DayNumberToDate(GetI32(rec.data() + layout.keyOffset));
        entries.push_back({date, FormatIsoDate(date) + " :" + std::string(shown)});
    }
    return entries;
}

int ImageListSelection(const std::vector<ImageListEntry>& entries, const Date& selected) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (!(entries[i].date < selected)) return static_cast<int>(i);
    return -1;
}

}  // namespace velmora

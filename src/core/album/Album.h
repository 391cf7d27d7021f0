#pragma once
// The picture album: one scrambled picture file and one comment per day.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/DayNumber.h"
#include "core/storage/Storage.h"

namespace velmora {

inline constexpr std::string_view kImageCommentKind = "ImageComment";
inline constexpr std::string_view kImagePathKind = "Image";
inline constexpr std::string_view kImageNameKind = "ImageCr";

// "im" + dd + mm + yy + ".vwc" (yy: the year's last two digits).
std::string AlbumFileName(const Date& date);
std::filesystem::path AlbumFilePath(const Storage& storage, const Date& date);

// The characters after the last "/" or "\" of a path (the whole text when it has none).
std::string FileNamePart(std::string_view path);

// A date from fixed positions of text: format "YYYY-MM-DD", "YY-MM-DD" or "MM-DD-YY"
// (compared trimmed and without case). Month and day overflow into the next month or
// year as date construction does (month 13 is January of the next year, day 0 the last
// day of the month before); a two-digit year means 1930..2029. nullopt for any other
// format or when a part is not a number.
std::optional<Date> ParseDateText(std::string_view text, std::string_view format);

// Where a picture of w x h goes in a frame of maxHeight x maxWidth (all in the same
// units): proportions kept, 50 units of margin, centred on the other axis. A small
// picture is enlarged as a large one is reduced. nullopt for empty sizes.
struct PictureRect {
    double left = 0, top = 0, width = 0, height = 0;
};
std::optional<PictureRect> ShowPictureFitted(double pictureWidth, double pictureHeight, double maxHeight,
                                             double maxWidth);

struct AlbumResult {
    bool ok = false;
    std::string error;  // names the file and the reason when ok is false
};
// Scrambles the picture file into the day's album file (replacing it whole), then stores
// the source path and name as the day's "Image" and "ImageCr" texts. sourcePathText is
// the path as code-page bytes for those texts.
AlbumResult AddAlbumPicture(Storage& storage, const Date& date, const std::filesystem::path& source,
                            std::string_view sourcePathText, std::string_view dataKey);

// The picture to show for a day. Album: the decrypted bytes, in memory only (nothing is
// written to disk). DayDefault / GeneralDefault: the data folder's d.jpg or 1.jpg.
// None: no file; the program's built-in default pictures apply.
struct DayPicture {
    enum Kind { None, Album, DayDefault, GeneralDefault } kind = None;
    std::string bytes;           // Album
    std::filesystem::path file;  // DayDefault, GeneralDefault
    std::string error;           // an album file that exists but cannot be read
};
DayPicture DayPictureFor(const Storage& storage, const Date& date, std::string_view dataKey);

// The day's comment, plain (trailing blanks removed), and its write.
std::string ReadImageComment(Storage& storage, const Date& date);
bool WriteImageComment(Storage& storage, const Date& date, std::string_view comment);

// Entries of the image list: "yyyy-mm-dd :" and the first 50 characters of every
// non-empty "ImageComment" piece, in file order.
struct ImageListEntry {
    Date date;
    std::string text;  // the whole entry, code-page bytes
};
std::vector<ImageListEntry> FillImageList(Storage& storage);
// The first entry on or after the selected date, or -1.
int ImageListSelection(const std::vector<ImageListEntry>& entries, const Date& selected);

}  // namespace velmora

/*
 * Tests the day-picture album: file names derived from dates, splitting a path into its file name,
 * reading a date out of list text by a format, and fitting a picture into a frame. The AlbumStore
 * fixture gives each test a fresh folder with a Storage on it. Pictures go in with
 * AddAlbumPicture, stored scrambled under a key, and come back through DayPictureFor. Comments
 * written with WriteImageComment are gathered by FillImageList, and ImageListSelection picks an
 * entry from that list.
 */
#include <gtest/gtest.h>

#include "core/album/Album.h"
#include "core/storage/DayStore.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

constexpr std::string_view kKey = "05032003120000";

TEST(Album, FileNames) {
    // The name is im, then the day, month and two-digit year, so the year 2100 yields 00.
    EXPECT_EQ(AlbumFileName({2003, 3, 5}), "im050303.vwc");
    EXPECT_EQ(AlbumFileName({1999, 12, 31}), "im311299.vwc");
    EXPECT_EQ(AlbumFileName({2100, 1, 9}), "im090100.vwc");

    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"/home/ann/Pictures/beach.jpg", "beach.jpg"},
                 {"C:\\Photos\\2003\\sea.bmp", "sea.bmp"},
                 {"/mixed\\dir/x\\y.png", "y.png"},
                 {"plain.gif", "plain.gif"},
                 {"/ends/with/", ""}};
    // Both slash and backslash split folders and the last one wins; a trailing separator leaves no
    // name.
    for (const Case& c : cases) EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
}

TEST(Album, ParseDateText) {
    struct Case {
        const char* text;
        const char* format;
        std::optional<Date> expected;
    } cases[] = {
        {"2003-03-05 :Beach", "YYYY-MM-DD", Date{2003, 3, 5}},
        {"2003-03-05", " yyyy-mm-dd ", Date{2003, 3, 5}},
        {"03-03-05", "YY-MM-DD", Date{2003, 3, 5}},
        {"75-12-01", "YY-MM-DD", Date{1975, 12, 1}},
        {"29-01-02", "YY-MM-DD", Date{2029, 1, 2}},
        {"30-01-02", "YY-MM-DD", Date{1930, 1, 2}},
        {"03-05-03", "MM-DD-YY", Date{2003, 3, 5}},
        {"2003-02-30", "YYYY-MM-DD", Date{2003, 3, 2}},   // days overflow into the next month
        {"2003-13-01", "YYYY-MM-DD", Date{2004, 1, 1}},   // months into the next year
        {"2003-03-00", "YYYY-MM-DD", Date{2003, 2, 28}},  // day 0 is the last of the month before
        {"2003-03-05", "DD-MM-YYYY", std::nullopt},
        {"20x3-03-05", "YYYY-MM-DD", std::nullopt},
        {"2003-03", "YYYY-MM-DD", std::nullopt},
    };
    // Formats match whatever their case and surrounding spaces, and text after the date is
    // ignored. Two-digit years of 29 and below land in the 2000s, while 30 and above land in the
    // 1900s.
    for (const Case& c : cases) EXPECT_EQ(ParseDateText(c.text, c.format), c.expected) << c.text << " " << c.format;
}

TEST(Album, PictureFitting) {
    struct Case {
        // The frame's height comes before its width, unlike the picture's width then height; the
        // inner area is the frame less 50 on every side, 2000 by 1000 here.
        double w, h, frameH, frameW;
        PictureRect expected;
    } cases[] = {
        // Twice as wide as the inner width and low: full inner width, centred vertically.
        {4000, 100, 1100, 2100, {50, 525, 2000, 50}},
        // Tall: full inner height, centred horizontally.
        {500, 2000, 1100, 2100, {925, 50, 250, 1000}},
        // A small picture is enlarged the same way.
        {20, 10, 1100, 2100, {50, 50, 2000, 1000}},
        // W - width = 1001: halved after rounding, the fraction dropped.
        {999, 1000, 1100, 2100, {50 + 500, 50, 999, 1000}},
        // H - height = 2.5 rounds to the even 2, halved to 1.
        {2000, 997.5, 1100, 2100, {50, 51, 2000, 997.5}},
    };
    // In the first case the width scales from 4000 to 2000, halving the height to 50, and top = 50
    // + (1000 - 50) / 2 = 525.
    for (const Case& c : cases) {
        std::optional<PictureRect> r = ShowPictureFitted(c.w, c.h, c.frameH, c.frameW);
        ASSERT_TRUE(r) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(r->left, c.expected.left) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(r->top, c.expected.top) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(r->width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(r->height, c.expected.height) << c.w << "x" << c.h;
    }
    // A zero picture size, or a frame of height 100 that leaves no inner height, gives nothing to
    // show.
    EXPECT_EQ(ShowPictureFitted(0, 10, 1100, 2100), std::nullopt);
    EXPECT_EQ(ShowPictureFitted(10, 10, 100, 2100), std::nullopt);
}

// Day is 5 March 2003, whose album file is im050303.vwc.
class AlbumStore : public ::testing::Test {
protected:
    test::TempDir dir;
    Storage storage{dir.path()};
    const Date day{2003, 3, 5};
};

TEST_F(AlbumStore, PictureIsScrambledAndReadBackInMemoryOnly) {
    std::string picture;
    // Stepping by 7 modulo 256 visits every byte value across the 3000 bytes.
    for (int i = 0; i < 3000; ++i) picture += static_cast<char>(i * 7 % 256);
    dir.write("source.jpg", picture);

    // The third argument is the file that is read; the fourth is only recorded, in full as the
    // day's Image text and its last part as ImageCr.
    AlbumResult r = AddAlbumPicture(storage, day, dir / "source.jpg", "/home/ann/source.jpg", kKey);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string stored = dir.read("im050303.vwc");
    EXPECT_EQ(stored.size(), picture.size());
    EXPECT_NE(stored, picture);
    EXPECT_EQ(dir.read("source.jpg"), picture);
    EXPECT_EQ(ReadDayText(storage, day, "Image"), "/home/ann/source.jpg");
    EXPECT_EQ(ReadDayText(storage, day, "ImageCr"), "source.jpg");

    storage.CloseRecordFiles();
    // Counting the folder's entries before and after shows that showing the picture writes no
    // file; it is unscrambled in memory.
    auto filesBefore = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    DayPicture shown = DayPictureFor(storage, day, kKey);
    EXPECT_EQ(shown.kind, DayPicture::Album);
    EXPECT_EQ(shown.bytes, picture);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), filesBefore);

    // A second picture replaces the album file.
    dir.write("other.png", "PNGDATA");
    ASSERT_TRUE(AddAlbumPicture(storage, day, dir / "other.png", "C:\\pics\\other.png", kKey).ok);
    EXPECT_EQ(DayPictureFor(storage, day, kKey).bytes, "PNGDATA");
    EXPECT_EQ(ReadDayText(storage, day, "ImageCr"), "other.png");
}

TEST_F(AlbumStore, UnreadableSourcesAreReported) {
    AlbumResult r = AddAlbumPicture(storage, day, dir / "absent.jpg", "absent.jpg", kKey);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("absent.jpg"), std::string::npos) << r.error;
    dir.write("empty.jpg", "");
    EXPECT_FALSE(AddAlbumPicture(storage, day, dir / "empty.jpg", "empty.jpg", kKey).ok);
    EXPECT_FALSE(std::filesystem::exists(dir / "im050303.vwc"));
}

TEST_F(AlbumStore, DefaultPictures) {
    // With no picture files there is nothing; 1.jpg serves any day, and 7.jpg, which matches this
    // date, is chosen over it.
    EXPECT_EQ(DayPictureFor(storage, {2024, 6, 7}, kKey).kind, DayPicture::None);
    dir.write("1.jpg", "one");
    DayPicture p = DayPictureFor(storage, {2024, 6, 7}, kKey);
    EXPECT_EQ(p.kind, DayPicture::GeneralDefault);
    EXPECT_EQ(p.file, dir / "1.jpg");
    dir.write("7.jpg", "seven");
    p = DayPictureFor(storage, {2024, 6, 7}, kKey);
    EXPECT_EQ(p.kind, DayPicture::DayDefault);
    EXPECT_EQ(p.file, dir / "7.jpg");
}

TEST_F(AlbumStore, ImageListShowsCommentedDaysInFileOrder) {
    dir.write("p.jpg", "picture");
    ASSERT_TRUE(AddAlbumPicture(storage, {2003, 4, 1}, dir / "p.jpg", "p.jpg", kKey).ok);  // no comment
    ASSERT_TRUE(WriteImageComment(storage, {2003, 3, 5}, "Beach"));
    // 60 characters, cut to 50 in the list.
    ASSERT_TRUE(WriteImageComment(storage, {2001, 1, 2}, std::string(60, 'm')));
    ASSERT_TRUE(WriteImageComment(storage, {2002, 2, 2}, "   "));
    // Written under the key imagecomment directly, this day does not appear in the list.
    ASSERT_TRUE(WriteDayText(storage, {2002, 2, 3}, "imagecomment", "other case"));
    EXPECT_EQ(ReadImageComment(storage, {2003, 3, 5}), "Beach");

    std::vector<ImageListEntry> list = FillImageList(storage);
    // Only the two non-blank comments are listed. 1 Apr has a picture but no comment, and 2 Feb
    // 2002 holds only spaces. The entries come in file order, not date order.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "2003-03-05 :Beach");
    EXPECT_EQ(list[1].text, "2001-01-02 :" + std::string(50, 'm'));
    // The results agree with choosing the first entry, in list order, dated on or after the day
    // asked, and -1 when there is none.
    EXPECT_EQ(ImageListSelection(list, {2003, 3, 5}), 0);
    EXPECT_EQ(ImageListSelection(list, {2002, 1, 1}), 0);
    EXPECT_EQ(ImageListSelection(list, {2000, 1, 1}), 0);
    EXPECT_EQ(ImageListSelection(list, {2003, 3, 6}), -1);
}

}  // namespace
}  // namespace velmora

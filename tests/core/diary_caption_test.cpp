#include <gtest/gtest.h>

#include "core/diary/DiaryCaption.h"

namespace velmora {
namespace {

// One unit a byte.
const TextWidth kPerByte = [](std::string_view s) { return static_cast<double>(s.size()); };

TEST(DiaryCaption, SpreadsTheDateWithFewerBlanksWhenTheFrameIsNarrow) {
    const std::string date = "Monday, 15 January 2024";  // 23 bytes
    const std::string full = "Plan " + std::string(25, ' ') + date + std::string(25, ' ') + "Diary";
    ASSERT_EQ(full.size(), 83u);
    EXPECT_EQ(DiaryFrameCaption(date, kPerByte, 500), full);
    EXPECT_EQ(DiaryFrameCaption(date, kPerByte, 83), full);
    // 82 units leave 24 blanks a side; 40 leave 3 (5 + 3 + 23 + 3 + 5 = 39).
    EXPECT_EQ(DiaryFrameCaption(date, kPerByte, 82),
              "Plan " + std::string(24, ' ') + date + std::string(24, ' ') + "Diary");
    EXPECT_EQ(DiaryFrameCaption(date, kPerByte, 40), "Plan    " + date + "   Diary");
    // Not even one blank: the date alone, never a cut "Dia".
    EXPECT_EQ(DiaryFrameCaption(date, kPerByte, 34), date);
    EXPECT_EQ(DiaryFrameCaption(date, kPerByte, 10), date);
}

}  // namespace
}  // namespace velmora

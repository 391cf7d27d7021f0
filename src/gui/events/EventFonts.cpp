/*
 * Converts an event's stored font and colour to Qt's QFont and QColor and back, and marks the days
 * of the shown month whose events carry a special font. The colour number packs red, green and
 * blue into its three low bytes, and the font size is kept in ten-thousandths of a point.
 * FillDayFonts reads the month's items and writes into the caller's per-day array, leaving the
 * slots of days without a special item as they were.
 */
#include "gui/events/EventFonts.h"

#include <cmath>

#include "gui/ui/CodePageText.h"

namespace velmora::gui {

QColor ColourOfNumber(std::int32_t number) {
    const auto n = static_cast<std::uint32_t>(number);
    // Bits above the third byte are dropped: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
    return QColor(static_cast<int>(n & 0xff), static_cast<int>((n >> 8) & 0xff), static_cast<int>((n >> 16) & 0xff));
}

std::int32_t NumberOfColour(const QColor& colour) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(colour.red()) |
                                     (static_cast<std::uint32_t>(colour.green()) << 8) |
                                     (static_cast<std::uint32_t>(colour.blue()) << 16));
}

QFont QFontOf(const EventFont& font) {
    QFont f;
    if (!font.name.empty()) f.setFamily(FromCodePage(font.name));
    // A stored size of zero or less leaves QFont's default point size in place.
    if (font.size > 0) f.setPointSizeF(font.points());
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    return f;
}

EventFont EventFontOf(const QFont& font) {
    EventFont f;
    // A face name the code page cannot hold is stored empty: the default face.
    f.name = ToCodePage(font.family()).value_or(std::string());
    // Rounded to ten-thousandths of a point: 12 pt is stored as 120000.
    f.size = std::llround(font.pointSizeF() * 10000.0);
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikethrough = font.strikeOut();
    return f;
}

void FillDayFonts(const EventList& monthEvents, std::array<DayFont, 33>& dayFonts) {
    for (const EventItem& item : monthEvents.items()) {
        if (!item.specialFont) continue;
        const int day = DayNumberToDate(item.occurrenceDay).day;
        // Slot 0 of the 33 is never written, and any day outside 1 to 32 is skipped rather than
        // indexed.
        if (day < 1 || day >= static_cast<int>(dayFonts.size())) continue;
        DayFont& f = dayFonts[static_cast<std::size_t>(day)];
        f.special = true;
        f.colour = ColourOfNumber(item.fontColour);
        // An item flagged special but without a font object gets a default EventFont, which yields
        // Qt's default face.
        f.font = QFontOf(item.font.value_or(EventFont{}));
    }
}

}  // namespace velmora::gui

/*
 * Builds a day's tool-tip text, adding one "Label: value" line for each kind of sign that is set.
 * The lines come in a fixed order: flow, pain, mood, symptoms, temperature, mucus, LH test,
 * pregnancy test. Bit sets become comma lists by testing bits from 0 upward, and symptom bits take
 * their words from the user's names.
 */
#include "core/signs/SignsText.h"

namespace velmora {

std::string SignsSummary(const DaySigns& s, const SymptomNames& names, bool fahrenheit) {
    std::string out;
    // A newline is added only between lines, so the text never starts or ends with one.
    auto line = [&](const std::string& text) { out += (out.empty() ? "" : "\n") + text; };
    // For example, bits 0b101 give word(0) followed by ", " and word(2).
    auto list = [](unsigned bits, int count, const char* (*word)(int)) {
        std::string l;
        for (int k = 0; k < count; ++k)
            if (bits >> k & 1u) l += (l.empty() ? "" : ", ") + std::string(word(k));
        return l;
    };
    // Any value other than Positive reads "negative", but it is only called for results that are
    // set.
    auto test = [](TestResult t) { return t == TestResult::Positive ? "positive" : "negative"; };
    if (s.flow != Flow::Unset) line(std::string("Flow: ") + FlowWord(s.flow));
    if (s.pain != Pain::Unset)
        line(std::string("Pain: ") + PainWord(s.pain) +
             (s.painSites ? " (" + list(s.painSites, kPainSiteCount, PainSiteWord) + ")" : ""));
    if (s.moods) line("Mood: " + list(s.moods, kMoodCount, MoodWord));
    if (s.symptoms) {
        std::string l;
        for (int k = 0; k < kSymptomSlots; ++k)
            if (s.symptoms >> k & 1u) l += (l.empty() ? "" : ", ") + names[static_cast<std::size_t>(k)];
        line("Symptoms: " + l);
    }
    if (s.tempCentiC)
        line("Temperature: " + FormatTemperature(*s.tempCentiC, fahrenheit) +
             (fahrenheit ? " \xC2\xB0"
                           "F"
                         : " \xC2\xB0"
                           "C") +
             (s.tempMinutes ? " at " + FormatTimeOfDay(*s.tempMinutes) : "") + (s.tempDisturbed ? " (disturbed)" : ""));
    // The mucus line appears only when there is a category, and each of its felt and seen parts
    // appears only when that part is set.
    if (const auto c = MucusCategoryOf(s.feel, s.seen)) {
        std::string l;
        if (s.feel != MucusFeel::Unset) l += std::string("felt ") + FeelWord(s.feel);
        if (s.seen != MucusSeen::Unset) l += (l.empty() ? "" : ", ") + std::string("seen ") + SeenWord(s.seen);
        line("Mucus: " + l + " (" + MucusCategoryLabel(*c) + ")");
    }
    if (s.lh != TestResult::Unset) line(std::string("LH test: ") + test(s.lh));
    if (s.pregnancy != TestResult::Unset) line(std::string("Pregnancy test: ") + test(s.pregnancy));
    return out;
}

}  // namespace velmora

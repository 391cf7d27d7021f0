/*
 * Maps the [Publish] section of an INI file to PublishSettings and back, and keeps one trusted
 * certificate fingerprint per server in [PublishTrust]. Load starts from the defaults of
 * PublishSettings and overrides only the keys it recognizes. Save writes all eight keys at once,
 * and Content turns the choices into the CalendarContent the calendar export uses.
 */
#include "core/publish/PublishSettings.h"

#include <algorithm>
#include <cctype>

#include "core/settings/IniFile.h"

namespace velmora {
namespace {

constexpr const char* kSection = "Publish";
constexpr const char* kTrustSection = "PublishTrust";

const char* Flag(bool on) { return on ? "1" : "0"; }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

PublishSettings PublishSettings::Load(const std::filesystem::path& iniFile) {
    PublishSettings s;
    // Keys are compared in lower case, so "Url" and "URL" both set url; unknown keys are skipped,
    // and a key that appears twice ends with its later value.
    for (const auto& [key, value] : ReadIniSection(iniFile, kSection)) {
        const std::string k = Lower(key);
        if (k == "url")
            s.url = value;
        else if (k == "user")
            s.user = value;
        else if (k == "events")
            s.events = IniBool(value, s.events);
        else if (k == "menstruation")
            s.menstruation = IniBool(value, s.menstruation);
        else if (k == "forecast")
            s.forecast = IniBool(value, s.forecast);
        else if (k == "plaintitles")
            s.plainTitles = IniBool(value, s.plainTitles);
        else if (k == "title" && !value.empty())
            s.word = value;
        else if (k == "automatic")
            s.automatic = IniBool(value, s.automatic);
    }
    return s;
}

std::string PublishSettings::Problem() const {
    constexpr std::size_t kMax = 199;
    // The limit is inclusive: a 199-character URL is accepted, a 200-character one refused.
    if (url.size() > kMax) return "the calendar URL is longer than the 199 characters the settings keep";
    if (user.size() > kMax) return "the user name is longer than the 199 characters the settings keep";
    if (word.size() > kMax) return "the title is longer than the 199 characters the settings keep";
    return {};
}

bool PublishSettings::Save(const std::filesystem::path& iniFile) const {
    // Keys are written in mixed case and flags as "1" or "0", which Load reads back through Lower.
    return WriteIniSection(iniFile, kSection,
                           {{"Url", url},
                            {"User", user},
                            {"Events", Flag(events)},
                            {"Menstruation", Flag(menstruation)},
                            {"Forecast", Flag(forecast)},
                            {"PlainTitles", Flag(plainTitles)},
                            {"Title", word},
                            {"Automatic", Flag(automatic)}});
}

CalendarContent PublishSettings::Content() const {
    CalendarContent c;
    c.events = events;
    c.menstruation = menstruation;
    c.forecast = forecast;
    // An empty word falls back to "●"; with plainTitles on, c.titles keeps CalendarContent's own
    // default.
    if (!plainTitles) c.titles = DiscreetTitles(word.empty() ? std::string("\u25CF") : word);
    return c;
}

CycleTitles DiscreetTitles(const std::string& word) {
    // For the word "x" the titles are "x", "x ?", "x +" and "x ++".
    return CycleTitles{word, word + " ?", word + " +", word + " ++"};
}

std::string TrustedCertificate(const std::filesystem::path& iniFile, const std::string& server) {
    // The server name is lowered on both read and write, so "Host:443" and "host:443" share one
    // entry.
    return ReadIni(iniFile, kTrustSection, Lower(server), "");
}

bool TrustCertificate(const std::filesystem::path& iniFile, const std::string& server, const std::string& fingerprint) {
    // The fingerprint is stored lowered too, so a hex text given in upper case is kept in the same
    // lower form.
    return WriteIni(iniFile, kTrustSection, Lower(server), Lower(fingerprint));
}

}  // namespace velmora

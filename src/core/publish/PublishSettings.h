#pragma once
// What the user chose for publishing to her calendar server, kept in Calendar.ini's
// [Publish] section: the calendar's URL, the user name, what is sent and how the cycle
// items are titled. The password is never kept here (the desktop's secret store holds it).
#include <filesystem>
#include <string>

#include "core/export/CalendarIcs.h"

namespace velmora {

struct PublishSettings {
    std::string url;
    std::string user;
    bool events = true;
    bool menstruation = true;
    bool forecast = true;
    // Off: the cycle items carry the discreet word below, since a phone's calendar is seen
    // by others. On: their plain names ("Menstruation", "Fertile days", ...).
    bool plainTitles = false;
    std::string word = "\u25CF";  // "●"
    bool automatic = false;       // publish after changes (desktop program)

    static PublishSettings Load(const std::filesystem::path& iniFile);
    // Why these cannot be kept (Calendar.ini keeps a value of at most 199 characters, and
    // a URL cut short would send to another place); empty when they can.
    std::string Problem() const;
    // False when Calendar.ini could not be written.
    bool Save(const std::filesystem::path& iniFile) const;
    // The items and titles this choice sends.
    CalendarContent Content() const;
};

// The titles of the cycle items under a discreet word: the word alone for a recorded
// menstruation, with " ?" for an expected one, " +" for the fertile days, " ++" for ovulation.
CycleTitles DiscreetTitles(const std::string& word);

// The SHA-256 fingerprint (hex) of the certificate the user trusts for a server
// ("host:port"), empty when none: a self-signed server is accepted only with it.
std::string TrustedCertificate(const std::filesystem::path& iniFile, const std::string& server);
bool TrustCertificate(const std::filesystem::path& iniFile, const std::string& server, const std::string& fingerprint);

}  // namespace velmora

/*
 * Turns each calendar item built by CalendarItems into a PublishItem, with its resource named
 * after the UID and its text hashed by libsodium's generic hash. The hash skips the DTSTAMP line,
 * so the same content built at another moment gives the same hash.
 */
#include "core/publish/PublishItems.h"

#include <sodium.h>

namespace velmora {

std::string ContentHash(const std::string& ics) {
    crypto_generichash_state st;
    // An unkeyed 16-byte digest, which becomes 32 hex digits.
    crypto_generichash_init(&st, nullptr, 0, 16);
    std::size_t pos = 0;
    while (pos < ics.size()) {
        std::size_t end = ics.find('\n', pos);
        // Each line is taken with its newline; a last line without one runs to the end of the
        // text.
        end = end == std::string::npos ? ics.size() : end + 1;
        // DTSTAMP is the moment of building, never folded (it is short).
        if (ics.compare(pos, 8, "DTSTAMP:") != 0)
            crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(ics.data() + pos), end - pos);
        pos = end;
    }
    unsigned char digest[16];
    crypto_generichash_final(&st, digest, sizeof digest);
    // Two hex digits per byte plus the terminating zero that sodium_bin2hex writes: 33 bytes.
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::string ResourceName(const std::string& uid) { return uid + ".ics"; }

std::vector<PublishItem> MakePublishItems(const std::vector<IcsEvent>& events, const CycleInsight& insight,
                                          const DateTime& stampUtc, const CalendarContent& content) {
    std::vector<PublishItem> out;
    for (CalendarItem& item : CalendarItems(events, insight, stampUtc, content)) {
        PublishItem p;
        p.uid = item.uid;
        p.resource = ResourceName(item.uid);
        // The hash is taken before the text is moved into body.
        p.hash = ContentHash(item.ics);
        p.body = std::move(item.ics);
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace velmora

/*
 * Writes a PublishState as text and reads it back: a header line, a url line and one tab-separated
 * line per item, each ending in a newline. Parse is strict and stops with a line-numbered reason
 * at the first line it cannot place. Load treats a missing file as an empty state. Save refuses
 * any field holding a tab or line break, since that would split or shift the fields, and then
 * replaces the file through WriteFileAtomically.
 */
#include "core/publish/PublishState.h"

#include <system_error>

#include "core/storage/AtomicFile.h"

namespace velmora {
namespace {

constexpr std::string_view kHeader = "velmora-publish 1";

bool Clean(const std::string& field) { return field.find_first_of("\t\r\n") == std::string::npos; }

}  // namespace

std::string PublishState::Format() const {
    std::string out = std::string(kHeader) + "\n";
    out += "url\t" + url + "\n";
    // The map keeps UIDs ordered, so the same state always gives the same text.
    for (const auto& [uid, item] : items) out += "item\t" + uid + "\t" + item.etag + "\t" + item.hash + "\n";
    return out;
}

bool PublishState::Parse(const std::string& text, PublishState& out, std::string& error) {
    out = PublishState{};
    std::size_t pos = 0;
    int line = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A text not ending in a newline is refused, which catches a file cut off part way through
        // a line.
        if (end == std::string::npos) {
            error = "the last line is cut off";
            return false;
        }
        const std::string l = text.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        const std::string where = "line " + std::to_string(line) + ": ";
        if (line == 1) {
            if (l != kHeader) {
                error = where + "not a publishing state";
                return false;
            }
            continue;
        }
        // A url line may come anywhere after the header, and a later one replaces an earlier one;
        // with none, url stays empty.
        if (l.rfind("url\t", 0) == 0) {
            out.url = l.substr(4);
            continue;
        }
        if (l.rfind("item\t", 0) != 0) {
            error = where + "unknown line";
            return false;
        }
        // For "item\tU1\tE\tH", a is 7 and b is 9, giving UID "U1", ETag "E" and hash "H"; a being
        // 5 means an empty UID, and a fourth tab is refused.
        const std::size_t a = l.find('\t', 5);
        const std::size_t b = a == std::string::npos ? a : l.find('\t', a + 1);
        if (b == std::string::npos || l.find('\t', b + 1) != std::string::npos || a == 5) {
            error = where + "an item needs a UID, an ETag and a hash";
            return false;
        }
        const std::string uid = l.substr(5, a - 5);
        // A UID seen before makes emplace fail, and the whole parse is refused.
        if (!out.items.emplace(uid, PublishedItem{l.substr(a + 1, b - a - 1), l.substr(b + 1)}).second) {
            error = where + "the UID " + uid + " comes twice";
            return false;
        }
    }
    // An empty text never enters the loop, so line stays 0.
    if (line == 0) {
        error = "empty file";
        return false;
    }
    return true;
}

bool PublishState::Load(const std::filesystem::path& dataDir, PublishState& out, std::string& error) {
    const std::filesystem::path file = dataDir / kPublishStateFile;
    out = PublishState{};
    std::error_code ec;
    // Only a clear answer that the file is absent gives the empty state; when existence cannot be
    // checked, the read below reports the failure.
    if (!std::filesystem::exists(file, ec) && !ec) return true;
    std::string text;
    if (!ReadDataFile(file, text, error)) return false;
    if (!Parse(text, out, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

std::string PublishState::Save(const std::filesystem::path& dataDir) const {
    const std::filesystem::path file = dataDir / kPublishStateFile;
    if (!Clean(url)) return "cannot write " + file.string() + ": the URL holds a line break or tab";
    for (const auto& [uid, item] : items)
        if (!Clean(uid) || !Clean(item.etag) || !Clean(item.hash) || uid.empty())
            return "cannot write " + file.string() + ": the server sent an ETag that cannot be kept";
    return WriteFileAtomically(file, Format());
}

}  // namespace velmora

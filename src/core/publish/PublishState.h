#pragma once
// What was last published to a calendar server: for each item's UID the ETag the
// server gave it and the hash of the content sent. Kept in publish.state beside the
// record files (layout: docs/publish-state.md), written through the folder's journal
// and sealed when the folder is a vault.
#include <filesystem>
#include <map>
#include <string>

namespace velmora {

inline constexpr const char* kPublishStateFile = "publish.state";

struct PublishedItem {
    std::string etag;
    std::string hash;
    bool operator==(const PublishedItem&) const = default;
};

struct PublishState {
    // The calendar collection the items were sent to; a state of another URL counts as empty.
    std::string url;
    std::map<std::string, PublishedItem> items;  // by UID

    bool operator==(const PublishState&) const = default;

    std::string Format() const;
    // False (and error set) for a text that is not such a state.
    static bool Parse(const std::string& text, PublishState& out, std::string& error);

    // The state of the data folder; a missing file is an empty state. False with the reason.
    static bool Load(const std::filesystem::path& dataDir, PublishState& out, std::string& error);
    // Replaces the file whole (journaled, sealed in a vault). Empty on success, else the reason.
    std::string Save(const std::filesystem::path& dataDir) const;
};

}  // namespace velmora

#pragma once
// The settings that tell about the user's body: the pauses ([Pauses]) and the day a cycle
// alert was last shown ([Insight] AlertShown). In a plain folder they are part of
// Calendar.ini; in a vault they live in the sealed private.ini beside it, because
// Calendar.ini stays plain to be read before the password is asked for.
#include <filesystem>
#include <functional>
#include <string>

namespace velmora {

inline constexpr const char* kPrivateSettingsFile = "private.ini";

class PrivateSettings {
public:
    // settingsFile: the folder's Calendar.ini.
    explicit PrivateSettings(std::filesystem::path settingsFile);

    // The INI text that holds them (Calendar.ini's whole text in a plain folder, private.ini
    // opened in a vault). A missing Calendar.ini is an empty text. False with the reason.
    bool Read(std::string& text, std::string& error) const;
    // Replaces that text by edit(text), read and written under the folder's lock. Empty on
    // success, else the reason.
    std::string Update(const std::function<std::string(const std::string&)>& edit) const;

    // The private sections and keys of a settings text, as a text of their own.
    static std::string Extract(const std::string& settingsText);
    // The settings text without them.
    static std::string Without(const std::string& settingsText);
    // The settings text with the private text's sections and keys put back.
    static std::string Merged(const std::string& settingsText, const std::string& privateText);

private:
    std::filesystem::path settingsFile_;
};

}  // namespace velmora

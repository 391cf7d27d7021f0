#pragma once
// The suggestions of cmbDescription: read from evendesc.txt at start-up, written back when
// the window closes, and the completion of the typed beginning from them while typing.
#include <QObject>
#include <filesystem>
#include <string>
#include <vector>

class QComboBox;
class QKeyEvent;

namespace velmora::gui {

class DescriptionSuggestions : public QObject {
    Q_OBJECT
public:
    // box: the editable description combo; its list shows the suggestions.
    explicit DescriptionSuggestions(QComboBox* box, QObject* parent = nullptr);

    // Fills the list from the file (the default list when there is none). A file that
    // exists but cannot be read gives an empty list, which save() then leaves alone.
    void load(const std::filesystem::path& file);
    // Empty on success, else the reason.
    std::string save(const std::filesystem::path& file) const;
    // True when the list differs from what load() found.
    bool changed() const { return list_ != loaded_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Completes the description for one typed key; true when the box must not handle it.
    bool complete(QKeyEvent* event);

    QComboBox* box_;
    std::vector<std::string> list_;  // as stored bytes
    std::vector<std::string> loaded_;
};

}  // namespace velmora::gui

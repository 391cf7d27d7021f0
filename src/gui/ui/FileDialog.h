#pragma once
// Open and save dialogs go through here so that a test can give the file name.
#include <QString>
#include <functional>

class QWidget;

namespace velmora::gui {

struct FileRequest {
    bool save = false;
    QString title;
    QString initialDir;
    QString defaultName;
    QString filter;  // Qt filter string, e.g. "Pictures (*.jpg *.png)"
};

class FileDialog {
public:
    using Answer = std::function<QString(const FileRequest&)>;
    // The chosen path, or empty when the user cancelled.
    static QString ask(QWidget* parent, const FileRequest& request);
    static void setAnswer(Answer answer);
};

}  // namespace velmora::gui

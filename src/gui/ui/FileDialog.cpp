/*
 * Every open or save dialog goes through ask. It returns the path from a function stored by
 * setAnswer when one is set, and otherwise from Qt's own file dialog.
 */
#include "gui/ui/FileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace velmora::gui {

namespace {
FileDialog::Answer& answerSlot() {
    static FileDialog::Answer answer;
    return answer;
}
}  // namespace

QString FileDialog::ask(QWidget* parent, const FileRequest& r) {
    if (answerSlot()) return answerSlot()(r);
    // With a default name the dialog starts on that file inside initialDir: "docs" and "a.txt"
    // start it at "docs/a.txt".
    const QString start = r.defaultName.isEmpty() ? r.initialDir : QDir(r.initialDir).filePath(r.defaultName);
    return r.save ? QFileDialog::getSaveFileName(parent, r.title, start, r.filter)
                  : QFileDialog::getOpenFileName(parent, r.title, start, r.filter);
}

void FileDialog::setAnswer(Answer answer) { answerSlot() = std::move(answer); }

}  // namespace velmora::gui

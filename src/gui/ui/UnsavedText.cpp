/*
 * Lets a text that failed to save be kept elsewhere or dropped, so the user can move on. The first
 * overload loops on a four-way choice. Copying to the clipboard or discarding ends it at once.
 * Saving to a file asks again when the file dialog is cancelled or the write fails. Cancel sets a
 * flag that makes every further call return false, without asking, until the event loop runs
 * again. The Storage overload only builds the reason from the storage's last error and the file's
 * path, then hands over to the first.
 */
#include "gui/ui/UnsavedText.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include "gui/ui/ChoiceBox.h"
#include "gui/ui/FileDialog.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {
// Set when the user picks Cancel and cleared by a zero-delay timer, so it stays true only for the
// rest of the event being handled.
bool wentBackInThisAction = false;

// Empty on success, else the reason.
QString WriteUtf8(const QString& file, const QString& text) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    const QByteArray bytes = text.toUtf8();
    // A short write and a failed commit both report through errorString; an uncommitted QSaveFile
    // drops its temporary file when destroyed.
    if (out.write(bytes) != bytes.size() || !out.commit()) return out.errorString();
    return {};
}
}  // namespace

bool LetGoOfUnsavedText(QWidget* parent, const QString& what, const QString& text, const QString& why) {
    if (wentBackInThisAction) return false;
    const QString title = QStringLiteral("Text not saved");
    // Runs until an answer ends the choice: a cancelled dialog or a failed write brings the same
    // question back rather than losing the text.
    for (;;) {
        const auto answer =
            AskChoice(parent,
                      QStringLiteral(
                          "%1 could not be saved: %2\n\nYou can copy it to the clipboard or save it to a file, "
                          "or discard it, and go on. Cancel goes back to the text.")
                          .arg(what, why),
                      title, QMessageBox::Apply | QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                      QMessageBox::Warning, QMessageBox::Apply,
                      {{QMessageBox::Apply, QStringLiteral("&Copy to Clipboard")},
                       {QMessageBox::Save, QStringLiteral("&Save to File\u2026")},
                       {QMessageBox::Discard, QStringLiteral("&Discard")}});
        if (answer == QMessageBox::Apply) {
            QGuiApplication::clipboard()->setText(text);
            return true;
        }
        if (answer == QMessageBox::Discard) return true;
        if (answer == QMessageBox::Save) {
            FileRequest request;
            request.save = true;
            request.title = QStringLiteral("Save the Text");
            request.initialDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            request.defaultName = QStringLiteral("unsaved text.txt");
            request.filter = QStringLiteral("Text files (*.txt);;All files (*)");
            const QString file = FileDialog::ask(parent, request);
            // An empty name means the file dialog was cancelled, so the question is asked again.
            if (file.isEmpty()) continue;
            if (const QString problem = WriteUtf8(file, text); !problem.isEmpty()) {
                MessageBox::show(parent,
                                 QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(file), problem),
                                 title, QMessageBox::Ok, QMessageBox::Warning);
                continue;
            }
            return true;
        }
        // Back to the text; the move the same click started is refused without asking again.
        wentBackInThisAction = true;
        // Fires once control is back in the event loop, after the rest of the current click has
        // been handled.
        QTimer::singleShot(0, [] { wentBackInThisAction = false; });
        return false;
    }
}

bool LetGoOfUnsavedText(QWidget* parent, Storage& storage, const QString& what, const QString& text,
                        const std::string& fileName) {
    const QString file = QString::fromStdString(storage.file(fileName).string());
    QString why = QString::fromStdString(storage.lastError());
    // The storage's reason may start with the file's path and ": "; that prefix is cut so the path
    // shows only once, in the parentheses. For example, "d/n.txt: disk full" becomes "disk full
    // (d/n.txt)".
    if (why.startsWith(file + QStringLiteral(": "))) why = why.mid(file.size() + 2);
    // Without this, an empty reason would leave the message reading "could not be saved:  (path)".
    if (why.isEmpty()) why = QStringLiteral("the file cannot be written");
    return LetGoOfUnsavedText(parent, what, text, QStringLiteral("%1 (%2)").arg(why, file));
}

}  // namespace velmora::gui

#pragma once
// cmdRestore ("&Restore a backup") of the settings panel: a list of the backups with
// their dates and sizes, a question, the restore, and everything shown read again.
#include <QObject>
#include <QString>
#include <memory>

#include "core/backup/Backups.h"
#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

class QDialog;
class QListWidget;

namespace velmora::gui {

class BackupRestore : public QObject {
    Q_OBJECT
public:
    BackupRestore(AppState& state, MainFrame& frame, QObject* parent = nullptr);

    // The line of a backup in the list: its date and time, size and why it was made.
    static QString EntryText(const BackupInfo& backup);
    // The window with lstBackups (newest first, each item's data its id) and cmdRestoreChosen.
    std::unique_ptr<QDialog> makeDialog();

public slots:
    void cmdRestore_Click();
    // Asks, then restores the backup id; false when the user said no or it failed (told).
    bool restore(const QString& id);

private:
    AppState& state_;
    MainFrame& frame_;
};

}  // namespace velmora::gui

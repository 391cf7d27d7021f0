/*
 * Lets the user pick a backup of the data folder and restore it. makeDialog lists the backups
 * newest first, each item holding its backup id, and cmdRestore_Click runs that dialog and passes
 * the chosen id to restore. restore asks for confirmation, finishes pending edits, calls
 * RestoreBackup and has the frame read the data from disk again.
 */
#include "gui/settings/BackupRestore.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {

// Formats a backup time as the locale's short date and time.
QString When(const DateTime& t) {
    const QDateTime at(QDate(t.date.year, t.date.month, t.date.day), QTime(t.hour, t.minute, t.second));
    return QLocale().toString(at, QLocale::ShortFormat);
}

}  // namespace

BackupRestore::BackupRestore(AppState& state, MainFrame& frame, QObject* parent)
    : QObject(parent), state_(state), frame_(frame) {}

QString BackupRestore::EntryText(const BackupInfo& backup) {
    const BackupManifest& m = backup.manifest;
    // For example, a backup with a reason gives "<date time>    <size>    (<reason>)", with four
    // spaces between the parts; without a reason the last part is left out.
    QString text = QStringLiteral("%1    %2").arg(When(m.time), QLocale().formattedDataSize(m.totalSize()));
    if (!m.reason.empty()) text += QStringLiteral("    (%1)").arg(QString::fromStdString(m.reason));
    return text;
}

std::unique_ptr<QDialog> BackupRestore::makeDialog() {
    auto dialog = std::make_unique<QDialog>(frame_.window());
    dialog->setObjectName(QStringLiteral("dlgRestore"));
    dialog->setWindowTitle(QStringLiteral("Restore a backup"));
    auto* layout = new QVBoxLayout(dialog.get());
    auto* label = new QLabel(QStringLiteral("Backups of the data folder, newest first:"), dialog.get());
    auto* list = new QListWidget(dialog.get());
    list->setObjectName(QStringLiteral("lstBackups"));
    list->setAccessibleName(QStringLiteral("Backups"));
    label->setBuddy(list);
    const std::vector<BackupInfo> backups = ListBackups(state_.storage.dataDir());
    // Walking the vector backwards puts the last entry from ListBackups at the top.
    for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
        auto* item = new QListWidgetItem(EntryText(*it), list);
        item->setData(Qt::UserRole, QString::fromStdString(it->id));
    }
    if (list->count() > 0) list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog.get());
    QPushButton* restore = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("cmdRestoreChosen"));
    // Restore is enabled only when real backups are listed; this is decided before the placeholder
    // line below is added.
    restore->setEnabled(list->count() > 0);
    connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    // A double click accepts the dialog just as the Restore button does.
    connect(list, &QListWidget::itemDoubleClicked, dialog.get(), &QDialog::accept);
    layout->addWidget(label);
    // The placeholder item carries no id, so accepting it, for example by a double click, restores
    // nothing.
    if (backups.empty()) list->addItem(QStringLiteral("No backup has been made yet."));
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog->resize(460, 320);
    return dialog;
}

void BackupRestore::cmdRestore_Click() {
    std::unique_ptr<QDialog> dialog = makeDialog();
    // Cancel, Escape and the close box all end here, and the dialog is freed when the function
    // returns.
    if (frame_.runModal(*dialog) != QDialog::Accepted) return;
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstBackups"));
    QListWidgetItem* chosen = list ? list->currentItem() : nullptr;
    const QString id = chosen ? chosen->data(Qt::UserRole).toString() : QString();
    // An empty id, from no current item or from the placeholder, does nothing.
    if (!id.isEmpty()) restore(id);
}

bool BackupRestore::restore(const QString& id) {
    // The raw id is shown in the question if no listed backup matches it.
    QString when = id;
    for (const BackupInfo& b : ListBackups(state_.storage.dataDir()))
        if (QString::fromStdString(b.id) == id) when = When(b.manifest.time);
    // No is the default button, so Enter declines.
    const auto answer = MessageBox::show(
        frame_.window(),
        QStringLiteral("Restore the backup of %1?\n\nEverything changed since then is replaced. The data as it "
                       "is now is backed up first, so this can be undone by restoring that backup.")
            .arg(when),
        QStringLiteral("Restore a backup"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
    if (answer != QMessageBox::Yes) return false;
    // An edit in progress goes in first, so it is part of the backup of the present data
    // and is not written over the restored files afterwards.
    if (!frame_.finishPendingEdits()) return false;
    const RestoreResult r = RestoreBackup(state_.storage, id.toStdString(), state_.clock());
    // On failure the frame is not refreshed, and the message carries the reason from
    // RestoreResult.
    if (!r.ok) {
        MessageBox::show(frame_.window(),
                         QStringLiteral("The backup was not restored; nothing was changed.\n%1")
                             .arg(QString::fromStdString(r.error)),
                         QStringLiteral("Restore a backup"), QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    // The frame reads the restored data before the success message is shown.
    frame_.refreshFromDisk();
    MessageBox::show(frame_.window(), QStringLiteral("The backup of %1 was restored.").arg(when),
                     QStringLiteral("Restore a backup"));
    return true;
}

}  // namespace velmora::gui

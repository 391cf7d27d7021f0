#pragma once
// A change of the whole data folder (the vault turned on or off, the files sealed under a
// new master key) runs on a worker thread while a modal progress window says how far it
// is: the window stays painted and answers, and nothing of it reads or writes the folder
// meanwhile (AppState::folderBusy), so the worker has the folder to itself and hands it
// back when it is done. The program does not close before.
#include <QString>
#include <functional>

#include "core/vault/Vault.h"
#include "gui/frame/AppState.h"

class QWidget;

namespace velmora::gui {

// Returns once work is done. work runs on the worker thread and gets the progress to
// tell; what it returns or reports is the caller's to carry back (it runs to its end).
void RunFolderWork(AppState& state, QWidget* parent, const QString& label,
                   const std::function<void(const VaultProgress& progress)>& work);

}  // namespace velmora::gui

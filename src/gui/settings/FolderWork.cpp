#include "gui/settings/FolderWork.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <memory>

namespace velmora::gui {

namespace {
// Neither Escape nor the window's close button stops a change half made: the journal
// would undo it, but the user asked for it and waits the few seconds.
class WorkProgress : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};
}  // namespace

void RunFolderWork(AppState& state, QWidget* parent, const QString& label,
                   const std::function<void(const VaultProgress& progress)>& work) {
    WorkProgress dialog(label, QString(), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("frmFolderWork"));
    dialog.setWindowTitle(QStringLiteral("Vault"));
    dialog.setCancelButton(nullptr);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(360);

    const bool paused = state.alarmCheckPaused;
    state.alarmCheckPaused = true;
    state.folderBusy = true;
    // Steps come from the worker; the window shows them on its own thread (a step posted
    // after the window is gone is dropped with it).
    const VaultProgress progress = [&dialog](int done, int total) {
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog, done, total] {
                // The first step (a key derived, seconds) shows as busy, not as a bar stuck at 0.
                if (done == 0) return;
                dialog.setMaximum(total);
                dialog.setValue(done);
            },
            Qt::QueuedConnection);
    };
    std::unique_ptr<QThread> thread(QThread::create([&work, &progress] { work(progress); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    dialog.show();
    loop.exec();
    thread->wait();
    state.folderBusy = false;
    state.alarmCheckPaused = paused;
}

}  // namespace velmora::gui

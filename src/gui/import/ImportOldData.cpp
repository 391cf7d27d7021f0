#include "gui/import/ImportOldData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <system_error>

#include "core/backup/DailyBackup.h"
#include "core/import/ImportV1.h"
#include "gui/frame/Panel.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {

// The busy pointer for as long as the import runs, whichever way it ends.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

std::uintmax_t SizeOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

QString Count(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

ImportOldData::ImportOldData(AppState& state, MainFrame& frame, QObject* parent)
    : QObject(parent), state_(state), frame_(frame) {}

void ImportOldData::cmdExport_Click() {
    CommonDlg& dlg = CommonDlg::of(frame_.window());
    dlg.DialogTitle = QStringLiteral("Import data files from old versions");
    dlg.CancelError = false;
    dlg.Filter = QStringLiteral("Old Calendar Files |*.ini;*.dat;");
    dlg.FilterIndex = 1;
    // The old version lived in a folder of its own; its settings file marks the place.
    dlg.InitialDir = QDir::homePath();
    dlg.DefaultFilename = QStringLiteral("Calendar.ini");
    dlg.DefaultExt.clear();
    dlg.flags = 0;
    dlg.hOwner = frame_.window();
    const bool trayReady = state_.trayReady;
    state_.trayReady = false;
    dlg.ShowOpen();
    state_.trayReady = trayReady;
    if (dlg.FileName.isEmpty() || dlg.flags == 0) return;

    // Any file of the old folder points at it; the file itself is not read.
    const std::string folderText = ParentFolderText(QFile::encodeName(dlg.FileName).toStdString());
    if (folderText.empty()) return;
    const std::filesystem::path folder(folderText);

    // A mistaken import can be undone: the data as it was is backed up first.
    const BackupResult backup = BackupBefore(state_.storage.folder(), state_.clock(), "before import");
    if (!backup.ok) {
        MessageBox::show(frame_.window(),
                         QStringLiteral("No backup of the data could be made, so nothing was imported.\n%1")
                             .arg(QString::fromStdString(backup.error)),
                         {}, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    ImportResult result;
    {
        BusyPointer busy;
        std::unique_ptr<QProgressDialog> progress;
        if (SizeOf(folder / kOldDiaryFile) + SizeOf(folder / kOldEventsFile) >= kLargeImport) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Importing the old files..."), QString(), 0,
                                                         100, frame_.window());
            progress->setObjectName(QStringLiteral("dlgImportProgress"));
            progress->setWindowTitle(QStringLiteral("Import 1.x files"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->setAutoClose(false);
            progress->setValue(0);
        }
        int lastPercent = -1;
        const ImportProgress report = [&](std::string_view file, std::size_t done, std::size_t total) {
            if (!progress || total == 0) return;
            const int percent = int(done * 100 / total);
            if (percent == lastPercent) return;
            lastPercent = percent;
            progress->setLabelText(
                QStringLiteral("Importing %1...").arg(QString::fromUtf8(file.data(), qsizetype(file.size()))));
            progress->setValue(percent);
        };
        state_.alarmCheckPaused = true;
        result = ImportVersion1(state_.storage, state_.dataKey, folder, nullptr, report);
        state_.alarmCheckPaused = false;
        state_.storage.CloseRecordFiles();
        if (progress) progress->close();
        // What was written is shown, also when the import stopped half way.
        if (result.marks || result.days || result.events) refresh();
    }

    if (!result.ok) {
        MessageBox::show(frame_.window(), QString::fromStdString(ImportFailureMessage(result)), {}, QMessageBox::Ok,
                         QMessageBox::Warning);
        return;
    }
    MessageBox::show(frame_.window(),
                     QStringLiteral("The old files were imported: %1, %2 and %3.")
                         .arg(Count(result.marks, "mark", "marks"), Count(result.days, "diary text", "diary texts"),
                              Count(result.events, "event", "events")));
}

void ImportOldData::refresh() {
    frame_.UpdateCycleStats();
    // The shown month's marks are read again, not kept from before the import.
    state_.marks = MonthMarks();
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
    frame_.forEachPanel([](Panel& p) {
        // The diary's day list is built at start-up; it is built again from the files.
        if (p.caption() == QLatin1String("Diary")) p.startUp();
        p.monthChosen();
    });
}

}  // namespace velmora::gui

#pragma once
// frmMain: the frame of all panels, its start-up, the panel switch, the clock, the tray
// and the shutdown.
#include <QRect>
#include <QWidget>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include "core/storage/PreparedIndex.h"
#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"
#include "gui/shell/PanelFactory.h"
#include "gui/shell/TabArea.h"

class QLabel;
class QListWidget;
class QTabWidget;
class QTimer;

namespace velmora::gui {

class CalendarPanel;
class ClockStrip;
class LazyPanel;
class FolderWatcher;
class StartChecks;
class StatisticTab;
class TrayIcon;
class VaultLock;

struct StartOptions {
    std::filesystem::path dataDir;
    std::filesystem::path executable;
    Clock clock = SystemNow;
    bool useTray = true;  // tests leave the desktop's tray alone
    PanelFactory panels = PanelFactory::Default();
};

class MainWindow : public QWidget, public MainFrame {
    Q_OBJECT
public:
    explicit MainWindow(StartOptions options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up; false when the password check ends the program.
    bool load();

    AppState& state() { return state_; }
    Storage& storage() { return storage_; }
    CalendarPanel* calendar() const { return calendar_; }
    StatisticTab* statisticTab() const { return statisticTab_; }
    QTabWidget* tabs() const { return SSTab1_; }
    ClockStrip* clockStrip() const { return picToday_; }
    TrayIcon* tray() const { return tray_; }
    bool unloaded() const { return unloaded_; }
    bool locked() const { return locked_; }
    VaultLock* vaultLock() const { return lock_; }

    // MainFrame
    void PaintMonth(int month, int year) override;
    bool finishPendingEdits() override;
    bool showDate(const Date& date) override;
    void UpdateCycleStats() override;
    int runModal(QDialog& dialog) override;
    void requestExit() override;
    void hideWindow() override;
    QListWidget* list(const QString& objectName) override;
    void forEachPanel(const std::function<void(Panel&)>& fn) override;
    QWidget* control(const QString& objectName) override;
    void reportWriteFailure(const QString& file, const QString& reason = {}) override;
    QWidget* window() override { return this; }

    // Another process changed the data folder: marks, statistics, lists and the open panel
    // show what is stored now; an edit in progress is kept.
    void refreshFromDisk() override;
    FolderWatcher* folderWatcher() const { return watcher_; }
    // Does now what the start leaves until after the first paint (the tray icon, the
    // desktop's lock signals), waits for the integrity check and the daily backup, and
    // tells what they found (a test sees the start as a user does once they ended).
    void finishStartChecks();

public slots:
    void SSTab1_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void trayDoubleClick();
    void mnuCalendar_Click();
    void mnuExit_Click();
    // Locks an open vault: the key and every opened page are dropped and the panels hidden
    // until the password is typed again (Ctrl+L, the tray's Lock, idle time, screen lock).
    void lockVault();

signals:
    // Exit has written the settings and removed the tray icon: the program may end.
    void programEnded();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the event would show another tab (a click, a wheel turn or a key).
    bool changesTab(QObject* watched, QEvent* event) const;
    // Brings the window to the front, and with it a question or window open over it.
    void bringForward();
    void buildWindow();
    // The list area and its caption as the open tab wants them.
    void showListOfTab();
    void unload();
    void saveSettings();
    void addTrayIcon();
    // What waits for the first paint; once.
    void afterFirstPaint();
    void showReadOnlyReason(const QString& why);
    void unlockAfterLock();

    StartOptions options_;
    Storage storage_;
    AppState state_;
    QLabel* imgBack_ = nullptr;
    CalendarPanel* calendar_ = nullptr;
    ClockStrip* picToday_ = nullptr;
    QLabel* lblLstCaption_ = nullptr;
    QLabel* lblReadOnly_ = nullptr;  // under the list area, only in a read-only folder
    std::vector<QListWidget*> lists_;
    QRect listPlace_;
    TabArea* SSTab1_ = nullptr;
    std::vector<Panel*> panels_;
    LazyPanel* diary_ = nullptr;
    StatisticTab* statisticTab_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QTimer* Timer2_ = nullptr;
    TrayIcon* tray_ = nullptr;
    FolderWatcher* watcher_ = nullptr;
    bool unloaded_ = false;
    bool inTrayEvent_ = false;
    VaultLock* lock_ = nullptr;
    StartChecks* checks_ = nullptr;  // started by the first paint
    bool afterFirstPaintQueued_ = false;
    bool afterFirstPaintDone_ = false;
    bool locked_ = false;
    bool reopening_ = false;
    std::vector<QWidget*> hiddenByLock_;
    // The index of the diary's texts, built on another core while the window is made.
    std::future<PreparedIndex> preparedIndex_;
};

}  // namespace velmora::gui

#include "gui/shell/MainWindow.h"
#include "gui/signs/MonthSigns.h"

#include <sodium.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "core/backup/DailyBackup.h"
#include "core/calendar/CycleHistory.h"
#include "core/calendar/MonthPainting.h"
#include "core/keys/KeyStore.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/signs/SignsReading.h"
#include "core/storage/WriteAccess.h"
#include "core/vault/Vault.h"
#include "core/window/PanelSwitch.h"
#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/diary/DiaryTab.h"
#include "gui/settings/PasswordPrompt.h"
#include "gui/settings/PublishRunner.h"
#include "gui/settings/SettingsPanel.h"
#include "gui/settings/VaultUnlock.h"
#include "gui/shell/ClockStrip.h"
#include "gui/shell/FolderWatcher.h"
#include "gui/shell/LazyPanel.h"
#include "gui/shell/StartChecks.h"
#include "gui/shell/StartupCheck.h"
#include "gui/shell/TrayIcon.h"
#include "gui/shell/VaultLock.h"
#include "gui/shell/VaultReopen.h"
#include "gui/statistic/StatisticPanel.h"
#include "gui/statistic/StatisticTab.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/FocusFrame.h"
#include "gui/ui/MessageBox.h"
#include "gui/ui/Modal.h"
#include "gui/ui/Refusal.h"
#include "gui/ui/Resources.h"

namespace velmora::gui {

namespace {
constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 640;
// The lists of the list area with the names their caption gives them.
const struct {
    const char* name;
    const char* spoken;
} kLists[] = {{"lstDiary", "List of diary records"},
              {"lstDates", "List of events"},
              {"lstImages", "List of images"},
              {"lstNote", "List of notebooks"},
              {"lstHelp", "Calendar Help"}};
}  // namespace

MainWindow::MainWindow(StartOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), storage_(options_.dataDir), state_(storage_) {
    state_.dataDir = options_.dataDir;
    state_.executable = options_.executable;
    state_.clock = options_.clock;
    try {
        preparedIndex_ = std::async(std::launch::async, [dir = options_.dataDir] {
            try {
                return PreparedIndex::Build(dir);
            } catch (...) {
                return PreparedIndex();  // built when first needed instead
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first read builds the index.
    }
    // The change goes on when its daily backup fails; the user is told once the change
    // is done (the folder's lock is not held while a message waits).
    InstallDailyBackup(
        storage_.folder(), [this] { return state_.clock(); },
        [this](const std::string& why) {
            QTimer::singleShot(0, this, [this, text = QString::fromStdString(why)] {
                MessageBox::show(this, text, {}, QMessageBox::Ok, QMessageBox::Warning);
            });
        });
    buildWindow();
    // The desktop session may end without anyone pressing Exit: keep the settings then.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { saveSettings(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { unload(); });
}

MainWindow::~MainWindow() {
    delete tray_;
    tray_ = nullptr;
}

void MainWindow::buildWindow() {
    setObjectName(QStringLiteral("frmMain"));
    // Task lists show the title from its start: no centring blanks here.
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(ProgramIcon(state_.dataDir));
    setFixedSize(kWindowWidth, kWindowHeight);
    // The window has one size: no maximise button that would do nothing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    imgBack_ = new QLabel(this);
    imgBack_->setObjectName(QStringLiteral("imgBack"));
    imgBack_->setGeometry(0, 0, kWindowWidth, kWindowHeight);

    calendar_ = new CalendarPanel(state_, *this, this);
    calendar_->move(10, 10);

    picToday_ = new ClockStrip(state_.clock, this);
    picToday_->setGeometry(10, 388, 420, 26);

    // Every list of the list area has the same place; the lists of tabs built later are made with them.
    listPlace_ = QRect(calendar_->x(), 446, calendar_->width(), kWindowHeight - 446 - 10);
    list(QStringLiteral("lstDates"));
    list(QStringLiteral("lstImages"));
    lblLstCaption_ = new QLabel(this);
    lblLstCaption_->setObjectName(QStringLiteral("lblLstCaption"));
    QFont cf = lblLstCaption_->font();
    cf.setBold(true);
    lblLstCaption_->setFont(cf);

    SSTab1_ = new TabArea(this);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    SSTab1_->setGeometry(440, 10, 450, 620);

    const PanelFactory& f = options_.panels;
    // The tabs hidden at start are built when first shown: the first window waits for the
    // calendar, the open tab and the panels whose work the calendar shows (events, statistics).
    auto later = [this](const QString& caption, LazyPanel::Make make) {
        return new LazyPanel(state_, *this, caption, std::move(make));
    };
    Panel* events = f.events(state_, *this);
    diary_ = later(QStringLiteral("Diary"),
                   [this] { return new DiaryTab(state_, *this, *options_.panels.diaryTexts(state_, *this)); });
    Panel* help = later(QStringLiteral("Help"), [this] { return options_.panels.help(state_, *this); });
    Panel* image = f.image(state_, *this);
    statisticTab_ = new StatisticTab(state_, *this);
    Panel* note = later(QStringLiteral("Note"), [this] { return options_.panels.note(state_, *this); });
    panels_ = {events, diary_, help, image, statisticTab_, note};
    for (Panel* p : panels_) SSTab1_->addTab(p, p->caption());
    connect(SSTab1_, &QTabWidget::currentChanged, this, &MainWindow::SSTab1_Click);
    SSTab1_->installEventFilter(this);
    SSTab1_->tabBar()->installEventFilter(this);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(1000);
    connect(Timer1_, &QTimer::timeout, this, &MainWindow::Timer1_Timer);
    Timer2_ = new QTimer(this);
    Timer2_->setObjectName(QStringLiteral("Timer2"));
    Timer2_->setInterval(30000);
    connect(Timer2_, &QTimer::timeout, this, &MainWindow::Timer2_Timer);
}

bool MainWindow::load() {
    // Grid geometry and the pictures the painter uses.
    calendar_->view()->fixGeometry();
    const qreal density = devicePixelRatioF();
    calendar_->view()->setHearts(LoadResourceImage(state_.dataDir, QStringLiteral("heartgb.gif"), density),
                                 LoadResourceImage(state_.dataDir, QStringLiteral("heartg.gif"), density));
    // Scaled once to the window here, so that no paint scales it (or copies it) again.
    QImage back = LoadResourceImage(state_.dataDir, QStringLiteral("back.jpg"), density);
    const QSize backSize = (QSizeF(imgBack_->size()) * density).toSize();
    if (!back.isNull() && back.size() != backSize)
        back = back.scaled(backSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    back.setDevicePixelRatio(density);
    imgBack_->setPixmap(QPixmap::fromImage(std::move(back)));

    // The caption of the list area sits just above it.
    const int labelHeight = lblLstCaption_->sizeHint().height();
    lblLstCaption_->setGeometry(listPlace_.x(), listPlace_.y() - labelHeight - 2, listPlace_.width(), labelHeight);

    // The first reads of the texts use the index built meanwhile, when the diary is still
    // the one it was built from.
    if (preparedIndex_.valid()) preparedIndex_.get().AdoptInto(storage_);

    // A folder none of which can be read is said and the program ends: shown empty, it
    // would look like lost data.
    if (const std::string why = WhyNotReadable(storage_); !why.empty()) {
        MessageBox::show(this, QString::fromStdString(why), {}, QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }

    // The password, when one is set: a wrong one is said in the prompt, which asks again;
    // Cancel ends the program here. A vault always has one, and cannot say so before it
    // is opened. A vault replaced by plain files is never shown (or written) as a plain folder.
    if (const std::string why = DowngradeProblem(storage_.folder()); !why.empty()) {
        MessageBox::show(this, QString::fromStdString(why), {}, QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    const bool vault = FolderIsVault(storage_.folder());
    std::string password;
    if (vault || !StoredPassword(storage_).empty()) {
        PasswordPrompt prompt;
        prompt.setWindowIcon(windowIcon());
        prompt.setRetryReasons({kVaultChangedMeanwhile});
        // The vault's key is derived off this thread: the prompt stays on screen and says so.
        prompt.setCheck([this, vault](const std::string& typed, PasswordPrompt::Done done) {
            auto rest = [this, &typed, done](const std::string& why) {
                done(why.empty() && !CheckPassword(storage_, typed) ? std::string("wrong password") : why);
            };
            if (vault)
                UnlockVaultInBackground(storage_.folder(), typed, this, rest);
            else
                rest({});
        });
        do {
            state_.alarmCheckPaused = true;
            prompt.run(RunModal);
            state_.alarmCheckPaused = false;
        } while (prompt.outcome() == PasswordPrompt::Outcome::Wrong);
        if (prompt.outcome() == PasswordPrompt::Outcome::Cancelled) return false;
        if (prompt.outcome() == PasswordPrompt::Outcome::Failed) {
            // A damaged vault is said, and cannot be opened by trying again.
            MessageBox::show(this, QString::fromStdString(prompt.failure()));
            return false;
        }
        if (const std::string& warning = storage_.folder().vaultWarning(); vault && !warning.empty())
            MessageBox::show(this, QString::fromStdString(warning), {}, QMessageBox::Ok, QMessageBox::Warning);
        password = prompt.typed();
        prompt.forget();
    }

    // The password serves the data key and the check below, then goes: the program keeps
    // no password for the session.
    const KeySetupResult key = KeySetup(storage_, password, state_.clock);
    state_.dataKey = key.dataKey;
    if (key.writeFailed) reportWriteFailure(QString::fromStdString(storage_.file("diarym.db").string()));
    if (!key.numeric && !key.readFailed)
        MessageBox::show(this,
                         QStringLiteral("You can not open crypted Calendar files. Your diarym.db file is corrupted."));
    const std::string notWritable = WhyNotWritable(storage_);
    setWindowTitle(TitleForFolder(notWritable));
    if (!notWritable.empty()) showReadOnlyReason(QString::fromStdString(notWritable));
    {
        // The check needs the password for the data key's stored copies; the worker wipes
        // its copy when the check is done.
        StartChecks::Input in;
        in.dataDir = state_.dataDir;
        in.password = password;
        // A copy of its own: the key's memory is opened and closed by each user, and the
        // worker must not race the window's thread over it.
        if (const auto& key = storage_.folder().vaultKey()) in.vaultKey = std::make_shared<const SecretKey>(*key);
        in.vaultId = storage_.folder().vaultId();
        in.recovered = storage_.folder().recoveredJournal();
        in.now = state_.clock();
        in.backup = notWritable.empty();
        checks_ = new StartChecks(
            std::move(in), [this](const StartChecks::Outcome& o) { TellStartChecks(this, o); }, this);
    }
    sodium_memzero(password.data(), password.size());

    const Date today = state_.today();
    calendar_->fillCombos(today);
    {
        const QSignalBlocker block(SSTab1_);
        SSTab1_->setCurrentIndex(3);
    }
    // The open page gets now the size the window's show would give it, so that what it
    // prepares at its size (the day's picture) is under way before the window shows.
    if (!isVisible()) SSTab1_->currentWidget()->resize(SSTab1_->pageSize());

    const Settings settings = Settings::Load(state_.settingsFile());
    state_.pauses = PauseList::Load(state_.settingsFile());
    state_.switches = settings.switches;
    statisticTab_->settings()->showStart(settings.start);
    statisticTab_->statistics()->fillCycleCounts(settings.cycles);

    diary_->prepare();

    state_.selectedDate = today;
    state_.selectedDay = today.day;
    state_.shownMonth = today.month;
    state_.shownYear = today.year;
    state_.firstColumnOffset = FirstColumnOffset(today.month, today.year);
    state_.selectedCell = state_.firstColumnOffset + today.day - 1;

    UpdateCycleStats();
    PaintMonth(state_.shownMonth, state_.shownYear);

    for (Panel* p : panels_)
        if (p != diary_) p->prepare();
    Timer2_->start();
    Timer1_->start();

    state_.loaded = true;
    statisticTab_->settings()->showSwitches(state_.switches);

    for (Panel* p : panels_) p->startUp();
    // The paint above showed the selected day in the open tab: showing it again would read
    // its texts a second time.
    showListOfTab();
    // The index of the texts stays: the first month switch or save would read the whole
    // diary again to rebuild it.
    storage_.CloseRecordHandles();

    watcher_ = new FolderWatcher(storage_, this);
    connect(watcher_, &FolderWatcher::changedElsewhere, this, &MainWindow::refreshFromDisk);
    watcher_->setBusy([this] { return state_.folderBusy; });
    lock_ = new VaultLock(this);
    connect(lock_, &VaultLock::lockRequested, this, &MainWindow::lockVault);
    lock_->setIdleMinutes(std::atoi(ReadIni(state_.settingsFile(), "Vault", "LockMinutes", "10").c_str()));
    auto* actLock = new QAction(QStringLiteral("&Lock"), this);
    actLock->setObjectName(QStringLiteral("actLock"));
    actLock->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(actLock, &QAction::triggered, this, &MainWindow::lockVault);
    addAction(actLock);
    // The keys work in the calendar from the first moment.
    calendar_->view()->setFocus();
    return true;
}

void MainWindow::showReadOnlyReason(const QString& why) {
    // Said once and quietly, under the lists, which give up the room: a message box at
    // every attempt to type would be the trap again.
    lblReadOnly_ = new QLabel(this);
    lblReadOnly_->setObjectName(QStringLiteral("lblReadOnly"));
    lblReadOnly_->setWordWrap(true);
    lblReadOnly_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblReadOnly_->setStyleSheet(
        QStringLiteral("QLabel { background: rgb(255, 250, 215); color: rgb(60, 50, 0);"
                       " border: 1px solid rgb(200, 180, 90); padding: 3px; }"));
    lblReadOnly_->setText(QStringLiteral("Only reading: %1 Everything can be read and copied; nothing can be "
                                         "changed.")
                              .arg(why));
    const int width = listPlace_.width();
    const int height = lblReadOnly_->heightForWidth(width);
    lblReadOnly_->setGeometry(listPlace_.x(), listPlace_.bottom() + 1 - height, width, height);
    listPlace_.setHeight(listPlace_.height() - height - 4);
    for (QListWidget* l : lists_) l->setGeometry(listPlace_);
    lblReadOnly_->show();
}

void MainWindow::addTrayIcon() {
    if (!TrayIcon::available()) return;
    tray_ = new TrayIcon(windowIcon());
    connect(tray_, &TrayIcon::doubleClicked, this, &MainWindow::trayDoubleClick);
    connect(tray_, &TrayIcon::calendarChosen, this, &MainWindow::mnuCalendar_Click);
    connect(tray_, &TrayIcon::exitChosen, this, &MainWindow::mnuExit_Click);
    connect(tray_, &TrayIcon::lockChosen, this, &MainWindow::lockVault);
    const Date t = state_.today();
    tray_->show(QStringLiteral("Velmora ") +
                QLocale().toString(QDate(t.year, t.month, t.day), QStringLiteral("dd MMM yy")));
    state_.trayReady = true;
}

void MainWindow::PaintMonth(int month, int year) {
    // One session for the whole paint: every file is read as one consistent state.
    ReadSession session(storage_.folder());
    if (state_.marks.month() != month || state_.marks.year() != year) {
        // A mark file that cannot be read shows no marks rather than another month's.
        if (!state_.marks.LoadMonthMarks(storage_, month, year)) state_.marks = MonthMarks();
    }
    for (DayFont& f : state_.dayFonts) f = DayFont{};
    for (Panel* p : panels_) p->buildMonth(month, year);
    LoadMonthSigns(state_, month, year);

    state_.shownMonth = month;
    state_.shownYear = year;
    state_.daysInMonth = DaysInMonth(month, year);
    state_.selectedDay = std::clamp(state_.selectedDay, 1, state_.daysInMonth);
    state_.selectedDate = Date{year, month, state_.selectedDay};
    state_.firstColumnOffset = FirstColumnOffset(month, year);
    state_.selectedCell = state_.firstColumnOffset + state_.selectedDay - 1;

    PrognosMenses(state_.marks, state_.stats, month, year, state_.selectedDate);
    ApplyPauses(state_.marks, state_.pauses, state_.stats, month, year, state_.today());
    if (state_.learnedForecast)
        ApplyLearnedForecast(state_.marks, *state_.learnedForecast, state_.stats, month, year, state_.selectedDate);
    state_.pausedDays = PausedDaysOf(state_.pauses, month, year);
    ComputeStatusTexts(state_.marks, month, year, state_.today(), state_.switches);
    // A forecast from the temperature shift has its own range: the spread of the cycles says nothing of it.
    AppendInsightStatus(state_.marks, state_.pauses, state_.stats, state_.learnedForecast ? 0.0 : state_.cycleSpread,
                        month, year);
    if (state_.recordsTemperature)
        AppendForecastSource(state_.marks, state_.learnedForecast, state_.stats, month, year);
    calendar_->view()->paintMonth();

    const Rgb season = SeasonColour(month);
    QListWidget* lstDates = list(QStringLiteral("lstDates"));
    QPalette pal = lstDates->palette();
    pal.setColor(QPalette::Base, QColor(season.r, season.g, season.b));
    lstDates->setPalette(pal);

    QWidget* current = SSTab1_->currentWidget();
    for (Panel* p : panels_) p->selectedDayPainted(p == current);
    // Every change ends in a paint: the automatic publish counts its quiet while from here.
    if (statisticTab_ && statisticTab_->settings()) statisticTab_->settings()->publisher()->dataChanged();
}

void MainWindow::refreshFromDisk() {
    // A locked window reads nothing: what changed is read when it opens again.
    if (!state_.loaded || unloaded_ || locked_ || reopening_) return;
    // While the password for a vault made elsewhere is asked, the folder is looked at again
    // by the timers: one question is enough.
    reopening_ = true;
    const bool open = VaultReopen(state_, *this).ensureOpen();
    reopening_ = false;
    // A vault made by another program is opened before anything is read from it: without
    // its key every text would look gone.
    if (!open) {
        requestExit();
        return;
    }
    state_.pauses = PauseList::Load(state_.settingsFile());
    // The shown month's marks are read again by the paint.
    state_.marks = MonthMarks();
    UpdateCycleStats();
    state_.refreshing = true;
    PaintMonth(state_.shownMonth, state_.shownYear);
    for (Panel* p : panels_) p->externalChange();
    state_.refreshing = false;
}

bool MainWindow::finishPendingEdits() {
    for (Panel* p : panels_)
        if (!p->finishPendingEdits()) return false;
    return true;
}

bool MainWindow::showDate(const Date& date) { return calendar_->showDate(date); }

void MainWindow::UpdateCycleStats() {
    const int n = statisticTab_->statistics()->cycleCount();
    // Cycles that pauses overlap are left out; without pauses these are the plain statistics.
    CycleHistory history;
    if (LoadCycleHistory(storage_, n, state_.pauses, history)) {
        state_.stats = history.stats;
        state_.cycleSpread = history.stddev;
    }
    // Signs that cannot be read leave the forecast to the calendar.
    CycleInsight insight;
    SignsForecast signs;
    if (LoadCycleInsight(storage_, n, state_.pauses, state_.today(), insight))
        LoadSignsForecast(storage_, insight, signs);
    state_.learnedForecast = signs.learned;
    state_.recordsTemperature = signs.recordsTemperature;
    statisticTab_->statistics()->showStats(state_.stats);
    statisticTab_->cyclesChanged();
}

int MainWindow::runModal(QDialog& dialog) {
    state_.alarmCheckPaused = true;
    const int r = RunModal(dialog);
    state_.alarmCheckPaused = false;
    return r;
}

void MainWindow::requestExit() {
    state_.exitRequested = true;
    close();
}

void MainWindow::hideWindow() {
    // Without a tray there is no way back from hidden: minimise instead.
    if (tray_ && state_.trayReady && tray_->isShown())
        hide();
    else
        showMinimized();
}

QListWidget* MainWindow::list(const QString& objectName) {
    for (QListWidget* l : lists_)
        if (l->objectName() == objectName) return l;
    // The list of a tab built on first use is made with it.
    for (const auto& spec : kLists) {
        if (objectName != QLatin1String(spec.name)) continue;
        auto* l = new QListWidget(this);
        l->setObjectName(objectName);
        l->setAccessibleName(QString::fromLatin1(spec.spoken));
        ShowFocusFrame(l);
        ShowScrollHandle(l);
        l->setGeometry(listPlace_);
        l->hide();
        // In the keyboard's order with the other lists, wherever it is made.
        if (!lists_.empty()) setTabOrder(lists_.back(), l);
        lists_.push_back(l);
        return l;
    }
    return nullptr;
}

QWidget* MainWindow::control(const QString& objectName) {
    if (auto* w = findChild<QWidget*>(objectName)) return w;
    for (Panel* p : panels_)
        if (auto* lazy = qobject_cast<LazyPanel*>(p); lazy && !lazy->built()) lazy->panel();
    return findChild<QWidget*>(objectName);
}

void MainWindow::forEachPanel(const std::function<void(Panel&)>& fn) {
    for (Panel* p : panels_) fn(*p);
}

void MainWindow::reportWriteFailure(const QString& file, const QString& reason) {
    // The storage layer knows why its last write failed (the system's reason).
    QString why = reason.isEmpty() ? QString::fromStdString(storage_.lastError()) : reason;
    if (why.startsWith(file + QStringLiteral(": "))) why = why.mid(file.size() + 2);
    // One click can try the same save twice (leaving the box, then the move it starts):
    // the user is told once.
    TellRefusal(this, why.isEmpty() ? QStringLiteral("Could not write %1.").arg(file)
                                    : QStringLiteral("Could not write %1: %2").arg(file, why));
}

void MainWindow::SSTab1_Click() {
    // A tab seen for the first time is built before its list is shown: the panel fills it.
    if (auto* lazy = qobject_cast<LazyPanel*>(SSTab1_->currentWidget())) lazy->panel();
    showListOfTab();
    if (auto* p = qobject_cast<Panel*>(SSTab1_->currentWidget())) p->tabShown();
}

void MainWindow::showListOfTab() {
    for (QListWidget* l : lists_) l->hide();
    const QString caption = SSTab1_->tabText(SSTab1_->currentIndex());
    const PanelList choice = ListForTab(caption.toStdString());
    lblLstCaption_->setText(QString::fromStdString(choice.caption));
    QListWidget* shown = list(QString::fromStdString(choice.list));
    auto colour = [](QListWidget* l, QColor c) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Base, c);
        l->setPalette(pal);
    };
    if (caption == QLatin1String("Diary")) colour(shown, QColor(192, 255, 255));
    if (caption == QLatin1String("Image")) colour(shown, QColor(255, 255, 192));
    if (shown) shown->show();
}

void MainWindow::Timer1_Timer() { picToday_->Timer1_Timer(); }

void MainWindow::Timer2_Timer() {
    if (state_.alarmCheckPaused || locked_) return;
    for (Panel* p : panels_) p->alarmCheck();
}

void MainWindow::trayDoubleClick() {
    if (inTrayEvent_) return;
    inTrayEvent_ = true;
    bringForward();
    inTrayEvent_ = false;
}

void MainWindow::mnuCalendar_Click() { bringForward(); }

void MainWindow::lockVault() {
    if (locked_ || unloaded_ || !state_.loaded) return;
    // A change of the whole folder runs on a worker: the lock follows once it is done.
    if (state_.folderBusy) {
        QTimer::singleShot(200, this, &MainWindow::lockVault);
        return;
    }
    if (!HasVault(storage_.dataDir())) return;
    if (!finishPendingEdits()) return;
    locked_ = true;
    // The key, every opened page and the data key go; the panels hide behind the prompt.
    storage_.CloseRecordFiles();
    storage_.folder().SetVaultKey(nullptr);
    storage_.folder().CloseFiles();
    sodium_memzero(state_.dataKey.data(), state_.dataKey.size());
    state_.dataKey.clear();
    hiddenByLock_.clear();
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) hiddenByLock_.push_back(w), w->hide();
    // What the window shows meanwhile: that it is locked, and nothing of the data.
    auto* lblLocked = new QLabel(QStringLiteral("Velmora is locked. Enter the password to show your data."), this);
    lblLocked->setObjectName(QStringLiteral("lblLocked"));
    lblLocked->setAlignment(Qt::AlignCenter);
    lblLocked->setGeometry(rect());
    lblLocked->show();
    QTimer::singleShot(0, this, &MainWindow::unlockAfterLock);
}

void MainWindow::unlockAfterLock() {
    PasswordPrompt prompt(this);
    prompt.setWindowIcon(windowIcon());
    prompt.setRetryReasons({kVaultChangedMeanwhile});
    prompt.setCheck([this](const std::string& typed, PasswordPrompt::Done done) {
        UnlockVaultInBackground(storage_.folder(), typed, this, std::move(done));
    });
    while (locked_) {
        prompt.run([this](QDialog& d) { return runModal(d); });
        switch (prompt.outcome()) {
            case PasswordPrompt::Outcome::Wrong:
                break;
            case PasswordPrompt::Outcome::Cancelled:
                // Without the password nothing can be shown: the program ends, as at start-up.
                requestExit();
                return;
            case PasswordPrompt::Outcome::Failed:
                MessageBox::show(this, QString::fromStdString(prompt.failure()), QStringLiteral("Vault"),
                                 QMessageBox::Ok, QMessageBox::Warning);
                break;
            case PasswordPrompt::Outcome::Opened:
                state_.dataKey = KeySetup(storage_, prompt.typed(), state_.clock).dataKey;
                prompt.forget();
                locked_ = false;
                break;
        }
    }
    delete findChild<QLabel*>(QStringLiteral("lblLocked"), Qt::FindDirectChildrenOnly);
    for (QWidget* w : hiddenByLock_) w->show();
    hiddenByLock_.clear();
    refreshFromDisk();
}

void MainWindow::mnuExit_Click() {
    // A question still open is the user's to answer; Exit waits for it.
    if (QApplication::activeModalWidget()) return bringForward();
    requestExit();
}

void MainWindow::bringForward() {
    if (!isVisible() || isMinimized()) showNormal();
    raise();
    activateWindow();
    // A question or window open over the calendar stays open, in front.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

bool MainWindow::changesTab(QObject* watched, QEvent* event) const {
    QTabBar* bar = SSTab1_->tabBar();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (watched != bar) return false;
            const auto* me = static_cast<QMouseEvent*>(event);
            const int tab = bar->tabAt(me->position().toPoint());
            return me->button() == Qt::LeftButton && tab >= 0 && tab != bar->currentIndex();
        }
        case QEvent::Wheel:
            return watched == bar;
        case QEvent::KeyPress: {
            const auto* ke = static_cast<QKeyEvent*>(event);
            const int key = ke->key();
            if (watched == bar)
                return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
            return (ke->modifiers() & Qt::ControlModifier) &&
                   (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_PageUp || key == Qt::Key_PageDown);
        }
        default:
            return false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The panel shown is asked before the tab strip moves, so that the strip never shows
    // another tab over a panel that keeps the user (a text that cannot be stored).
    if ((watched == SSTab1_ || watched == SSTab1_->tabBar()) && changesTab(watched, event)) {
        auto* shown = qobject_cast<Panel*>(SSTab1_->currentWidget());
        if (shown && !shown->leaveTab()) return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event) {
    // The checks, the tray icon and the desktop's lock signals wait for the first paint, and
    // start once it is on the screen: the desktop's answers about its tray and its screen
    // saver come over the session bus, one round trip each.
    if (event->type() == QEvent::Paint && !afterFirstPaintQueued_ && state_.loaded) {
        afterFirstPaintQueued_ = true;
        QTimer::singleShot(0, this, &MainWindow::afterFirstPaint);
    }
    return QWidget::event(event);
}

void MainWindow::afterFirstPaint() {
    if (afterFirstPaintDone_) return;
    afterFirstPaintDone_ = true;
    if (checks_) checks_->start();
    if (options_.useTray && !unloaded_) {
        addTrayIcon();
        lock_->watchDesktop();
    }
}

void MainWindow::finishStartChecks() {
    afterFirstPaint();
    if (checks_) checks_->finish();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A worker is changing the whole folder: the program waits for it (the progress window
    // is modal; this is the desktop asking). The journal would undo a cut-off change, but
    // the user asked for it.
    if (state_.folderBusy) {
        state_.exitRequested = false;
        event->ignore();
        return;
    }
    // Exit would lose a text that cannot be stored: the program stays, and says why.
    if (state_.exitRequested && state_.loaded && !qApp->isSavingSession()) {
        for (Panel* p : panels_) {
            if (!p->finishPendingEdits() || !p->leaveTab()) {
                state_.exitRequested = false;
                event->ignore();
                // The text that keeps the program is shown.
                SSTab1_->setCurrentWidget(p);
                bringForward();
                return;
            }
        }
    }
    for (Panel* p : panels_) p->closing();
    if (state_.loaded) {
        const DayMarks& m = state_.marks[state_.selectedDay];
        // A day with neither a record nor a mark has nothing to keep.
        if (m.record != 0 || m.kind != 0 || !TrimSpaces(m.intercourse).empty()) {
            if (!state_.marks.SaveMark(storage_, state_.selectedDate))
                reportWriteFailure(QString::fromStdString(storage_.file("diaryr.db").string()));
        }
    }
    // Hidden in the tray the program keeps the index, as after the start.
    storage_.CloseRecordHandles();
    if (state_.exitRequested || qApp->isSavingSession()) {
        event->accept();
        unload();
        return;
    }
    event->ignore();
    hideWindow();
}

void MainWindow::saveSettings() {
    if (!state_.loaded) return;
    Settings s = Settings::Load(state_.settingsFile());
    const DisplaySwitches sw = statisticTab_->settings()->switches();
    const int cycles = statisticTab_->statistics()->cycleCount();
    // A read-only folder keeps its settings; only a change that cannot be kept is told.
    const bool same = sw.life == s.switches.life && sw.menses == s.switches.menses &&
                      sw.prognos == s.switches.prognos && sw.ovulation == s.switches.ovulation && cycles == s.cycles;
    if (same && storage_.folder().readOnly()) return;
    s.switches = sw;
    s.cycles = cycles;
    if (!s.SaveOnExit(state_.settingsFile()))
        reportWriteFailure(QString::fromStdString(state_.settingsFile().string()));
}

void MainWindow::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    Timer1_->stop();
    Timer2_->stop();
    saveSettings();
    if (tray_) tray_->remove();
    state_.trayReady = false;
    storage_.CloseRecordFiles();
    emit programEnded();
}

}  // namespace velmora::gui

#include "gui/events/EventsPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "core/events/Alarm.h"
#include "gui/events/AlarmSound.h"
#include "core/events/Descriptions.h"
#include "gui/events/ReminderWindow.h"
#include "gui/ui/BoxText.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/FontTools.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {

const QString kBlankTime(5, ' ');

QString Shown(std::string_view bytes) { return FromCodePage(std::string(bytes)); }
QString ShownTrimmed(std::string_view bytes) { return Shown(TrimView(bytes)); }

// A check box's caption is a label of its own; a click on it works the box.
class CheckLabel : public QLabel {
public:
    CheckLabel(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), box_(box) {
        setBuddy(box);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && box_->isEnabled() && rect().contains(event->position().toPoint()))
            box_->click();
        QLabel::mouseReleaseEvent(event);
    }

private:
    QCheckBox* box_;
};

// A whole number of a repeat or advance field; the field check has already replaced a
// text that is no number by "1".
std::int32_t WholeNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return 1;
    const double lo = std::numeric_limits<std::int32_t>::min();
    const double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(RoundHalfEven(std::clamp(v, lo, hi)));
}

QString Hhmm(int secondsOfDay) {
    const int minutes = secondsOfDay / 60;
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::string Bytes(const QString& text) { return ToCodePage(text).value_or(std::string()); }

void KeepWhenHidden(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

}  // namespace

int FindComboItem(const QComboBox* combo, const QString& text) {
    const QString wanted = text.trimmed().toUpper();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed().toUpper() == wanted) return i;
    return -1;
}

QString NextFullHour(const DateTime& now) { return QString::number((now.hour + 1) % 24) + QStringLiteral(":00"); }

QColor ColourOfNumber(std::int32_t number) {
    const auto n = static_cast<std::uint32_t>(number);
    return QColor(static_cast<int>(n & 0xff), static_cast<int>((n >> 8) & 0xff), static_cast<int>((n >> 16) & 0xff));
}

std::int32_t NumberOfColour(const QColor& colour) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(colour.red()) |
                                     (static_cast<std::uint32_t>(colour.green()) << 8) |
                                     (static_cast<std::uint32_t>(colour.blue()) << 16));
}

QFont QFontOf(const EventFont& font) {
    QFont f;
    if (!font.name.empty()) f.setFamily(FromCodePage(font.name));
    if (font.size > 0) f.setPointSizeF(font.points());
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    return f;
}

EventFont EventFontOf(const QFont& font) {
    EventFont f;
    // A face name the code page cannot hold is stored empty: the default face.
    f.name = Bytes(font.family());
    f.size = std::llround(font.pointSizeF() * 10000.0);
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikethrough = font.strikeOut();
    return f;
}

EventsPanel::EventsPanel(AppState& state, MainFrame& frame, QWidget* parent)
    : Panel(state, frame, parent),
      events_(state.storage, state.dataKey, [&state] { return state.clock(); }),
      sound_(new AlarmSound(this)) {
    setObjectName(QStringLiteral("tabEvents"));
    buildControls();
}

EventsPanel::~EventsPanel() {
    // The windows point into TodayEvents, which ends with this panel.
    for (const QPointer<ReminderWindow>& w : reminders_) delete w.data();
}

void EventsPanel::buildControls() {
    frmEvents_ = new QGroupBox(QStringLiteral("Events Reminder ") + QString(15, ' '), this);
    frmEvents_->setObjectName(QStringLiteral("frmEvents"));

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, frmEvents_);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto check = [this](const char* name) {
        auto* c = new QCheckBox(frmEvents_);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto checkLabel = [this](const char* name, const QString& text, QCheckBox* box) {
        auto* l = new CheckLabel(text, box, frmEvents_);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto edit = [this](const char* name, int width) {
        auto* e = new QLineEdit(frmEvents_);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(width);
        return e;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, frmEvents_);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    lstEvents_ = new QListWidget(frmEvents_);
    lstEvents_->setObjectName(QStringLiteral("lstEvents"));
    lstEvents_->setMinimumHeight(110);
    lstEvents_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The rows are columns of text (time, description): a fixed pitch lines them up.
    lstEvents_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    lblDescription_ = label("lblDescription", QStringLiteral("Description:"));
    cmbDescription_ = new QComboBox(frmEvents_);
    cmbDescription_->setObjectName(QStringLiteral("cmbDescription"));
    cmbDescription_->setEditable(true);
    // The list only suggests: typed descriptions are never added to it, and the completion
    // is the panel's own.
    cmbDescription_->setInsertPolicy(QComboBox::NoInsert);
    cmbDescription_->setCompleter(nullptr);
    cmbDescription_->lineEdit()->setMaxLength(kDescriptionWidth);
    cmbDescription_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    lblFrequency_ = label("lblFrequency", QStringLiteral("Frequency:"));
    cmbEvents_ = new QComboBox(frmEvents_);
    cmbEvents_->setObjectName(QStringLiteral("cmbEvents"));
    lblFromDate_ = label("lblFromDate", QStringLiteral("From date: "));

    chkTime_ = check("chkTime");
    lblTime_ = checkLabel("lblTime", QStringLiteral("Time:"), chkTime_);
    txtTime_ = edit("txtTime", 56);
    txtTime_->setMaxLength(kTimeWidth);
    Command1_ = button("Command1", QStringLiteral("+"));
    Command1_->setToolTip(QStringLiteral("A quarter of an hour later"));
    Command2_ = button("Command2", QStringLiteral("-"));
    Command2_->setToolTip(QStringLiteral("A quarter of an hour earlier"));
    for (QPushButton* b : {Command1_, Command2_}) b->setFixedWidth(26);

    chkAlarm_ = check("chkAlarm");
    lblAlarm_ = checkLabel("lblAlarm", QStringLiteral("Alarm"), chkAlarm_);
    cmbRemind_ = new QComboBox(frmEvents_);
    cmbRemind_->setObjectName(QStringLiteral("cmbRemind"));

    chkRepeat_ = check("chkRepeat");
    lblRepeat_ = checkLabel("lblRepeat", QStringLiteral("Repeat only"), chkRepeat_);
    txtRepeat_ = edit("txtRepeat", 56);
    lblOnce_ = label("lblOnce", QStringLiteral("times"));

    chkAdvance_ = check("chkAdvance");
    lblAdvance_ = checkLabel("lblAdvance", QStringLiteral("In advance"), chkAdvance_);
    txtAdvance_ = edit("txtAdvance", 56);
    lblDays_ = label("lblDays", QStringLiteral("days"));

    chkUseFont_ = check("chkUseFont");
    lblSFont_ = checkLabel("lblSFont", QStringLiteral("Special font"), chkUseFont_);
    cmdEventFont_ = button("cmdEventFont", QStringLiteral("Special font"));
    lblEventFont_ = label("lblEventFont", QString());
    lblEventFont_->setAlignment(Qt::AlignCenter);
    lblEventFont_->setFixedSize(90, 46);
    lblEventFont_->setFrameShape(QFrame::StyledPanel);
    lblEventFont_->setAutoFillBackground(true);
    {
        QPalette p = lblEventFont_->palette();
        p.setColor(QPalette::Window, Qt::white);
        lblEventFont_->setPalette(p);
    }

    lblNote_ = label("lblNote", QStringLiteral("Note:"));
    txtEventNote_ = new QPlainTextEdit(frmEvents_);
    txtEventNote_->setObjectName(QStringLiteral("txtEventNote"));
    txtEventNote_->setTabChangesFocus(true);

    cmdAdd_ = button("cmdAdd", QStringLiteral("&Add"));
    cmdSave_ = button("cmdSave", QStringLiteral("&Edit"));
    cmdDelete_ = button("cmdDelete", QStringLiteral("&Delete"));

    // Locked fields keep a white background.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbDescription_, cmbEvents_, cmbRemind_, txtTime_, txtRepeat_,
                                                      txtAdvance_, txtEventNote_}) {
        QPalette p = w->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, QPalette::Base, Qt::white);
        w->setPalette(p);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblDescription_, cmbDescription_, lblFrequency_, cmbEvents_, lblFromDate_, chkTime_, lblTime_, txtTime_,
             Command1_, Command2_, chkAlarm_, lblAlarm_, cmbRemind_, chkRepeat_, lblRepeat_, txtRepeat_, lblOnce_,
             chkAdvance_, lblAdvance_, txtAdvance_, lblDays_, chkUseFont_, lblSFont_, cmdEventFont_, lblEventFont_,
             lblNote_, txtEventNote_})
        KeepWhenHidden(w);

    auto pair = [](QCheckBox* box, QLabel* text) {
        auto* h = new QHBoxLayout;
        h->setSpacing(4);
        h->addWidget(box);
        h->addWidget(text);
        h->addStretch(1);
        return h;
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(7);
    grid->addWidget(lblDescription_, 0, 0);
    grid->addWidget(cmbDescription_, 0, 1, 1, 5);
    grid->addWidget(lblFrequency_, 1, 0);
    grid->addWidget(cmbEvents_, 1, 1, 1, 2);
    grid->addWidget(lblFromDate_, 1, 3, 1, 3);

    grid->addLayout(pair(chkTime_, lblTime_), 2, 0);
    grid->addWidget(txtTime_, 2, 1);
    auto* timeButtons = new QHBoxLayout;
    timeButtons->setSpacing(2);
    timeButtons->addWidget(Command1_);
    timeButtons->addWidget(Command2_);
    timeButtons->addStretch(1);
    grid->addLayout(timeButtons, 2, 2);
    grid->addLayout(pair(chkAlarm_, lblAlarm_), 2, 3);
    grid->addWidget(cmbRemind_, 2, 4, 1, 2);

    grid->addLayout(pair(chkRepeat_, lblRepeat_), 3, 0);
    grid->addWidget(txtRepeat_, 3, 1);
    grid->addWidget(lblOnce_, 3, 2);
    grid->addLayout(pair(chkAdvance_, lblAdvance_), 3, 3);
    grid->addWidget(txtAdvance_, 3, 4);
    grid->addWidget(lblDays_, 3, 5);

    grid->addLayout(pair(chkUseFont_, lblSFont_), 4, 0);
    grid->addWidget(cmdEventFont_, 4, 1, 1, 2);
    grid->addWidget(lblEventFont_, 4, 3, 1, 3, Qt::AlignLeft);

    grid->addWidget(lblNote_, 5, 0, Qt::AlignTop);
    grid->addWidget(txtEventNote_, 5, 1, 1, 5);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(5, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd_);
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdDelete_);

    auto* inner = new QVBoxLayout(frmEvents_);
    inner->addWidget(lstEvents_, 2);
    inner->addLayout(grid, 3);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmEvents_);

    mnuEvents_ = new QMenu(QStringLiteral("Events"), this);
    mnuEvents_->setObjectName(QStringLiteral("mnuEvents"));
    auto action = [this](const char* name, const QString& text) {
        QAction* a = mnuEvents_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuAdd_ = action("mnuAdd", QStringLiteral("&Add"));
    mnuEdit_ = action("mnuEdit", QStringLiteral("&Edit"));
    mnuDelete_ = action("mnuDelete", QStringLiteral("&Delete"));
    mnuEvents_->addSeparator();
    mnuFont_ = action("mnuFont", QStringLiteral("Special &font"));

    connect(cmdAdd_, &QPushButton::clicked, this, &EventsPanel::cmdAdd_Click);
    connect(cmdSave_, &QPushButton::clicked, this, &EventsPanel::cmdSave_Click);
    connect(cmdDelete_, &QPushButton::clicked, this, &EventsPanel::cmdDelete_Click);
    connect(cmdEventFont_, &QPushButton::clicked, this, &EventsPanel::cmdEventFont_Click);
    connect(mnuAdd_, &QAction::triggered, this, &EventsPanel::cmdAdd_Click);
    connect(mnuEdit_, &QAction::triggered, this, &EventsPanel::cmdSave_Click);
    connect(mnuDelete_, &QAction::triggered, this, &EventsPanel::cmdDelete_Click);
    connect(mnuFont_, &QAction::triggered, this, &EventsPanel::mnuFont_Click);
    connect(lstEvents_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu offers what the buttons offer at this moment.
        mnuAdd_->setEnabled(cmdAdd_->isEnabled());
        mnuEdit_->setEnabled(cmdSave_->isEnabled());
        mnuDelete_->setEnabled(cmdDelete_->isEnabled());
        mnuFont_->setEnabled(editing_ && cmdEventFont_->isVisible() && cmdEventFont_->isEnabled());
        mnuEvents_->popup(lstEvents_->viewport()->mapToGlobal(pos));
    });
    connect(lstEvents_, &QListWidget::currentRowChanged, this, [this] { lstEvents_Click(); });
    connect(lstEvents_, &QListWidget::itemClicked, this, [this] { lstEvents_Click(); });

    connect(chkTime_, &QCheckBox::clicked, this, &EventsPanel::chkTime_Click);
    connect(chkAlarm_, &QCheckBox::clicked, this, &EventsPanel::chkAlarm_Click);
    connect(chkRepeat_, &QCheckBox::clicked, this, &EventsPanel::chkRepeat_Click);
    connect(chkAdvance_, &QCheckBox::clicked, this, &EventsPanel::chkAdvance_Click);
    connect(chkUseFont_, &QCheckBox::clicked, this, &EventsPanel::chkUseFont_Click);
    for (QCheckBox* c : {chkTime_, chkAlarm_, chkRepeat_, chkAdvance_, chkUseFont_})
        connect(c, &QCheckBox::toggled, this, [this] { showDependentFields(); });
    connect(Command1_, &QPushButton::clicked, this, &EventsPanel::Command1_Click);
    connect(Command2_, &QPushButton::clicked, this, &EventsPanel::Command2_Click);
    connect(cmbDescription_, &QComboBox::editTextChanged, this, &EventsPanel::cmbDescription_Change);
    connect(cmbDescription_, &QComboBox::activated, this, &EventsPanel::cmbDescription_Click);
    for (QComboBox* c : {cmbEvents_, cmbRemind_})
        connect(c, &QComboBox::activated, this, [this] { descriptionTag_ = QString::number(selectedRow()); });
    connect(txtEventNote_, &QPlainTextEdit::textChanged, this, &EventsPanel::txtEventNote_Change);

    for (QObject* o : std::initializer_list<QObject*>{lstEvents_, cmbDescription_, cmbDescription_->lineEdit(),
                                                      txtTime_, txtEventNote_, txtRepeat_, txtAdvance_})
        o->installEventFilter(this);

    LockEventPanel();
    showDetails(false);
}

// ---- hooks of the main window ----

void EventsPanel::prepare() {
    events_.setDataKey(state_.dataKey);
    {
        const QSignalBlocker b1(cmbEvents_), b2(cmbRemind_), b3(cmbDescription_);
        cmbEvents_->clear();
        for (std::string_view f : kFrequencies) cmbEvents_->addItem(Shown(f));
        cmbEvents_->setCurrentIndex(0);
        cmbRemind_->clear();
        for (std::string_view l : kAlarmLeads) cmbRemind_->addItem(Shown(l));
        cmbRemind_->setCurrentIndex(1);  // "5 min"

        // A file that exists but cannot be read gives an empty list, which the close then
        // leaves alone.
        LoadEventDescriptions(descriptionsFile(), descriptions_);
        cmbDescription_->clear();
        for (const std::string& d : descriptions_) cmbDescription_->addItem(Shown(d));
        cmbDescription_->setCurrentIndex(-1);
        cmbDescription_->setEditText(QString());
    }
    lstDates_ = frame_.list(QStringLiteral("lstDates"));
    if (lstDates_) {
        lstDates_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        connect(lstDates_, &QListWidget::itemDoubleClicked, this, &EventsPanel::lstDates_DblClick,
                Qt::UniqueConnection);
    }
    watchCalendar();

    FillEventList(state_.selectedDate);
    ShowEventDetails();
    events_.BuildTodayEvents();
}

void EventsPanel::startUp() { FillMonthEventList(); }

void EventsPanel::buildMonth(int month, int year) {
    if (events_.dataKey() != state_.dataKey) events_.setDataKey(state_.dataKey);
    // An edit in progress survives a repaint that does not come from its own save.
    std::optional<EventItem> edited;
    int editRow = -1;
    if (editing_ && !saving_) {
        editRow = selectedRow();
        const int index = itemIndexOfRow(editRow);
        if (events_.MonthEvents.valid(index)) edited = events_.MonthEvents[index];
    }
    events_.BuildMonthEvents(month, year);
    if (edited) keepEditedItem(editRow, *edited);
    fillDayFonts();
}

void EventsPanel::keepEditedItem(int row, const EventItem& before) {
    int index = 0;
    if (before.record != 0) {
        for (int i = 1; i <= events_.MonthEvents.upper() && index == 0; ++i) {
            const EventItem& it = events_.MonthEvents[i];
            if (it.record == before.record && it.occurrenceDay == before.occurrenceDay) index = i;
        }
    }
    if (index != 0)
        events_.MonthEvents[index] = before;
    else
        index = events_.MonthEvents.append(before);
    if (QListWidgetItem* item = lstEvents_->item(row)) item->setData(Qt::UserRole, index);
}

void EventsPanel::fillDayFonts() {
    // A later item overwrites an earlier one of the same day.
    for (const EventItem& item : events_.MonthEvents.items()) {
        if (!item.specialFont) continue;
        const int day = DayNumberToDate(item.occurrenceDay).day;
        if (day < 1 || day >= static_cast<int>(state_.dayFonts.size())) continue;
        DayFont& f = state_.dayFonts[static_cast<std::size_t>(day)];
        f.special = true;
        f.colour = ColourOfNumber(item.fontColour);
        f.font = QFontOf(item.font.value_or(EventFont{}));
    }
}

void EventsPanel::selectedDayPainted(bool) {
    const Date& d = state_.selectedDate;
    frmEvents_->setTitle(QStringLiteral("Events Reminder ") + QString(15, ' ') +
                         QLocale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat));
    // The keys move the selected day with a paint alone: the list follows the day.
    if (!state_.loaded || editing_ || saving_ || !listDate_.valid() || listDate_ == d) return;
    if (listDate_.month != d.month || listDate_.year != d.year) FillMonthEventList();
    FillEventList(d);
    ShowEventDetails();
    SelectMonthEventRow();
}

void EventsPanel::monthChosen() {
    FillMonthEventList();
    FillEventList(state_.selectedDate);
    ShowEventDetails();
    SelectMonthEventRow();
}

void EventsPanel::daySelected() {
    FillEventList(state_.selectedDate);
    ShowEventDetails();
    SelectMonthEventRow();
}

void EventsPanel::tabShown() {
    // Coming back to the tab in the middle of an edit keeps the edit.
    if (!editing_) {
        FillEventList(state_.selectedDate);
        ShowEventDetails();
    }
    SelectMonthEventRow();
}

void EventsPanel::finishPendingEdits() {
    if (editing_) leaveEdit();
}

void EventsPanel::closing() {
    const std::string error = SaveEventDescriptions(descriptionsFile(), descriptions_);
    if (!error.empty())
        frame_.reportWriteFailure(QString::fromStdString(descriptionsFile().string()), QString::fromStdString(error));
}

void EventsPanel::alarmCheck() {
    if (state_.alarmCheckPaused) return;
    QCoreApplication::processEvents();
    if (state_.alarmCheckPaused) return;
    const int now = SecondsOfDay(state_.clock());
    for (int i : DueAlarms(events_.TodayEvents, now)) openReminder(i);
}

void EventsPanel::openReminder(int index) {
    reminders_.removeAll(QPointer<ReminderWindow>());
    const EventItem& item = events_.TodayEvents[index];
    auto* w = new ReminderWindow(state_, events_.TodayEvents, *sound_);
    w->ItemIndex = index;
    w->setEventText(ShownTrimmed(item.time) + QStringLiteral("  ") + Shown(item.text));
    connect(w, &ReminderWindow::soundWriteFailed, this, [this](const QString& file) { frame_.reportWriteFailure(file); });
    // Several windows at once stand a little apart, so that each can be seen.
    w->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const int step = 28 * static_cast<int>(reminders_.size() % 8);
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2) + QPoint(step, step));
    }
    reminders_.append(w);
    w->Form_Load();
}

QList<ReminderWindow*> EventsPanel::reminders() const {
    QList<ReminderWindow*> open;
    for (const QPointer<ReminderWindow>& w : reminders_)
        if (w && w->isVisible()) open.append(w.data());
    return open;
}

std::filesystem::path EventsPanel::descriptionsFile() const { return state_.dataDir / kEventDescriptionsFile; }

// ---- the lists ----

int EventsPanel::selectedRow() const { return lstEvents_->currentRow(); }

int EventsPanel::itemIndexOfRow(int row) const {
    const QListWidgetItem* item = lstEvents_->item(row);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void EventsPanel::selectRow(int row) {
    const QSignalBlocker block(lstEvents_);
    lstEvents_->setCurrentRow(row);
}

void EventsPanel::FillEventList(const Date& date) {
    {
        const QSignalBlocker block(lstEvents_);
        lstEvents_->clear();
        const DayNumber day = DateToDayNumber(date);
        for (int i = 1; i <= events_.MonthEvents.upper(); ++i) {
            const EventItem& item = events_.MonthEvents[i];
            if (item.occurrenceDay != day) continue;
            auto* row = new QListWidgetItem((item.timeFlag ? Shown(item.time) : kBlankTime) + QStringLiteral("   ") +
                                            ShownTrimmed(item.text));
            row->setData(Qt::UserRole, i);
            lstEvents_->addItem(row);
        }
        if (lstEvents_->count() > 0) lstEvents_->setCurrentRow(0);
    }
    listDate_ = date;
    LockEventPanel();
}

void EventsPanel::FillMonthEventList() {
    if (!lstDates_) return;
    const QSignalBlocker block(lstDates_);
    lstDates_->clear();
    const QLocale locale;
    for (int i = 1; i <= events_.MonthEvents.upper(); ++i) {
        const EventItem& item = events_.MonthEvents[i];
        if (item.IsReminder()) continue;
        const Date d = DayNumberToDate(item.occurrenceDay);
        auto* row = new QListWidgetItem(locale.toString(QDate(d.year, d.month, d.day), QStringLiteral("dd-MMM")) +
                                        QStringLiteral(" - ") + (item.timeFlag ? Shown(item.time) : kBlankTime) +
                                        QStringLiteral("   ") + ShownTrimmed(item.text));
        row->setData(Qt::UserRole, i);
        lstDates_->addItem(row);
    }
}

void EventsPanel::SelectMonthEventRow() {
    if (!lstDates_) return;
    const QSignalBlocker block(lstDates_);
    for (int i = 0; i < lstDates_->count(); ++i) {
        if (lstDates_->item(i)->text().left(2).toInt() >= state_.selectedDay) {
            lstDates_->setCurrentRow(i);
            return;
        }
    }
    lstDates_->setCurrentRow(-1);
}

void EventsPanel::lstDates_DblClick() {
    if (!lstDates_ || !lstDates_->currentItem()) return;
    const int day = lstDates_->currentItem()->text().left(2).toInt();
    if (day < 1 || day > state_.daysInMonth) return;
    // Going to another day: an unsaved edit is settled first.
    if (editing_) leaveEdit();
    state_.selectedDay = day;
    state_.selectedDate = Date{state_.shownYear, state_.shownMonth, day};
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
    FillEventList(state_.selectedDate);
    ShowEventDetails();
}

// ---- the fields ----

void EventsPanel::setSampleFont(const QFont& font, const QColor& colour) {
    lblEventFont_->setFont(font);
    SetTextColour(lblEventFont_, colour);
}

void EventsPanel::showDetails(bool shown) {
    detailsShown_ = shown;
    for (QWidget* w : std::initializer_list<QWidget*>{lblDescription_, cmbDescription_, lblFrequency_, cmbEvents_,
                                                      lblFromDate_, chkTime_, lblTime_, chkAlarm_, lblAlarm_,
                                                      chkRepeat_, lblRepeat_, chkAdvance_, lblAdvance_, chkUseFont_,
                                                      lblSFont_, lblNote_, txtEventNote_, lblEventFont_})
        w->setVisible(shown);
    showDependentFields();
}

void EventsPanel::showDependentFields() {
    const bool d = detailsShown_;
    for (QWidget* w : std::initializer_list<QWidget*>{txtTime_, Command1_, Command2_})
        w->setVisible(d && chkTime_->isChecked());
    cmbRemind_->setVisible(d && chkAlarm_->isChecked());
    txtRepeat_->setVisible(d && chkRepeat_->isChecked());
    lblOnce_->setVisible(d && chkRepeat_->isChecked());
    txtAdvance_->setVisible(d && chkAdvance_->isChecked());
    lblDays_->setVisible(d && chkAdvance_->isChecked());
    cmdEventFont_->setVisible(d && editing_);
    cmdEventFont_->setEnabled(chkUseFont_->isChecked());
}

void EventsPanel::setEditable(bool editable) {
    for (QComboBox* c : {cmbDescription_, cmbEvents_, cmbRemind_}) c->setEnabled(editable);
    for (QLineEdit* e : {txtTime_, txtRepeat_, txtAdvance_}) {
        e->setEnabled(editable);
        e->setReadOnly(!editable);
    }
    txtEventNote_->setEnabled(editable);
    for (QCheckBox* c : {chkTime_, chkAlarm_, chkRepeat_, chkAdvance_, chkUseFont_}) c->setEnabled(editable);
    Command1_->setEnabled(editable);
    Command2_->setEnabled(editable);
}

void EventsPanel::setButtonCaptions(const QString& save, const QString& remove) {
    cmdSave_->setText(save);
    mnuEdit_->setText(save);
    cmdDelete_->setText(remove);
    mnuDelete_->setText(remove);
}

void EventsPanel::LockEventPanel() {
    editing_ = false;
    setButtonCaptions(QStringLiteral("Edit"), QStringLiteral("Delete"));
    setEditable(false);
    cmdEventFont_->hide();
    lblSFont_->setVisible(detailsShown_);
}

void EventsPanel::ShowEventDetails() {
    programChange_ = true;
    for (QCheckBox* c : {chkTime_, chkAlarm_, chkRepeat_, chkAdvance_, chkUseFont_}) c->setChecked(false);
    cmbDescription_->setEditText(QString());
    QFont calendarFont = font();
    if (const QWidget* cal = frame_.window()->findChild<QWidget*>(QStringLiteral("picCalendar")))
        calendarFont = cal->font();
    calendarFont.setPointSizeF(10);
    setSampleFont(calendarFont, Qt::black);
    cmbEvents_->setCurrentIndex(0);
    txtAdvance_->setText(QStringLiteral("1"));
    cmbRemind_->setCurrentIndex(0);
    txtRepeat_->setText(QStringLiteral("1"));
    txtTime_->setText(NextFullHour(state_.clock()));
    txtEventNote_->clear();
    lblFromDate_->setText(QStringLiteral("From date: "));

    const int row = selectedRow();
    int index = itemIndexOfRow(row);
    const bool reminder = row >= 0 && events_.MonthEvents.valid(index) && events_.MonthEvents[index].IsReminder();
    if (row < 0 || reminder) {
        // A reminder row can only be looked at.
        showDetails(false);
        cmdDelete_->setEnabled(false);
        cmdSave_->setEnabled(false);
        programChange_ = false;
        return;
    }
    showDetails(true);
    lblEventFont_->setText(QString::number(state_.selectedDay));
    cmdDelete_->setEnabled(true);
    cmdSave_->setEnabled(true);

    if (index < 1) {
        index = events_.FindOrAddMonthItem(state_.selectedDate, row);
        lstEvents_->item(row)->setData(Qt::UserRole, index);
    }
    if (events_.MonthEvents.valid(index)) {
        EventItem& item = events_.MonthEvents[index];
        chkTime_->setChecked(item.timeFlag);
        chkAlarm_->setChecked(item.alarm);
        chkRepeat_->setChecked(item.repeatLimited);
        chkAdvance_->setChecked(item.advance);
        chkUseFont_->setChecked(item.specialFont);
        cmbDescription_->setEditText(Shown(item.text));
        setSampleFont(QFontOf(item.Font()), ColourOfNumber(item.fontColour));
        cmbEvents_->setCurrentIndex(FindComboItem(cmbEvents_, Shown(item.frequency)));
        lblFromDate_->setText(QStringLiteral("From date: ") +
                              QString::fromStdString(FormatDMonYY(DayNumberToDate(item.firstDay))));
        if (item.advance) txtAdvance_->setText(QString::number(item.advanceDays));
        cmbRemind_->setCurrentIndex(FindComboItem(cmbRemind_, Shown(item.alarmLead)));
        if (item.repeatLimited) txtRepeat_->setText(QString::number(item.repeatCount));
        if (item.timeFlag) txtTime_->setText(ShownTrimmed(item.time));
        if (item.noteId >= 1)
            txtEventNote_->setPlainText(
                StoredToBox(ReadEventNote(state_.storage, state_.dataKey, state_.selectedDate, item.noteId)));
    }
    programChange_ = false;
}

void EventsPanel::StoreEventFields(const Date& date, int row) {
    if (lstEvents_->count() == 0) return;
    const int index = itemIndexOfRow(row);
    if (!events_.MonthEvents.valid(index)) return;
    EventItem& item = events_.MonthEvents[index];
    item.advance = chkAdvance_->isChecked();
    item.alarm = chkAlarm_->isChecked();
    item.repeatLimited = chkRepeat_->isChecked();
    item.timeFlag = chkTime_->isChecked();
    item.specialFont = chkUseFont_->isChecked();
    item.time = Bytes(txtTime_->text().trimmed());
    item.occurrenceDay = DateToDayNumber(date);
    item.listPosition = static_cast<std::int16_t>(row);
    item.kind = item.IsReminder() ? std::string("remind") : FormatMdy(date);
    // A description the code page cannot hold was refused before a save; elsewhere the
    // item keeps the text it had.
    if (auto text = ToCodePage(cmbDescription_->currentText())) item.text = *text;
    item.fontColour = NumberOfColour(TextColourOf(lblEventFont_));
    item.font = EventFontOf(lblEventFont_->font());
    item.frequency = Bytes(cmbEvents_->currentText());
    item.advanceDays = WholeNumber(txtAdvance_->text());
    item.alarmLead = Bytes(cmbRemind_->currentText());
    item.repeatCount = WholeNumber(txtRepeat_->text());
}

void EventsPanel::rewriteSelectedRow() {
    QListWidgetItem* row = lstEvents_->currentItem();
    if (!row) return;
    row->setText((chkTime_->isChecked() ? txtTime_->text() : kBlankTime) + QStringLiteral("  ") +
                 cmbDescription_->currentText().trimmed());
}

// ---- the questions ----

bool EventsPanel::askYesNo(const QString& text, const QString& title) {
    const bool paused = state_.alarmCheckPaused;
    state_.alarmCheckPaused = true;
    const auto answer = MessageBox::show(frame_.window(), text, title, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::Question, QMessageBox::No);
    state_.alarmCheckPaused = paused;
    return answer == QMessageBox::Yes;
}

bool EventsPanel::ConfirmSaveEvent() {
    const QListWidgetItem* row = lstEvents_->currentItem();
    return askYesNo(QStringLiteral("Do You wish to save modifications?"),
                    QStringLiteral("Save ") + (row ? row->text() : QString()));
}

void EventsPanel::leaveEdit() {
    if (leaving_ || !editing_) return;
    leaving_ = true;
    if (ConfirmSaveEvent()) {
        cmdSave_Click();
    } else {
        setButtonCaptions(cmdSave_->text(), QStringLiteral("Cancel"));
        cmdDelete_Click();
    }
    leaving_ = false;
}

// ---- the buttons ----

void EventsPanel::cmdAdd_Click() {
    if (editing_) leaveEdit();
    const Date date = state_.selectedDate;
    const DateTime now = state_.clock();
    EventItem item;
    item.occurrenceDay = DateToDayNumber(date);
    item.firstDay = item.occurrenceDay;
    item.kind = FormatMdy(date);
    item.frequency = "Once only";
    item.fontColour = 0;  // the calendar's text colour, black
    item.time = Hhmm(SecondsOfDay(now)).toStdString();
    item.advanceDays = 1;
    item.repeatCount = 1;
    const int index = events_.MonthEvents.append(std::move(item));

    auto* row = new QListWidgetItem(QString());
    row->setData(Qt::UserRole, index);
    {
        const QSignalBlocker block(lstEvents_);
        lstEvents_->addItem(row);
    }
    selectRow(lstEvents_->count() - 1);
    ShowEventDetails();

    programChange_ = true;
    cmbEvents_->setCurrentIndex(0);
    cmbRemind_->setCurrentIndex(0);
    txtAdvance_->setText(QStringLiteral("1"));
    txtRepeat_->setText(QStringLiteral("1"));
    txtTime_->setText(NextFullHour(now));
    for (QCheckBox* c : {chkTime_, chkAlarm_, chkRepeat_, chkAdvance_, chkUseFont_}) c->setChecked(false);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10);
    setSampleFont(arial, Qt::black);
    programChange_ = false;
    cmdSave_Click();
}

void EventsPanel::cmdSave_Click() {
    if (!editing_) {
        editing_ = true;
        setButtonCaptions(QStringLiteral("Save"), QStringLiteral("Cancel"));
        setEditable(true);
        showDependentFields();
        cmbDescription_->setFocus();
        descriptionTag_ = QString::number(selectedRow());
        return;
    }
    const int selected = selectedRow();
    if (selected >= 0) {
        bool ok = false;
        int r = descriptionTag_.toInt(&ok);
        if (!ok || r < 0 || r >= lstEvents_->count()) r = selected;
        const int index = itemIndexOfRow(r);

        // Nothing is stored while a text holds characters the files cannot keep.
        QString unsupported;
        if (!ToCodePage(cmbDescription_->currentText(), &unsupported)) {
            MessageBox::show(frame_.window(), UnsupportedMessage(unsupported));
            return;
        }
        std::optional<std::string> note;
        if (!noteTag_.isEmpty()) {
            note = BoxToStored(txtEventNote_->toPlainText(), &unsupported);
            if (!note) {
                MessageBox::show(frame_.window(), UnsupportedMessage(unsupported));
                return;
            }
        }
        if (note && events_.MonthEvents.valid(index)) {
            EventItem& item = events_.MonthEvents[index];
            if (item.noteId == 0) item.noteId = item.record;
            if (item.noteId == 0) item.noteId = events_.EventRecordCount() + 1;
            if (!WriteEventNote(state_.storage, state_.dataKey, state_.selectedDate, item.noteId, *note))
                frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("diarym.db").string()));
            noteTag_.clear();
        }
        StoreEventFields(state_.selectedDate, r);
        if (events_.SaveEventItem(state_.selectedDate, index) == EventWrite::Failed) {
            // The edit stays open, so that nothing typed is lost.
            frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("eventsr.db").string()));
            return;
        }
        saving_ = true;
        frame_.PaintMonth(state_.shownMonth, state_.shownYear);
        saving_ = false;
        FillMonthEventList();
        FillEventList(state_.selectedDate);
        if (selected < lstEvents_->count()) selectRow(selected);
        ShowEventDetails();
        descriptionTag_.clear();
        focusMarker_.clear();
    }
    LockEventPanel();
}

void EventsPanel::cmdDelete_Click() {
    if (cmdDelete_->text() == QLatin1String("Cancel")) {
        focusMarker_.clear();
        descriptionTag_.clear();
        noteTag_.clear();
        const int previous = selectedRow();
        LockEventPanel();
        FillEventList(state_.selectedDate);
        if (previous >= 0 && previous < lstEvents_->count()) selectRow(previous);
        ShowEventDetails();
        return;
    }
    const int row = selectedRow();
    if (row < 0) return;
    if (!askYesNo(QStringLiteral("Are you sure you want to delete this event?"),
                  QStringLiteral("Delete ") + lstEvents_->item(row)->text()))
        return;
    if (events_.DeleteEventRecord(state_.selectedDate, itemIndexOfRow(row)) == EventWrite::Failed)
        frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("eventsr.db").string()));
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
    FillMonthEventList();
    FillEventList(state_.selectedDate);
    if (lstEvents_->count() > 0) selectRow(std::min(std::max(row - 1, 0), lstEvents_->count() - 1));
    ShowEventDetails();
}

void EventsPanel::cmdEventFont_Click() {
    if (!ChooseFont(state_, frame_.window(), lblEventFont_, {lblEventFont_})) return;
    const int row = selectedRow();
    StoreEventFields(state_.selectedDate, row);
    if (row >= 0) selectRow(row);
}

void EventsPanel::mnuFont_Click() { cmdEventFont_Click(); }

void EventsPanel::lstEvents_Click() { ShowEventDetails(); }

void EventsPanel::chkTime_Click() {
    descriptionTag_ = QString::number(selectedRow());
    rewriteSelectedRow();
}

void EventsPanel::chkAlarm_Click() { descriptionTag_ = QString::number(selectedRow()); }
void EventsPanel::chkRepeat_Click() { descriptionTag_ = QString::number(selectedRow()); }
void EventsPanel::chkAdvance_Click() { descriptionTag_ = QString::number(selectedRow()); }

void EventsPanel::chkUseFont_Click() {
    lblEventFont_->setVisible(detailsShown_ && chkUseFont_->isChecked());
    const int row = selectedRow();
    descriptionTag_ = QString::number(row);
    StoreEventFields(state_.selectedDate, row);
    if (row >= 0) selectRow(row);
}

void EventsPanel::Command1_Click() {
    if (auto t = ParseTimeOfDay(Bytes(txtTime_->text()))) txtTime_->setText(Hhmm((*t + 15 * 60) % 86400));
    focusMarker_ = QStringLiteral("got");
}

void EventsPanel::Command2_Click() {
    if (auto t = ParseTimeOfDay(Bytes(txtTime_->text()))) txtTime_->setText(Hhmm((*t - 15 * 60 + 86400) % 86400));
    focusMarker_ = QStringLiteral("got");
}

void EventsPanel::cmbDescription_Change() {
    if (programChange_ || !state_.loaded || selectedRow() < 0) return;
    if (focusMarker_ == QLatin1String("got")) rewriteSelectedRow();
}

void EventsPanel::cmbDescription_Click() {
    focusMarker_ = QStringLiteral("got");
    if (selectedRow() >= 0) rewriteSelectedRow();
}

void EventsPanel::txtEventNote_Change() {
    if (programChange_) return;
    if (focusMarker_ == QLatin1String("got")) {
        noteTag_ = QStringLiteral("change");
        focusMarker_.clear();
    }
}

void EventsPanel::checkNumberField(QLineEdit* field) {
    bool ok = false;
    field->text().trimmed().toDouble(&ok);
    if (!ok) field->setText(QStringLiteral("1"));
}

bool EventsPanel::handleDescriptionKey(QKeyEvent* event) {
    if (!cmbDescription_->isEnabled()) return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    int key;
    switch (event->key()) {
        case Qt::Key_Backspace: key = 8; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: key = 13; break;
        case Qt::Key_Escape: key = 27; break;
        default: {
            const QString typed = event->text();
            if (typed.size() != 1) return false;
            const auto byte = ToCodePage(typed);
            if (!byte || byte->size() != 1) return false;
            key = static_cast<unsigned char>((*byte)[0]);
        }
    }
    QLineEdit* line = cmbDescription_->lineEdit();
    const auto text = ToCodePage(line->text());
    if (!text) return false;
    const int cursor = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const AutoCompleteResult r = AutoCompleteDescription(descriptions_, *text, cursor, key);
    if (!r.changed) return false;
    line->setText(Shown(r.text));
    if (r.selLength > 0)
        line->setSelection(r.selStart + r.selLength, -r.selLength);
    else
        line->setCursorPosition(r.selStart);
    return r.swallowKey;
}

// ---- focus and keys ----

void EventsPanel::watchCalendar() {
    // The calendar moves the selected day on a click, a wheel turn or a key: an unsaved
    // edit is settled before it does.
    QWidget* calendar = frame_.window()->findChild<QWidget*>(QStringLiteral("calendarPanel"));
    if (!calendar || calendarControls_.contains(calendar)) return;
    calendarControls_.append(calendar);
    for (QWidget* w : calendar->findChildren<QWidget*>()) calendarControls_.append(w);
    for (QObject* o : calendarControls_) o->installEventFilter(this);
}

bool EventsPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (editing_ && !leaving_ && calendarControls_.contains(watched)) {
        bool moves = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
        if (type == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
                case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
                case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
                case Qt::Key_Return: case Qt::Key_Enter:
                    moves = true;
                    break;
                default: break;
            }
        }
        if (moves) leaveEdit();
        return false;
    }
    if (watched == lstEvents_ && type == QEvent::FocusIn) {
        focusMarker_.clear();
        if (editing_) leaveEdit();
    } else if (watched == cmbDescription_ || watched == cmbDescription_->lineEdit()) {
        if (type == QEvent::FocusIn) focusMarker_ = QStringLiteral("got");
        if (type == QEvent::FocusOut && editing_) focusMarker_.clear();
        if (type == QEvent::KeyPress && handleDescriptionKey(static_cast<QKeyEvent*>(event))) return true;
    } else if ((watched == txtTime_ || watched == txtEventNote_) && type == QEvent::FocusIn) {
        focusMarker_ = QStringLiteral("got");
    } else if ((watched == txtRepeat_ || watched == txtAdvance_) && type == QEvent::FocusOut) {
        checkNumberField(static_cast<QLineEdit*>(watched));
    }
    return Panel::eventFilter(watched, event);
}

}  // namespace velmora::gui

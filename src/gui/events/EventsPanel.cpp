/*
 * Runs the events tab: lstEvents shows the selected day's items from events_.MonthEvents,
 * EventFields shows the selected one, and the Add, Edit and Delete buttons, mirrored by a context
 * menu, drive a view-then-edit cycle. editing_ tells the two modes apart, the delete button's
 * caption selects cancel or delete, and string flags (focusMarker_, descriptionTag_, noteTag_)
 * record what the user touched while editing. The first press of Edit opens an edit; the second
 * checks the fields and stores the item and its note in one write transaction, then repaints the
 * month and refills both lists. The main window's hooks refill the lists when the day, month or
 * stored data changes, but leave an open edit alone, and an event filter on the calendar settles
 * an edit before the calendar can move the day.
 */
#include "gui/events/EventsPanel.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/events/Alarm.h"
#include "core/events/Descriptions.h"
#include "core/events/EventChecks.h"
#include "gui/events/DescriptionSuggestions.h"
#include "gui/events/EventAlarms.h"
#include "gui/events/EventFields.h"
#include "gui/events/EventFonts.h"
#include "gui/events/EventRows.h"
#include "gui/ui/BoxText.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/KeyActivation.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {

// Zero-padded hours and minutes: 45300 seconds is 755 minutes, shown as "12:35".
QString Hhmm(int secondsOfDay) {
    const int minutes = secondsOfDay / 60;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

EventsPanel::EventsPanel(AppState& state, MainFrame& frame, QWidget* parent)
    : Panel(state, frame, parent),
      events_(state.storage, state.dataKey, [&state] { return state.clock(); }),
      alarms_(std::make_unique<EventAlarms>(state, events_.TodayEvents)) {
    setObjectName(QStringLiteral("tabEvents"));
    connect(alarms_.get(), &EventAlarms::writeFailed, this,
            [this](const QString& file) { frame_.reportWriteFailure(file); });
    buildControls();
}

EventsPanel::~EventsPanel() = default;

void EventsPanel::buildControls() {
    // The fifteen blanks keep the title the same width; selectedDayPainted appends the selected
    // date after the same prefix.
    frmEvents_ = new QGroupBox(QStringLiteral("Events Reminder ") + QString(15, ' '), this);
    frmEvents_->setObjectName(QStringLiteral("frmEvents"));

    lstEvents_ = new QListWidget(frmEvents_);
    lstEvents_->setObjectName(QStringLiteral("lstEvents"));
    lstEvents_->setMinimumHeight(110);
    lstEvents_->setAccessibleName(QStringLiteral("Events of the selected day"));
    lstEvents_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The rows are columns of text (time, description): a fixed pitch lines them up.
    lstEvents_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    fields_ = new EventFields(state_, frmEvents_);
    // Suggestions are attached to the description combo of the fields, so choosing one raises
    // suggestionChosen there.
    suggestions_ = new DescriptionSuggestions(fields_->descriptionBox(), this);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, frmEvents_);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdAdd_ = button("cmdAdd", QStringLiteral("&Add"));
    cmdSave_ = button("cmdSave", QStringLiteral("&Edit"));
    cmdDelete_ = button("cmdDelete", QStringLiteral("&Delete"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd_);
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdDelete_);

    auto* inner = new QVBoxLayout(frmEvents_);
    inner->addWidget(lstEvents_, 2);
    inner->addWidget(fields_, 3);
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
    // The menu actions reuse the button slots, so both paths run the same edit cycle.
    connect(mnuAdd_, &QAction::triggered, this, &EventsPanel::cmdAdd_Click);
    connect(mnuEdit_, &QAction::triggered, this, &EventsPanel::cmdSave_Click);
    connect(mnuDelete_, &QAction::triggered, this, &EventsPanel::cmdDelete_Click);
    connect(mnuFont_, &QAction::triggered, this, &EventsPanel::mnuFont_Click);
    connect(lstEvents_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu offers what the buttons offer at this moment.
        mnuAdd_->setEnabled(cmdAdd_->isEnabled());
        mnuEdit_->setEnabled(cmdSave_->isEnabled());
        mnuDelete_->setEnabled(cmdDelete_->isEnabled());
        mnuFont_->setEnabled(editing_ && fields_->fontButtonUsable());
        mnuEvents_->popup(lstEvents_->viewport()->mapToGlobal(pos));
    });
    // Both signals are listened to: currentRowChanged covers keyboard moves, and itemClicked
    // covers a click on the row already selected.
    connect(lstEvents_, &QListWidget::currentRowChanged, this, [this] { lstEvents_Click(); });
    connect(lstEvents_, &QListWidget::itemClicked, this, [this] { lstEvents_Click(); });

    // What the fields report, the edit cycle reads.
    connect(fields_, &EventFields::touched, this, [this] { descriptionTag_ = QString::number(selectedRow()); });
    connect(fields_, &EventFields::timeFlagClicked, this, &EventsPanel::rewriteSelectedRow);
    connect(fields_, &EventFields::descriptionEdited, this, [this] {
        if (!state_.loaded || selectedRow() < 0) return;
        // The row text follows the description only while the description box has focus, as set in
        // eventFilter.
        if (focusMarker_ == QLatin1String("got")) rewriteSelectedRow();
    });
    connect(fields_, &EventFields::suggestionChosen, this, [this] {
        focusMarker_ = QStringLiteral("got");
        if (selectedRow() >= 0) rewriteSelectedRow();
    });
    connect(fields_, &EventFields::timeMoved, this, [this] { focusMarker_ = QStringLiteral("got"); });
    connect(fields_, &EventFields::noteEdited, this, [this] {
        // The first edit after the note gains focus marks the note for writing; later edits find
        // the marker cleared, but the tag is already set.
        if (focusMarker_ != QLatin1String("got")) return;
        noteTag_ = QStringLiteral("change");
        focusMarker_.clear();
    });
    connect(fields_, &EventFields::fontChanged, this, [this] {
        const int row = selectedRow();
        // A font change goes into the item at once, and the row is reselected without signals so
        // the shown fields are not reloaded.
        StoreEventFields(state_.selectedDate, row);
        if (row >= 0) selectRow(row);
    });

    QComboBox* description = fields_->descriptionBox();
    // These watched widgets feed the focus tracking in eventFilter.
    for (QObject* o : std::initializer_list<QObject*>{lstEvents_, description, description->lineEdit(),
                                                      fields_->timeBox(), fields_->noteBox()})
        o->installEventFilter(this);

    // The panel starts in viewing mode, with the fields locked.
    LockEventPanel();
}

// ---- hooks of the main window ----

void EventsPanel::prepare() {
    // The data key is refreshed before anything is read with it.
    events_.setDataKey(state_.dataKey);
    fields_->fillLists();
    suggestions_->load(descriptionsFile());
    lstDates_ = frame_.list(QStringLiteral("lstDates"));
    if (lstDates_) {
        lstDates_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // UniqueConnection keeps repeated calls to prepare from connecting the double-click more
        // than once.
        connect(lstDates_, &QListWidget::itemDoubleClicked, this, &EventsPanel::lstDates_DblClick,
                Qt::UniqueConnection);
        ActivateOnEnter(lstDates_, [this] { lstDates_DblClick(); });
    }
    watchCalendar();

    // The lists are filled before the day's rows are shown and before today's events are built.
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
    // During a save the stored item is the right one, so it is not carried over.
    if (editing_ && !saving_) {
        editRow = selectedRow();
        const int index = itemIndexOfRow(editRow);
        if (events_.MonthEvents.valid(index)) edited = events_.MonthEvents[index];
    }
    events_.BuildMonthEvents(month, year);
    // Only what has been written into the item so far is kept; the field widgets are left as they
    // are.
    if (edited) keepEditedItem(editRow, *edited);
    // Day fonts are taken from the rebuilt list, so a special font switched on during the edit
    // shows on the grid.
    FillDayFonts(events_.MonthEvents, state_.dayFonts);
}

void EventsPanel::keepEditedItem(int row, const EventItem& before) {
    int index = 0;
    // An item never stored has record 0 and cannot be matched, so it is appended again.
    if (before.record != 0) {
        for (int i = 1; i <= events_.MonthEvents.upper() && index == 0; ++i) {
            const EventItem& it = events_.MonthEvents[i];
            // Record and day are matched together, since a repeating record can occur on several
            // days of the month.
            if (it.record == before.record && it.occurrenceDay == before.occurrenceDay) index = i;
        }
    }
    if (index != 0)
        events_.MonthEvents[index] = before;
    else
        index = events_.MonthEvents.append(before);
    // The row is pointed at the index the item now holds, so a later save writes the right entry.
    if (QListWidgetItem* item = lstEvents_->item(row)) item->setData(Qt::UserRole, index);
}

void EventsPanel::selectedDayPainted(bool) {
    const Date& d = state_.selectedDate;
    frmEvents_->setTitle(QStringLiteral("Events Reminder ") + QString(15, ' ') +
                         QLocale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat));
    // The keys move the selected day with a paint alone: the list follows the day.
    if (!state_.loaded || editing_ || saving_ || !listDate_.valid() || listDate_ == d) return;
    // A move into another month needs the month list rebuilt as well.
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

bool EventsPanel::finishPendingEdits() {
    if (editing_) leaveEdit();
    // A save that was refused keeps the edit open, and the day with it.
    return !editing_;
}

void EventsPanel::closing() {
    // A read-only folder keeps its suggestions: only a new one could not be kept, and that is told.
    if (!suggestions_->changed() && state_.storage.folder().readOnly()) return;
    const std::string error = suggestions_->save(descriptionsFile());
    if (!error.empty())
        frame_.reportWriteFailure(QString::fromStdString(descriptionsFile().string()), QString::fromStdString(error));
}

void EventsPanel::alarmCheck() { alarms_->alarmCheck(); }

void EventsPanel::externalChange() {
    events_.BuildTodayEvents();
    // An event being edited stays as the user left it; its save checks the stored record.
    if (editing_ || saving_) return;
    FillMonthEventList();
    FillEventList(state_.selectedDate);
    ShowEventDetails();
    SelectMonthEventRow();
}

QList<ReminderWindow*> EventsPanel::reminders() const { return alarms_->reminders(); }

std::filesystem::path EventsPanel::descriptionsFile() const { return state_.dataDir / kEventDescriptionsFile; }

// ---- the lists ----

int EventsPanel::selectedRow() const { return lstEvents_->currentRow(); }

// 0 stands for no item, since indexes start at 1; a row of -1 or past the end gives 0.
int EventsPanel::itemIndexOfRow(int row) const {
    const QListWidgetItem* item = lstEvents_->item(row);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void EventsPanel::selectRow(int row) {
    // Selection here never triggers ShowEventDetails; callers that need the fields refreshed call
    // it themselves.
    const QSignalBlocker block(lstEvents_);
    lstEvents_->setCurrentRow(row);
}

void EventsPanel::FillEventList(const Date& date) {
    FillDayRows(lstEvents_, events_.MonthEvents, DateToDayNumber(date));
    // listDate_ records which day the rows show, for selectedDayPainted to compare against.
    listDate_ = date;
    // Refilling ends any edit without storing it.
    LockEventPanel();
}

void EventsPanel::FillMonthEventList() {
    if (lstDates_) FillMonthRows(lstDates_, events_.MonthEvents);
}

void EventsPanel::SelectMonthEventRow() {
    if (lstDates_) SelectMonthRow(lstDates_, state_.selectedDay);
}

void EventsPanel::lstDates_DblClick() {
    if (!lstDates_ || !lstDates_->currentItem()) return;
    const int row = lstDates_->currentRow();
    const int day = MonthRowDay(lstDates_, row);
    // A row whose first two characters are not a day of the shown month is ignored.
    if (day < 1 || day > state_.daysInMonth) return;
    // Going to another day settles an unsaved edit first (finishPendingEdits).
    if (!frame_.showDate(Date{state_.shownYear, state_.shownMonth, day})) return;
    const QSignalBlocker block(lstDates_);
    // showDate may move the selection to the day's first row; the row that was double-clicked is
    // selected again.
    lstDates_->setCurrentRow(row);
}

void EventsPanel::lstEvents_Click() { ShowEventDetails(); }

void EventsPanel::rewriteSelectedRow() {
    QListWidgetItem* row = lstEvents_->currentItem();
    if (!row) return;
    row->setText(EditedRowText(fields_->timed(), fields_->time(), fields_->description()));
}

// ---- viewing and editing ----

void EventsPanel::setButtonCaptions(const QString& save, const QString& remove) {
    // The delete caption also serves as state: cmdDelete_Click cancels rather than deletes when it
    // reads "Cancel".
    cmdSave_->setText(save);
    mnuEdit_->setText(save);
    cmdDelete_->setText(remove);
    mnuDelete_->setText(remove);
}

void EventsPanel::LockEventPanel() {
    editing_ = false;
    setButtonCaptions(QStringLiteral("Edit"), QStringLiteral("Delete"));
    fields_->setEditable(false);
}

void EventsPanel::ShowEventDetails() {
    QFont calendarFont = font();
    // The font sample follows the calendar's font when the calendar widget is found, and the
    // panel's font otherwise.
    if (const QWidget* cal = frame_.window()->findChild<QWidget*>(QStringLiteral("picCalendar")))
        calendarFont = cal->font();
    fields_->reset(NextFullHour(state_.clock()), calendarFont);

    const int row = selectedRow();
    int index = itemIndexOfRow(row);
    // A row is a reminder only if its index names a valid item that reports itself as one.
    const bool reminder = row >= 0 && events_.MonthEvents.valid(index) && events_.MonthEvents[index].IsReminder();
    if (row < 0 || reminder) {
        // A reminder row can only be looked at.
        fields_->showFields(false);
        cmdDelete_->setEnabled(false);
        cmdSave_->setEnabled(false);
        return;
    }
    fields_->showFields(true);
    fields_->showDay(state_.selectedDay);
    cmdDelete_->setEnabled(true);
    cmdSave_->setEnabled(true);

    // A row holding no index gets one from FindOrAddMonthItem, stored back in the row so later
    // calls find it.
    if (index < 1) {
        index = events_.FindOrAddMonthItem(state_.selectedDate, row);
        lstEvents_->item(row)->setData(Qt::UserRole, index);
    }
    if (events_.MonthEvents.valid(index)) {
        EventItem& item = events_.MonthEvents[index];
        const QString note =
            item.noteId >= 1
                ? StoredToBox(ReadEventNote(state_.storage, state_.dataKey, state_.selectedDate, item.noteId))
                : QString();
        fields_->showItem(item, note);
    }
}

void EventsPanel::StoreEventFields(const Date& date, int row) {
    if (lstEvents_->count() == 0) return;
    const int index = itemIndexOfRow(row);
    if (!events_.MonthEvents.valid(index)) return;
    EventItem& item = events_.MonthEvents[index];
    fields_->storeInto(item);
    item.occurrenceDay = DateToDayNumber(date);
    // storeInto leaves the day, position and kind alone; they are set here from the date and the
    // row.
    item.listPosition = static_cast<std::int16_t>(row);
    // A reminder keeps the kind "remind"; any other item takes the date as its kind.
    item.kind = item.IsReminder() ? std::string("remind") : FormatMdy(date);
}

// ---- the questions ----

bool EventsPanel::askYesNo(const QString& text, const QString& title) {
    // Alarm checks are paused while the modal question is open, then restored to their previous
    // value, so a pause already in force survives.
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
    // leaving_ prevents re-entry while the question and its outcome run, for instance when focus
    // moves back to lstEvents.
    if (leaving_ || !editing_) return;
    leaving_ = true;
    if (ConfirmSaveEvent()) {
        cmdSave_Click();
    } else {
        // Setting the caption to "Cancel" sends cmdDelete_Click down its cancel branch, so
        // declining discards the edit rather than deleting the event.
        setButtonCaptions(cmdSave_->text(), QStringLiteral("Cancel"));
        cmdDelete_Click();
    }
    leaving_ = false;
}

// ---- the buttons ----

void EventsPanel::cmdAdd_Click() {
    // An open edit is settled before the new item is appended.
    if (editing_) leaveEdit();
    const Date date = state_.selectedDate;
    const DateTime now = state_.clock();
    EventItem item;
    item.occurrenceDay = DateToDayNumber(date);
    // A new item starts on the selected day, with that day as its first date.
    item.firstDay = item.occurrenceDay;
    item.kind = FormatMdy(date);
    item.frequency = "Once only";
    item.fontColour = 0;  // the calendar's text colour, black
    // The time is stored as "HH:MM" from now; the box then shows the next full hour from
    // resetForNew.
    item.time = Hhmm(SecondsOfDay(now)).toStdString();
    item.advanceDays = 1;
    item.repeatCount = 1;
    const int index = events_.MonthEvents.append(std::move(item));

    auto* row = new QListWidgetItem(QString());
    row->setData(Qt::UserRole, index);
    {
        const QSignalBlocker block(lstEvents_);
        // The row is added with empty text under the blocker; ShowEventDetails then fills the
        // fields from the new item.
        lstEvents_->addItem(row);
    }
    selectRow(lstEvents_->count() - 1);
    ShowEventDetails();
    fields_->resetForNew(NextFullHour(now));
    // With the panel not editing, this call opens the edit on the new row.
    cmdSave_Click();
}

void EventsPanel::cmdSave_Click() {
    if (!editing_) {
        editing_ = true;
        setButtonCaptions(QStringLiteral("Save"), QStringLiteral("Cancel"));
        fields_->setEditable(true);
        fields_->descriptionBox()->setFocus();
        // The selected row is recorded as the row to store, in case the selection moves before the
        // save.
        descriptionTag_ = QString::number(selectedRow());
        return;
    }
    const int selected = selectedRow();
    if (selected >= 0) {
        bool ok = false;
        int r = descriptionTag_.toInt(&ok);
        // A missing, unreadable or out-of-range tag falls back to the current row.
        if (!ok || r < 0 || r >= lstEvents_->count()) r = selected;
        const int index = itemIndexOfRow(r);

        // Nothing is stored while a text holds characters the files cannot keep.
        QString unsupported;
        const auto description = ToCodePage(fields_->description(), &unsupported);
        if (!description) {
            MessageBox::show(frame_.window(), UnsupportedMessage(unsupported));
            return;
        }
        // Nor while the event would not be stored or could never ring: the edit stays open.
        const std::string time = ToCodePage(fields_->time()).value_or(std::string());
        // A time the code page cannot hold becomes empty before it is checked.
        switch (CheckEventFields(*description, fields_->timed(), fields_->alarmed(), time)) {
            case EventCheck::Ok:
                break;
            case EventCheck::NoDescription:
                MessageBox::show(frame_.window(), QStringLiteral("Please type a description, or tick Time and give "
                                                                 "the event a time: an event with neither is not "
                                                                 "saved."));
                fields_->descriptionBox()->setFocus();
                return;
            case EventCheck::BadTime:
                MessageBox::show(frame_.window(),
                                 QStringLiteral("\u201c%1\u201d is not a time of day. Please type the time as hours "
                                                "and minutes, from 0:00 to 23:59.")
                                     .arg(fields_->time().trimmed()));
                if (fields_->timeBox()->isVisible()) {
                    fields_->timeBox()->setFocus();
                    fields_->timeBox()->selectAll();
                }
                return;
        }
        std::optional<std::string> note;
        // The note is written only if it was edited; otherwise the stored note is left untouched.
        if (!noteTag_.isEmpty()) {
            note = BoxToStored(fields_->noteText(), &unsupported);
            if (!note) {
                MessageBox::show(frame_.window(), UnsupportedMessage(unsupported));
                return;
            }
        }
        // The event and its note are stored together or not at all; the note's number and the
        // record count are read under the lock.
        std::optional<EventItem> before;
        if (events_.MonthEvents.valid(index)) before = events_.MonthEvents[index];
        bool stored = false;
        {
            WriteTransaction transaction(state_.storage.folder());
            stored = transaction.ok();
            if (stored && note && events_.MonthEvents.valid(index)) {
                EventItem& item = events_.MonthEvents[index];
                // A note number comes from the item's record, or for an item never stored from the
                // record count plus one: with 12 records, it is 13.
                if (item.noteId == 0) item.noteId = item.record;
                if (item.noteId == 0) item.noteId = events_.EventRecordCount() + 1;
                stored = WriteEventNote(state_.storage, state_.dataKey, state_.selectedDate, item.noteId, *note);
            }
            if (stored) {
                StoreEventFields(state_.selectedDate, r);
                stored = events_.SaveEventItem(state_.selectedDate, index) != EventWrite::Failed;
            }
            // The commit runs only if every step succeeded, and the transaction's scope ends
            // before the outcome is handled.
            stored = stored && transaction.Commit();
        }
        if (!stored) {
            // Nothing was stored: the item keeps its record and note as they were, and the
            // edit stays open, so that nothing typed is lost.
            if (before && events_.MonthEvents.valid(index)) {
                // The record and note numbers set during the failed attempt are put back, so a
                // retry does not reuse them.
                events_.MonthEvents[index].record = before->record;
                events_.MonthEvents[index].noteId = before->noteId;
            }
            frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("eventsr.db").string()));
            return;
        }
        noteTag_.clear();
        // saving_ tells buildMonth and selectedDayPainted that this repaint comes from the save,
        // so the edit is not carried over and the lists are not refilled twice.
        saving_ = true;
        frame_.PaintMonth(state_.shownMonth, state_.shownYear);
        saving_ = false;
        FillMonthEventList();
        FillEventList(state_.selectedDate);
        // The previous row is selected again only if it still exists after the refill.
        if (selected < lstEvents_->count()) selectRow(selected);
        ShowEventDetails();
        descriptionTag_.clear();
        focusMarker_.clear();
    }
    // Also reached when no row is selected, which simply closes the edit.
    LockEventPanel();
}

void EventsPanel::cmdDelete_Click() {
    if (cmdDelete_->text() == QLatin1String("Cancel")) {
        focusMarker_.clear();
        descriptionTag_.clear();
        noteTag_.clear();
        const int previous = selectedRow();
        LockEventPanel();
        // Refilling from the month's items replaces row texts that were rewritten during the edit.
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
    // A failed delete is reported, but the month is still repainted and the lists refilled from
    // what the storage now holds.
    if (events_.DeleteEventRecord(state_.selectedDate, itemIndexOfRow(row)) == EventWrite::Failed)
        frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("eventsr.db").string()));
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
    FillMonthEventList();
    FillEventList(state_.selectedDate);
    // The selection moves to the row above the deleted one, staying within range: deleting row 3
    // selects row 2, and deleting row 0 selects the new row 0.
    if (lstEvents_->count() > 0) selectRow(std::min(std::max(row - 1, 0), lstEvents_->count() - 1));
    ShowEventDetails();
}

void EventsPanel::mnuFont_Click() { fields_->cmdEventFont_Click(); }

// ---- focus and keys ----

void EventsPanel::watchCalendar() {
    // The calendar moves the selected day on a click, a wheel turn or a key: an unsaved
    // edit is settled before it does.
    QWidget* calendar = frame_.window()->findChild<QWidget*>(QStringLiteral("calendarPanel"));
    // The calendar's widgets are gathered once; children created after this call are not watched.
    if (!calendar || calendarControls_.contains(calendar)) return;
    calendarControls_.append(calendar);
    for (QWidget* w : calendar->findChildren<QWidget*>()) calendarControls_.append(w);
    for (QObject* o : calendarControls_) o->installEventFilter(this);
}

bool EventsPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // These checks run only while an edit is open and not already being settled.
    if (editing_ && !leaving_ && calendarControls_.contains(watched)) {
        bool moves = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
        if (type == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
                case Qt::Key_Left:
                case Qt::Key_Right:
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_Home:
                case Qt::Key_End:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    moves = true;
                    break;
                default:
                    break;
            }
        }
        // Other keys and events reach the calendar without settling the edit.
        if (!moves) return false;
        leaveEdit();
        // A save that was refused keeps the edit open: the calendar does not move.
        return editing_;
    }
    QComboBox* description = fields_->descriptionBox();
    if (watched == lstEvents_ && type == QEvent::FocusIn) {
        // Moving focus to the list settles an open edit, by save or cancel.
        focusMarker_.clear();
        if (editing_) leaveEdit();
    } else if (watched == description || watched == description->lineEdit()) {
        if (type == QEvent::FocusIn) focusMarker_ = QStringLiteral("got");
        // Losing focus during an edit stops the description from rewriting the row until it gains
        // focus again.
        if (type == QEvent::FocusOut && editing_) focusMarker_.clear();
    } else if ((watched == fields_->timeBox() || watched == fields_->noteBox()) && type == QEvent::FocusIn) {
        focusMarker_ = QStringLiteral("got");
    }
    return Panel::eventFilter(watched, event);
}

}  // namespace velmora::gui

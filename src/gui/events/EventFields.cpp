/*
 * Builds and runs the grid of controls for one event: description, frequency, time with
 * quarter-hour buttons, alarm lead, repeat and advance counts, a special-font sample and a note.
 * Values come in through reset, resetForNew and showItem, which set the controls while filling_ is
 * true so that the changes made by code are not reported as edits. Values go out through
 * storeInto, which turns the control texts into code-page bytes and numbers in an EventItem. User
 * actions are not acted on here; they are passed on as signals. What is visible depends on shown_,
 * editable_ and each check box: showFields and setEditable set the flags, and showDependentFields
 * applies them.
 */
#include "gui/events/EventFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "core/events/Alarm.h"
#include "gui/events/EventFonts.h"
#include "gui/ui/AccessibleNames.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/FontTools.h"

namespace velmora::gui {

namespace {

// Code-page bytes to display text.
QString Shown(std::string_view bytes) { return FromCodePage(std::string(bytes)); }

// Text the code page cannot hold comes back as an empty string.
std::string Bytes(const QString& text) { return ToCodePage(text).value_or(std::string()); }

// A check box's caption is a label of its own; a click on it works the box.
class CheckLabel : public QLabel {
public:
    CheckLabel(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), box_(box) {
        // The label becomes the box's buddy, so its text names the box.
        setBuddy(box);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only a left-button release inside the label, with the box enabled, counts. click() emits
        // clicked, so the same handlers run as for a click on the box itself.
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
    // Text that is not a number, and infinities, give 1.
    if (!ok || !std::isfinite(v)) return 1;
    const double lo = std::numeric_limits<std::int32_t>::min();
    const double hi = std::numeric_limits<std::int32_t>::max();
    // Clamping before the cast keeps the value within int32's range; for example "1e12" becomes
    // 2147483647.
    return static_cast<std::int32_t>(RoundHalfEven(std::clamp(v, lo, hi)));
}

// Seconds are dropped and each part is padded to two digits; for example 33300 seconds is 555
// minutes, which gives "09:15".
QString Hhmm(int secondsOfDay) {
    const int minutes = secondsOfDay / 60;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// A hidden widget keeps its slot in the grid, so hiding the dependent fields does not shift the
// columns.
void KeepWhenHidden(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

}  // namespace

// Items are compared trimmed and case-insensitively, and the first match wins. When nothing
// matches the result is -1, and setCurrentIndex(-1) then leaves the combo with no selection.
int FindComboItem(const QComboBox* combo, const QString& text) {
    const QString wanted = text.trimmed().toUpper();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed().toUpper() == wanted) return i;
    return -1;
}

// Minutes are ignored and the hour is not padded; for example 8:40 gives "9:00" and 23:10 gives
// "0:00".
QString NextFullHour(const DateTime& now) { return QString::number((now.hour + 1) % 24) + QStringLiteral(":00"); }

EventFields::EventFields(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("eventFields"));
    buildControls();
}

void EventFields::buildControls() {
    // Each helper gives its widget an object name, which lets the widgets be looked up by name.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto check = [this](const char* name) {
        auto* c = new QCheckBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto checkLabel = [this](const char* name, const QString& text, QCheckBox* box) {
        auto* l = new CheckLabel(text, box, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto edit = [this](const char* name, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(width);
        return e;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    lblDescription_ = label("lblDescription", QStringLiteral("Description:"));
    cmbDescription_ = new QComboBox(this);
    cmbDescription_->setObjectName(QStringLiteral("cmbDescription"));
    cmbDescription_->setEditable(true);
    // The list only suggests: typed descriptions are never added to it, and the completion
    // is the panel's own.
    cmbDescription_->setInsertPolicy(QComboBox::NoInsert);
    cmbDescription_->setCompleter(nullptr);
    // The typed description is limited to the stored field width, kDescriptionWidth.
    cmbDescription_->lineEdit()->setMaxLength(kDescriptionWidth);
    cmbDescription_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    NameComboBox(cmbDescription_, QStringLiteral("Description"));

    lblFrequency_ = label("lblFrequency", QStringLiteral("Frequency:"));
    cmbEvents_ = new QComboBox(this);
    cmbEvents_->setObjectName(QStringLiteral("cmbEvents"));
    NameComboBox(cmbEvents_, QStringLiteral("Frequency"));
    lblFromDate_ = label("lblFromDate", QStringLiteral("From date: "));

    chkTime_ = check("chkTime");
    lblTime_ = checkLabel("lblTime", QStringLiteral("Time:"), chkTime_);
    txtTime_ = edit("txtTime", 56);
    // The time text is likewise limited to the stored width, kTimeWidth.
    txtTime_->setMaxLength(kTimeWidth);
    Command1_ = button("Command1", QStringLiteral("+"));
    Command1_->setToolTip(QStringLiteral("A quarter of an hour later"));
    Command2_ = button("Command2", QStringLiteral("-"));
    Command2_->setToolTip(QStringLiteral("A quarter of an hour earlier"));
    for (QPushButton* b : {Command1_, Command2_}) b->setFixedWidth(26);

    chkAlarm_ = check("chkAlarm");
    lblAlarm_ = checkLabel("lblAlarm", QStringLiteral("Alarm"), chkAlarm_);
    cmbRemind_ = new QComboBox(this);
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
    // The sample label paints its own background, so the white Window colour below shows behind
    // the sample text.
    lblEventFont_->setAutoFillBackground(true);
    {
        QPalette p = lblEventFont_->palette();
        p.setColor(QPalette::Window, Qt::white);
        lblEventFont_->setPalette(p);
    }

    lblNote_ = label("lblNote", QStringLiteral("Note:"));
    txtEventNote_ = new QPlainTextEdit(this);
    txtEventNote_->setObjectName(QStringLiteral("txtEventNote"));
    // Tab moves focus to the next control instead of inserting a tab character into the note.
    txtEventNote_->setTabChangesFocus(true);

    // Names for assistive technology: the labels name their boxes.
    lblDescription_->setBuddy(cmbDescription_);
    lblFrequency_->setBuddy(cmbEvents_);
    lblNote_->setBuddy(txtEventNote_);
    txtTime_->setAccessibleName(QStringLiteral("Time"));
    cmbRemind_->setAccessibleName(QStringLiteral("Alarm before"));
    txtRepeat_->setAccessibleName(QStringLiteral("Repeat only, times"));
    txtAdvance_->setAccessibleName(QStringLiteral("In advance, days"));

    // Locked fields keep a white background.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbDescription_, cmbEvents_, cmbRemind_, txtTime_, txtRepeat_,
                                                      txtAdvance_, txtEventNote_}) {
        QPalette p = w->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, QPalette::Base, Qt::white);
        w->setPalette(p);
    }
    // This covers every direct child, including the ones showDependentFields hides and shows.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) KeepWhenHidden(w);

    // Puts a check box and its clickable caption side by side, with the stretch keeping them
    // together at the left.
    auto pair = [](QCheckBox* box, QLabel* text) {
        auto* h = new QHBoxLayout;
        h->setSpacing(4);
        h->addWidget(box);
        h->addWidget(text);
        h->addStretch(1);
        return h;
    };
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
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
    // The note row and the last column take all spare room.
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(5, 1);

    // clicked is emitted only by user clicks (and by CheckLabel's click()), not by setChecked, so
    // the changes made by reset and showItem do not emit touched.
    connect(chkTime_, &QCheckBox::clicked, this, &EventFields::chkTime_Click);
    connect(chkAlarm_, &QCheckBox::clicked, this, &EventFields::chkAlarm_Click);
    connect(chkRepeat_, &QCheckBox::clicked, this, &EventFields::chkRepeat_Click);
    connect(chkAdvance_, &QCheckBox::clicked, this, &EventFields::chkAdvance_Click);
    connect(chkUseFont_, &QCheckBox::clicked, this, &EventFields::chkUseFont_Click);
    // toggled also fires on setChecked, so visibility follows the check boxes even while the
    // fields are being filled.
    for (QCheckBox* c : {chkTime_, chkAlarm_, chkRepeat_, chkAdvance_, chkUseFont_})
        connect(c, &QCheckBox::toggled, this, [this] { showDependentFields(); });
    connect(cmdEventFont_, &QPushButton::clicked, this, &EventFields::cmdEventFont_Click);
    connect(Command1_, &QPushButton::clicked, this, &EventFields::Command1_Click);
    connect(Command2_, &QPushButton::clicked, this, &EventFields::Command2_Click);
    // editTextChanged also fires on setEditText from code; cmbDescription_Change uses filling_ to
    // drop those.
    connect(cmbDescription_, &QComboBox::editTextChanged, this, &EventFields::cmbDescription_Change);
    connect(cmbDescription_, &QComboBox::activated, this, &EventFields::cmbDescription_Click);
    // activated fires only on a user choice, so a changed frequency or alarm lead counts as an
    // edit only when the user made it.
    for (QComboBox* c : {cmbEvents_, cmbRemind_}) connect(c, &QComboBox::activated, this, &EventFields::touched);
    connect(txtEventNote_, &QPlainTextEdit::textChanged, this, &EventFields::txtEventNote_Change);
    // Watches the repeat and advance fields for losing focus, where checkNumberField runs.
    for (QLineEdit* e : {txtRepeat_, txtAdvance_}) e->installEventFilter(this);

    // The fields start locked and hidden until an item is shown.
    setEditable(false);
    showFields(false);
}

void EventFields::fillLists() {
    // Both combos are refilled with their signals blocked.
    const QSignalBlocker b1(cmbEvents_), b2(cmbRemind_);
    cmbEvents_->clear();
    for (std::string_view f : kFrequencies) cmbEvents_->addItem(Shown(f));
    cmbEvents_->setCurrentIndex(0);
    cmbRemind_->clear();
    for (std::string_view l : kAlarmLeads) cmbRemind_->addItem(Shown(l));
    cmbRemind_->setCurrentIndex(1);  // "5 min"
}

// Clears every field, with the given time in the time field and the calendar font at 10 pt, in
// black, as the sample. Note that the alarm lead goes back to index 0 here, not to fillLists'
// index 1.
void EventFields::reset(const QString& time, const QFont& calendarFont) {
    filling_ = true;
    for (QCheckBox* c : {chkTime_, chkAlarm_, chkRepeat_, chkAdvance_, chkUseFont_}) c->setChecked(false);
    cmbDescription_->setEditText(QString());
    QFont sample = calendarFont;
    sample.setPointSizeF(10);
    setSampleFont(sample, Qt::black);
    cmbEvents_->setCurrentIndex(0);
    txtAdvance_->setText(QStringLiteral("1"));
    cmbRemind_->setCurrentIndex(0);
    txtRepeat_->setText(QStringLiteral("1"));
    txtTime_->setText(time);
    txtEventNote_->clear();
    lblFromDate_->setText(QStringLiteral("From date: "));
    filling_ = false;
}

// Unlike reset, this keeps the description, the note and the date label, and the sample becomes
// Arial 10 pt.
void EventFields::resetForNew(const QString& time) {
    filling_ = true;
    cmbEvents_->setCurrentIndex(0);
    cmbRemind_->setCurrentIndex(0);
    txtAdvance_->setText(QStringLiteral("1"));
    txtRepeat_->setText(QStringLiteral("1"));
    txtTime_->setText(time);
    for (QCheckBox* c : {chkTime_, chkAlarm_, chkRepeat_, chkAdvance_, chkUseFont_}) c->setChecked(false);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10);
    setSampleFont(arial, Qt::black);
    filling_ = false;
}

// The advance, repeat, time and note fields are written only when the item uses them; otherwise
// they keep what was there before. For example, an item without advance leaves txtAdvance as the
// last reset or item set it.
void EventFields::showItem(EventItem& item, const QString& note) {
    filling_ = true;
    chkTime_->setChecked(item.timeFlag);
    chkAlarm_->setChecked(item.alarm);
    chkRepeat_->setChecked(item.repeatLimited);
    chkAdvance_->setChecked(item.advance);
    chkUseFont_->setChecked(item.specialFont);
    cmbDescription_->setEditText(Shown(item.text));
    setSampleFont(QFontOf(item.Font()), ColourOfNumber(item.fontColour));
    // A frequency not found in the list leaves the combo with no selection.
    cmbEvents_->setCurrentIndex(FindComboItem(cmbEvents_, Shown(item.frequency)));
    // The month abbreviation follows the locale, as everywhere else in the window.
    const Date first = DayNumberToDate(item.firstDay);
    lblFromDate_->setText(QStringLiteral("From date: ") +
                          QLocale().toString(QDate(first.year, first.month, first.day), QStringLiteral("dd-MMM-yy")));
    if (item.advance) txtAdvance_->setText(QString::number(item.advanceDays));
    cmbRemind_->setCurrentIndex(FindComboItem(cmbRemind_, Shown(item.alarmLead)));
    if (item.repeatLimited) txtRepeat_->setText(QString::number(item.repeatCount));
    if (item.timeFlag) txtTime_->setText(Shown(TrimView(item.time)));
    if (!note.isEmpty()) txtEventNote_->setPlainText(note);
    filling_ = false;
}

// The sample label shows the day number in the chosen font.
void EventFields::showDay(int day) { lblEventFont_->setText(QString::number(day)); }

// Every control is read whether it is visible or not, so the hidden fields' values are stored as
// well.
void EventFields::storeInto(EventItem& item) const {
    item.advance = chkAdvance_->isChecked();
    item.alarm = chkAlarm_->isChecked();
    item.repeatLimited = chkRepeat_->isChecked();
    item.timeFlag = chkTime_->isChecked();
    item.specialFont = chkUseFont_->isChecked();
    // A time the code page cannot hold is stored as an empty string.
    item.time = Bytes(txtTime_->text().trimmed());
    // A description the code page cannot hold was refused before a save; elsewhere the
    // item keeps the text it had.
    if (auto text = ToCodePage(cmbDescription_->currentText())) item.text = *text;
    // Colour and font are read back from the sample label, which holds whatever setSampleFont or
    // the font dialog last gave it.
    item.fontColour = NumberOfColour(TextColourOf(lblEventFont_));
    item.font = EventFontOf(lblEventFont_->font());
    item.frequency = Bytes(cmbEvents_->currentText());
    item.advanceDays = WholeNumber(txtAdvance_->text());
    item.alarmLead = Bytes(cmbRemind_->currentText());
    item.repeatCount = WholeNumber(txtRepeat_->text());
}

QString EventFields::description() const { return cmbDescription_->currentText(); }
QString EventFields::noteText() const { return txtEventNote_->toPlainText(); }
bool EventFields::timed() const { return chkTime_->isChecked(); }
bool EventFields::alarmed() const { return chkAlarm_->isChecked(); }
QString EventFields::time() const { return txtTime_->text(); }
// The button is visible only when the fields are shown and editable, and enabled only when
// chkUseFont is checked.
bool EventFields::fontButtonUsable() const { return cmdEventFont_->isVisible() && cmdEventFont_->isEnabled(); }

void EventFields::setSampleFont(const QFont& font, const QColor& colour) {
    lblEventFont_->setFont(font);
    SetTextColour(lblEventFont_, colour);
}

void EventFields::showFields(bool shown) {
    shown_ = shown;
    // The dependent controls are left out of this list; showDependentFields sets them from the
    // check boxes.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblDescription_, cmbDescription_, lblFrequency_, cmbEvents_, lblFromDate_,
                                         chkTime_, lblTime_, chkAlarm_, lblAlarm_, chkRepeat_, lblRepeat_, chkAdvance_,
                                         lblAdvance_, chkUseFont_, lblSFont_, lblNote_, txtEventNote_, lblEventFont_})
        w->setVisible(shown);
    showDependentFields();
}

// For example, with the fields shown and only chkTime checked, the time field and both
// quarter-hour buttons appear, while the alarm lead, the counts and their labels stay hidden.
void EventFields::showDependentFields() {
    const bool d = shown_;
    for (QWidget* w : std::initializer_list<QWidget*>{txtTime_, Command1_, Command2_})
        w->setVisible(d && chkTime_->isChecked());
    cmbRemind_->setVisible(d && chkAlarm_->isChecked());
    txtRepeat_->setVisible(d && chkRepeat_->isChecked());
    lblOnce_->setVisible(d && chkRepeat_->isChecked());
    txtAdvance_->setVisible(d && chkAdvance_->isChecked());
    lblDays_->setVisible(d && chkAdvance_->isChecked());
    // The font button appears only while the fields are editable, and works only with chkUseFont
    // checked.
    cmdEventFont_->setVisible(d && editable_);
    cmdEventFont_->setEnabled(chkUseFont_->isChecked());
}

void EventFields::setEditable(bool editable) {
    editable_ = editable;
    for (QComboBox* c : {cmbDescription_, cmbEvents_, cmbRemind_}) c->setEnabled(editable);
    for (QLineEdit* e : {txtTime_, txtRepeat_, txtAdvance_}) {
        e->setEnabled(editable);
        // Line edits are both disabled and made read-only when locked.
        e->setReadOnly(!editable);
    }
    txtEventNote_->setEnabled(editable);
    for (QCheckBox* c : {chkTime_, chkAlarm_, chkRepeat_, chkAdvance_, chkUseFont_}) c->setEnabled(editable);
    Command1_->setEnabled(editable);
    Command2_->setEnabled(editable);
    if (editable) {
        showDependentFields();
    } else {
        // When locked, the font button is hidden outright, while the special-font caption follows
        // shown_.
        cmdEventFont_->hide();
        lblSFont_->setVisible(shown_);
    }
}

// ---- the handlers ----

void EventFields::chkTime_Click() {
    // touched comes before timeFlagClicked, so listeners see the edit first.
    emit touched();
    emit timeFlagClicked();
}

void EventFields::chkAlarm_Click() { emit touched(); }
void EventFields::chkRepeat_Click() { emit touched(); }
void EventFields::chkAdvance_Click() { emit touched(); }

void EventFields::chkUseFont_Click() {
    // The sample is shown only while the fields are shown and the box is checked.
    lblEventFont_->setVisible(shown_ && chkUseFont_->isChecked());
    emit touched();
    emit fontChanged();
}

void EventFields::cmdEventFont_Click() {
    // fontChanged is emitted only when ChooseFont returns true.
    if (ChooseFont(state_, window(), lblEventFont_, {lblEventFont_})) emit fontChanged();
}

void EventFields::Command1_Click() {
    // Wraps within the day, so 23:50 becomes 00:05. A time that does not parse is left as it is,
    // but timeMoved is still emitted.
    if (auto t = ParseTimeOfDay(Bytes(txtTime_->text()))) txtTime_->setText(Hhmm((*t + 15 * 60) % 86400));
    emit timeMoved();
}

void EventFields::Command2_Click() {
    // Adding 86400 keeps the remainder non-negative, so 00:05 becomes 23:50.
    if (auto t = ParseTimeOfDay(Bytes(txtTime_->text()))) txtTime_->setText(Hhmm((*t - 15 * 60 + 86400) % 86400));
    emit timeMoved();
}

void EventFields::cmbDescription_Change() {
    if (!filling_) emit descriptionEdited();
}

void EventFields::cmbDescription_Click() { emit suggestionChosen(); }

void EventFields::txtEventNote_Change() {
    if (!filling_) emit noteEdited();
}

void EventFields::checkNumberField(QLineEdit* field) {
    bool ok = false;
    field->text().trimmed().toDouble(&ok);
    // Any text that does not parse as a number becomes "1"; for example "abc" becomes "1", while
    // "2.5" is kept and later rounded by WholeNumber.
    if (!ok) field->setText(QStringLiteral("1"));
}

bool EventFields::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == txtRepeat_ || watched == txtAdvance_) && event->type() == QEvent::FocusOut)
        checkNumberField(static_cast<QLineEdit*>(watched));
    // The focus-out is only observed; the field still handles it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmora::gui

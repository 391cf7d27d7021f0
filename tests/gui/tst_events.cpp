// The Events tab and the reminder windows over a temporary data folder: adding, saving,
// cancelling and deleting events, reminder rows, notes per day, the special font on the
// grid, the description suggestions, and the alarm check under a faked clock.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/crypto/clsR.h"
#include "core/settings/IniFile.h"
#include "core/storage/DayStore.h"
#include "gui/calendar/CalendarPanel.h"
#include "gui/calendar/MonthView.h"
#include "gui/events/AlarmSound.h"
#include "gui/events/EventsPanel.h"
#include "gui/events/ReminderWindow.h"
#include "gui/ui/CommonDlg.h"
#include "gui/ui/MessageBox.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::GuiFixture;

namespace {

using velmora::testing::child;

gui::EventsPanel& panel(GuiFixture& f) { return *child<gui::EventsPanel>(f.window(), "tabEvents"); }

// Writes the lowest width bytes of v, least significant first; for example, le(0x0102, 2) gives
// bytes 0x02 then 0x01. A value of -1 yields all 0xFF bytes, which flag depends on.
std::string le(std::int64_t v, int width) {
    std::string s(static_cast<std::size_t>(width), '\0');
    for (int i = 0; i < width; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}
// Cuts text to width and pads it with spaces to make a fixed-width field; for example,
// padded("Once only", 20) is the nine letters followed by eleven spaces.
std::string padded(const std::string& text, std::size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}
// A stored yes/no is two bytes: true is -1, written as 0xFF 0xFF, and false is two zero bytes.
std::string flag(bool v) { return le(v ? -1 : 0, 2); }

// One eventsr.db record, field by field in file order.
struct Event {
    // Only the first date and the description are required. The other fields default to a one-off
    // event at 10:00 with no time flag, no alarm, no advance reminder and no special font.
    Event(Date d, std::string t) : first(d), text(std::move(t)) {}
    // Written twice in the record: as a four-byte day number and as mm/dd/yy text.
    Date first;
    std::string text;
    std::string frequency = "Once only";
    std::string time = "10:00";
    // Tells whether the event has a time. The time string itself is written either way.
    bool timeFlag = false;
    bool alarm = false;
    std::string lead = "0 min";
    bool advance = false;
    // Number of days before the first date on which a reminder row shows. It is used with advance:
    // 3 days before the 20th gives the 17th.
    int advanceDays = 1;
    bool specialFont = false;
    // Four bytes with red in the low byte. For example, red QColor(255, 0, 0) is stored as
    // 0x0000FF.
    std::int32_t colour = 0;
    std::string fontName;
    // Point size times 10000, as the font test asserts: 16 pt is stored as 160000.
    std::int64_t fontSize = 0;
    bool bold = false;

    // Builds the 190-byte record that the tests read back at fixed offsets: deleted mark 0, day
    // number 1–4, mm/dd/yy 5–12, encrypted description 15–64, frequency 65–84, time flag 85–86,
    // time 87–91, alarm flag 98–99, lead 100–107, advance flag and days 108–113, special-font flag
    // 114–115, colour 116–119, font block 120–185, and a final four-byte field at 186.
    std::string bytes(const std::string& key) const {
        // Without a special font the 66-byte font block is all zeros. With one, it is name 50 +
        // size 8 + bold 2 + three false flags 6 = 66 bytes, so later offsets never move.
        std::string font(66, '\0');
        if (specialFont)
            font = padded(fontName, 50) + le(fontSize, 8) + flag(bold) + flag(false) + flag(false) + flag(false);
        // The description is encrypted with the data key before padding, so bytes 15–64 hold
        // ciphertext, which storedDescription trims and decrypts.
        return std::string(1, '\0') + le(DateToDayNumber(first), 4) + padded(FormatMdy(first), 8) + le(0, 2) +
               padded(EncryptString(text, key), 50) + padded(frequency, 20) + flag(timeFlag) + padded(time, 5) +
               flag(false) + le(1, 4) + flag(alarm) + padded(lead, 8) + flag(advance) + le(advanceDays, 4) +
               flag(specialFont) + le(colour, 4) + font + le(0, 4);
    }
};

// Starts once to make the data key, writes the events, and starts again on them.
bool startWithEvents(GuiFixture& f, const std::vector<Event>& events) {
    // The first start creates the data key that the descriptions must be encrypted with. The
    // window is then dropped so that the second start reads the file written here.
    if (!f.start()) return false;
    const std::string key = f.state().dataKey;
    f.dropWindow();
    std::string file;
    // Records are concatenated in vector order, so the n-th event becomes record n at offset
    // (n-1)*190.
    for (const Event& e : events) file += e.bytes(key);
    QFile out(QString::fromStdString((f.dir() / "eventsr.db").string()));
    // A failed open or a short write returns false, failing the caller's QVERIFY instead of
    // starting on a partial file.
    if (!out.open(QIODevice::WriteOnly) || out.write(file.data(), qint64(file.size())) != qint64(file.size()))
        return false;
    out.close();
    // The second start reads the new eventsr.db and opens on the Events tab, index 0.
    return f.startOnTab(0);
}

// Copies the row texts in order, so a whole list can be compared against one QStringList.
QStringList rows(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// The plain description stored in record n (from 1).
std::string storedDescription(GuiFixture& f, int n) {
    const std::string file = f.readFile("eventsr.db");
    // Record n starts at (n-1)*190 and its description is the 50 bytes at offset 15 within it;
    // record 2, for example, is read from byte 205.
    std::string field = file.substr(std::size_t(n - 1) * 190 + 15, 50);
    // Trailing pad spaces are removed before decrypting. An all-space field leaves an empty
    // string, since npos+1 wraps to 0.
    field.erase(field.find_last_not_of(' ') + 1);
    return DecryptString(field, f.state().dataKey);
}

void answerMessages(QMessageBox::StandardButton answer) {
    // From here on, every message box is answered with this button without being shown, until
    // another answer is set.
    gui::MessageBox::setAnswer([answer](const gui::ShownMessage&) { return answer; });
}

}  // namespace

// Each slot builds its own GuiFixture over its own data folder, so tests share only the static
// message and sound hooks, which init and cleanup reset.
class EventsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test: forgets messages logged by earlier tests and routes alarm sounds
    // into played_, so a test counts them instead of hearing them.
    void init() {
        gui::MessageBox::clearShown();
        played_.clear();
        gui::AlarmSound::setPlayer([this](const QString& file) { played_ << file; });
    }
    // Removes the sound player, whose lambda captures this, and any scripted font-dialog answer,
    // so neither leaks into the next test.
    void cleanup() {
        gui::AlarmSound::setPlayer({});
        gui::CommonDlg::setAnswer({});
    }

    void addTypeSaveWritesOneRecord();
    void leavingAnEditWithoutSaving_data();
    void leavingAnEditWithoutSaving();
    void reminderRowShowsNoDetails();
    void deletingTheFirstOfThreeRows();
    void noteBelongsToTheDayItWasTypedOn();
    void fieldRules();
    void saveRefusesEventsThatWouldBeLostOrNeverRing();
    void trayDoubleClickLeavesTheQuestionOpen();
    void datesFollowTheLocale();
    void specialFontFromTheFontDialogIsStoredAndPainted();
    void descriptionCompletesAndSuggestionsAreWrittenAtClose();
    void dueAlarmOpensOneWindowPerTickUntilStopped();
    void remindAgainAndSoundSwitch();
    void screenshots();

private:
    // File names the alarm player was asked to play during the current test, in order.
    QStringList played_;
};

void EventsTest::addTypeSaveWritesOneRecord() {
    GuiFixture f;  // today 15 January 2024, 10:30
    QVERIFY(f.startOnTab(0));
    gui::EventsPanel& p = panel(f);
    auto* list = child<QListWidget>(p, "lstEvents");
    // Only the first 31 characters of the title are pinned: the label followed by 15 spaces.
    QCOMPARE(child<QGroupBox>(p, "frmEvents")->title().left(31), QStringLiteral("Events Reminder ") + QString(15, ' '));
    QCOMPARE(list->count(), 0);
    QVERIFY(!child<QPushButton>(p, "cmdSave")->isEnabled());

    QTest::mouseClick(child<QPushButton>(p, "cmdAdd"), Qt::LeftButton);
    QVERIFY(p.editing());
    QCOMPARE(child<QPushButton>(p, "cmdSave")->text(), QStringLiteral("Save"));
    QCOMPARE(child<QPushButton>(p, "cmdDelete")->text(), QStringLiteral("Cancel"));
    // The clock reads 10:30, so a new event's time is the next full hour, 11:00.
    QCOMPARE(child<QLineEdit>(p, "txtTime")->text(), QStringLiteral("11:00"));
    QCOMPARE(child<QComboBox>(p, "cmbEvents")->currentText(), QStringLiteral("Once only"));
    QTest::keyClicks(child<QComboBox>(p, "cmbDescription"), "Dentist");
    // The row follows the typing.
    QCOMPARE(list->item(0)->text(), QString(5, ' ') + QStringLiteral("  Dentist"));
    QTest::mouseClick(child<QPushButton>(p, "cmdSave"), Qt::LeftButton);

    const std::string file = f.readFile("eventsr.db");
    // One saved event is exactly one 190-byte record.
    QCOMPARE(file.size(), std::size_t(190));
    // A zero first byte marks a live record; deleting writes '*' there instead.
    QCOMPARE(file.substr(0, 1), std::string(1, '\0'));
    QCOMPARE(file.substr(1, 4), GuiFixture::le32(DateToDayNumber({2024, 1, 15})));
    QCOMPARE(file.substr(5, 8), std::string("01/15/24"));
    QCOMPARE(file.substr(65, 20), padded("Once only", 20));
    QCOMPARE(file.substr(85, 2), flag(false));  // no time
    // The time is written even though its flag is off.
    QCOMPARE(file.substr(87, 5), std::string("11:00"));
    QCOMPARE(file.substr(114, 2), flag(false));             // no special font ...
    QCOMPARE(file.substr(120, 66), std::string(66, '\0'));  // ... so no font block
    QCOMPARE(storedDescription(f, 1), std::string("Dentist"));

    QVERIFY(!p.editing());
    QCOMPARE(child<QPushButton>(p, "cmdSave")->text(), QStringLiteral("Edit"));
    QVERIFY(!child<QComboBox>(p, "cmbDescription")->isEnabled());
    // After saving, the row has one more leading space than while typing; the test pins both exact
    // strings.
    QCOMPARE(rows(list), QStringList{QString(5, ' ') + QStringLiteral("   Dentist")});
    // The month-list row uses the current locale's day-month form, so the expected text is built
    // with QLocale rather than written out.
    QCOMPARE(rows(f.window().list(QStringLiteral("lstDates"))),
             QStringList{QLocale().toString(QDate(2024, 1, 15), QStringLiteral("dd-MMM")) + QStringLiteral(" - ") +
                         QString(8, ' ') + QStringLiteral("Dentist")});
}

// Each row names one way out of an unsaved new event and the number of records expected
// afterwards. Only answering Yes to the save question writes one.
void EventsTest::leavingAnEditWithoutSaving_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("records");
    QTest::newRow("Cancel") << "cancel" << 0;
    QTest::newRow("another day, No") << "no" << 0;
    QTest::newRow("another day, Yes") << "yes" << 1;
    QTest::newRow("the list, No") << "list" << 0;
    QTest::newRow("a key in the calendar, No") << "key" << 0;
}

void EventsTest::leavingAnEditWithoutSaving() {
    QFETCH(QString, how);
    QFETCH(int, records);
    GuiFixture f;
    QVERIFY(f.startOnTab(0));
    gui::EventsPanel& p = panel(f);
    auto* list = child<QListWidget>(p, "lstEvents");
    QTest::mouseClick(child<QPushButton>(p, "cmdAdd"), Qt::LeftButton);
    QTest::keyClicks(child<QComboBox>(p, "cmbDescription"), "Walk");
    // The question pauses the alarm check while it is open.
    bool pausedWhileAsked = false;
    // The answer callback records the pause flag at the moment the question is asked, showing that
    // the alarm check is held while the box is open.
    gui::MessageBox::setAnswer([&](const gui::ShownMessage&) {
        pausedWhileAsked = f.state().alarmCheckPaused;
        return how == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No;
    });
    if (how == QLatin1String("cancel")) {
        // Cancel drops the new event without asking anything.
        QTest::mouseClick(child<QPushButton>(p, "cmdDelete"), Qt::LeftButton);
        QVERIFY(gui::MessageBox::shown().empty());
        // The empty row stays until the calendar is painted again.
        QCOMPARE(rows(list), QStringList{QString(8, ' ')});
    } else if (how == QLatin1String("list")) {
        // Moving the focus to the event list leaves the edit and asks the save question.
        list->setFocus();
        QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    } else if (how == QLatin1String("key")) {
        // The Right arrow moves to the 16th once the question has been answered.
        QTest::keyClick(f.window().calendar()->view(), Qt::Key_Right);
        QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
        QCOMPARE(f.state().selectedDate, (Date{2024, 1, 16}));
    } else {
        f.clickDay({2024, 1, 16});
        QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
        QCOMPARE(gui::MessageBox::shown()[0].text, QStringLiteral("Do You wish to save modifications?"));
        QCOMPARE(f.state().selectedDate, (Date{2024, 1, 16}));
    }
    QVERIFY(!p.editing());
    // Cancel shows no question, so the flag is expected to be set in every case except that one.
    QCOMPARE(pausedWhileAsked, how != QLatin1String("cancel"));
    QVERIFY(!f.state().alarmCheckPaused);
    // The file holds 190 bytes per record: empty after No or Cancel, one record after Yes.
    QCOMPARE(f.readFile("eventsr.db").size(), std::size_t(190 * records));
    if (records) QCOMPARE(storedDescription(f, 1), std::string("Walk"));
}

void EventsTest::reminderRowShowsNoDetails() {
    GuiFixture f;
    // The party is on the 20th with a 3-day advance, so from the 17th (20 − 3) its day shows a
    // reminder row.
    Event party{{2024, 1, 20}, "Party"};
    party.advance = true;
    party.advanceDays = 3;
    QVERIFY(startWithEvents(f, {party}));
    gui::EventsPanel& p = panel(f);
    f.clickDay({2024, 1, 17});
    auto* list = child<QListWidget>(p, "lstEvents");
    QCOMPARE(rows(list), QStringList{QString(8, ' ') + QStringLiteral("Remind 20-Jan-24 Party")});
    QCOMPARE(list->currentRow(), 0);
    // Every detail field of the reminder row stays hidden; the failing widget's name is printed
    // with the failure.
    for (const char* name :
         {"cmbDescription", "lblDescription", "cmbEvents", "chkTime", "txtEventNote", "lblEventFont"})
        QVERIFY2(!child<QWidget>(p, name)->isVisible(), name);
    QVERIFY(!child<QPushButton>(p, "cmdSave")->isEnabled());
    QVERIFY(!child<QPushButton>(p, "cmdDelete")->isEnabled());
    QVERIFY(child<QGroupBox>(p, "frmEvents")->isVisible());
    // The reminder is not an event of the month list.
    QCOMPARE(f.window().list(QStringLiteral("lstDates"))->count(), 1);

    // The event's own day shows its fields, reached with the keys as well.
    for (int i = 0; i < 3; ++i) QTest::keyClick(f.window().calendar()->view(), Qt::Key_Right);
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 20}));
    QVERIFY(child<QWidget>(p, "cmbDescription")->isVisible());
    QCOMPARE(child<QComboBox>(p, "cmbDescription")->currentText(), QStringLiteral("Party"));
    QCOMPARE(child<QLabel>(p, "lblFromDate")->text(), QStringLiteral("From date: 20-Jan-24"));
    QVERIFY(child<QCheckBox>(p, "chkAdvance")->isChecked());
    QCOMPARE(child<QLineEdit>(p, "txtAdvance")->text(), QStringLiteral("3"));

    // A double-click on a row of the month list goes to its day.
    f.clickDay({2024, 1, 2});
    QListWidget* dates = f.window().list(QStringLiteral("lstDates"));
    // A click selects the row first, then the double-click at the same point opens its day.
    const QPoint row = dates->visualItemRect(dates->item(0)).center();
    QTest::mouseClick(dates->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    QTest::mouseDClick(dates->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    QCOMPARE(f.state().selectedDate, (Date{2024, 1, 20}));
    // On the event's own day the row shows the plain description, without the "Remind" form.
    QCOMPARE(rows(list), QStringList{QString(8, ' ') + QStringLiteral("Party")});
}

void EventsTest::deletingTheFirstOfThreeRows() {
    GuiFixture f;
    // Three events dated today, the 15th; the first row starts selected.
    QVERIFY(startWithEvents(f, {{{2024, 1, 15}, "One"}, {{2024, 1, 15}, "Two"}, {{2024, 1, 15}, "Three"}}));
    gui::EventsPanel& p = panel(f);
    auto* list = child<QListWidget>(p, "lstEvents");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentRow(), 0);

    answerMessages(QMessageBox::No);
    // Answering No to the confirmation keeps all three rows.
    QTest::mouseClick(child<QPushButton>(p, "cmdDelete"), Qt::LeftButton);
    QCOMPARE(list->count(), 3);

    answerMessages(QMessageBox::Yes);
    QTest::mouseClick(child<QPushButton>(p, "cmdDelete"), Qt::LeftButton);
    const gui::ShownMessage& asked = gui::MessageBox::shown().back();
    QCOMPARE(asked.text, QStringLiteral("Are you sure you want to delete this event?"));
    // The confirmation title carries the row text, including its eight-space prefix.
    QCOMPARE(asked.title, QStringLiteral("Delete ") + QString(8, ' ') + QStringLiteral("One"));
    QCOMPARE(rows(list), (QStringList{QString(8, ' ') + "Two", QString(8, ' ') + "Three"}));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(child<QComboBox>(p, "cmbDescription")->currentText(), QStringLiteral("Two"));

    const std::string file = f.readFile("eventsr.db");
    // Deleting marks the record with '*' at byte 0 and leaves the file size unchanged; the other
    // two records keep their zero mark.
    QCOMPARE(file.size(), std::size_t(3 * 190));  // the record stays, marked
    QCOMPARE(file[0], '*');
    QCOMPARE(file[190], '\0');
    QCOMPARE(file[380], '\0');

    // Deleting the rest leaves the list empty and the fields hidden.
    QTest::mouseClick(child<QPushButton>(p, "cmdDelete"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(p, "cmdDelete"), Qt::LeftButton);
    QCOMPARE(list->count(), 0);
    QVERIFY(!child<QWidget>(p, "cmbDescription")->isVisible());
}

void EventsTest::noteBelongsToTheDayItWasTypedOn() {
    GuiFixture f;
    // Weekly from Monday 1 January, so the 8th and the 15th are also occurrences.
    Event yoga{{2024, 1, 1}, "Yoga"};  // a Monday, every week without end
    yoga.frequency = "Weekly";
    QVERIFY(startWithEvents(f, {yoga}));
    gui::EventsPanel& p = panel(f);
    auto* note = child<QPlainTextEdit>(p, "txtEventNote");

    f.clickDay({2024, 1, 8});
    // While viewing, the Save button reads Edit, and a click starts the edit.
    QTest::mouseClick(child<QPushButton>(p, "cmdSave"), Qt::LeftButton);  // Edit
    QTest::mouseClick(note->viewport(), Qt::LeftButton);
    QTest::keyClicks(note, "bring mat");
    // Typing into the note sets the panel's note tag to "change".
    QCOMPARE(p.noteTag(), QStringLiteral("change"));
    QTest::mouseClick(child<QPushButton>(p, "cmdSave"), Qt::LeftButton);

    // The note is keyed by the event's record number, under the day it was typed on.
    const std::string file = f.readFile("eventsr.db");
    QCOMPARE(file.size(), std::size_t(190));
    // Bytes 186–189 of the first record hold 1, its record number, which is the key the note is
    // stored under.
    QCOMPARE(file.substr(186, 4), GuiFixture::le32(1));
    QCOMPARE(file.substr(1, 4), GuiFixture::le32(DateToDayNumber({2024, 1, 1})));  // first day kept
    // The note is read from the day store under 8 January with key "1", encrypted with the data
    // key.
    QCOMPARE(DecryptString(ReadDayText(f.window().storage(), {2024, 1, 8}, "1"), f.state().dataKey),
             std::string("bring mat"));

    // The 15th shows the same weekly event but no note, because the note belongs to the 8th only.
    f.clickDay({2024, 1, 15});
    QCOMPARE(child<QComboBox>(p, "cmbDescription")->currentText(), QStringLiteral("Yoga"));
    QCOMPARE(note->toPlainText(), QString());
    f.clickDay({2024, 1, 8});
    QCOMPARE(note->toPlainText(), QStringLiteral("bring mat"));

    // Saved again without touching the note: the note stays.
    QTest::mouseClick(child<QPushButton>(p, "cmdSave"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(p, "cmdSave"), Qt::LeftButton);
    f.clickDay({2024, 1, 8});
    QCOMPARE(note->toPlainText(), QStringLiteral("bring mat"));
}

void EventsTest::fieldRules() {
    GuiFixture f;
    QVERIFY(f.startOnTab(0));
    gui::EventsPanel& p = panel(f);
    // At 23:30 a new event's time is the next full hour: 0:00.
    f.state().clock = [] { return DateTime{{2024, 1, 15}, 23, 30, 0}; };
    QTest::mouseClick(child<QPushButton>(p, "cmdAdd"), Qt::LeftButton);
    auto* time = child<QLineEdit>(p, "txtTime");
    // The next full hour after 23:30 wraps to 0:00, written without a leading zero.
    QCOMPARE(time->text(), QStringLiteral("0:00"));

    // The quarter-hour buttons wrap around midnight.
    QTest::mouseClick(child<QCheckBox>(p, "chkTime"), Qt::LeftButton);
    QVERIFY(time->isVisible());
    // Command2 steps back a quarter hour: 0:00 → 23:45.
    QTest::mouseClick(child<QPushButton>(p, "Command2"), Qt::LeftButton);
    QCOMPARE(time->text(), QStringLiteral("23:45"));
    // Command1 steps forward twice: 23:45 → 00:00 → 00:15, with a two-digit hour after stepping.
    QTest::mouseClick(child<QPushButton>(p, "Command1"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(p, "Command1"), Qt::LeftButton);
    QCOMPARE(time->text(), QStringLiteral("00:15"));

    // A repeat count that is no number becomes 1 when the field is left.
    QTest::mouseClick(child<QCheckBox>(p, "chkRepeat"), Qt::LeftButton);
    auto* repeat = child<QLineEdit>(p, "txtRepeat");
    // Select-all before typing makes "abc" replace the whole count.
    repeat->setFocus();
    repeat->selectAll();
    QTest::keyClicks(repeat, "abc");
    // Moving the focus away runs the check on the field.
    child<QComboBox>(p, "cmbDescription")->setFocus();
    QCOMPARE(repeat->text(), QStringLiteral("1"));
    repeat->setFocus();
    repeat->selectAll();
    QTest::keyClicks(repeat, "4");
    child<QComboBox>(p, "cmbDescription")->setFocus();
    QCOMPARE(repeat->text(), QStringLiteral("4"));
}

void EventsTest::saveRefusesEventsThatWouldBeLostOrNeverRing() {
    GuiFixture f;
    QVERIFY(f.startOnTab(0));
    gui::EventsPanel& p = panel(f);
    // A reference to the message log, so its size grows as messages are shown.
    const auto& shown = gui::MessageBox::shown();
    auto* save = child<QPushButton>(p, "cmdSave");
    QTest::mouseClick(child<QPushButton>(p, "cmdAdd"), Qt::LeftButton);

    // Neither a description nor a time: said, and the edit stays open.
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(shown.size(), std::size_t(1));
    QVERIFY2(shown.back().text.startsWith(QStringLiteral("Please type a description")), qPrintable(shown.back().text));
    QVERIFY(p.editing());
    QCOMPARE(f.readFile("eventsr.db"), std::string());

    // A time that is no time of day: said, the edit open, nothing written; leaving the edit
    // for another day with Yes is refused the same way and the day stays.
    QTest::keyClicks(child<QComboBox>(p, "cmbDescription"), "Dentist");
    QTest::mouseClick(child<QCheckBox>(p, "chkTime"), Qt::LeftButton);
    auto* time = child<QLineEdit>(p, "txtTime");
    time->setFocus();
    time->selectAll();
    // 25 hours and 99 minutes, both out of range.
    QTest::keyClicks(time, "25:99");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(shown.size(), std::size_t(2));
    QCOMPARE(shown.back().text, QStringLiteral("\u201c25:99\u201d is not a time of day. Please type the time as "
                                               "hours and minutes, from 0:00 to 23:59."));
    QVERIFY(p.editing());
    // The focus returns to the time field so it can be corrected.
    QVERIFY(time->hasFocus());
    gui::MessageBox::setAnswer([](const gui::ShownMessage&) { return QMessageBox::Yes; });
    // Yes to the save question tries to save and is refused again, adding two messages (count 2 →
    // 4); the day stays today.
    f.clickDay({2024, 1, 20});
    QCOMPARE(shown.size(), std::size_t(4));  // the question, then the refusal
    QCOMPARE(f.state().selectedDate, f.today);
    QVERIFY(p.editing());
    QCOMPARE(f.readFile("eventsr.db"), std::string());

    // A real time is stored as typed.
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, "9:05");
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!p.editing());
    const std::string file = f.readFile("eventsr.db");
    QCOMPARE(file.size(), std::size_t(190));
    QCOMPARE(file.substr(85, 2), flag(true));
    // The time is stored as typed, "9:05" padded to five characters with a space, and the time
    // flag is set because chkTime was checked.
    QCOMPARE(file.substr(87, 5), std::string("9:05 "));
}

void EventsTest::trayDoubleClickLeavesTheQuestionOpen() {
    GuiFixture f;
    QVERIFY(f.startOnTab(0));
    gui::EventsPanel& p = panel(f);
    QTest::mouseClick(child<QPushButton>(p, "cmdAdd"), Qt::LeftButton);
    QTest::keyClicks(child<QComboBox>(p, "cmbDescription"), "Dentist");

    // A real question box this time: the tray brings it forward and leaves it to the user,
    // and Exit waits for the answer.
    gui::MessageBox::setAnswer({});
    bool asked = false, stillAsked = false, exitWaited = false;
    // A zero timer runs inside the modal loop of the box that the setFocus below opens, so it can
    // inspect the box while it is open.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        asked = box && box->isVisible();
        // A tray double-click must neither close nor replace the open question.
        f.window().trayDoubleClick();
        stillAsked = asked && QApplication::activeModalWidget() == box && box->isVisible();
        // Exit while the question is open must leave the window loaded and the box visible.
        f.window().mnuExit_Click();
        exitWaited = stillAsked && box->isVisible() && !f.window().unloaded();
        // The user answers.
        if (box) box->button(QMessageBox::Yes)->click();
    });
    // This returns only after the question has been answered by the timer's click on Yes.
    child<QListWidget>(p, "lstEvents")->setFocus();  // leaving the edit asks
    QVERIFY(asked);
    QVERIFY(stillAsked);
    QVERIFY(exitWaited);
    QVERIFY(!p.editing());
    QCOMPARE(storedDescription(f, 1), std::string("Dentist"));
    QVERIFY(f.window().isVisible());
}

void EventsTest::datesFollowTheLocale() {
    // The default locale is kept so it can be restored for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDate march5(2024, 3, 5);
    // Guard: the month abbreviation must differ from the C locale's, otherwise fixed English text
    // would pass too.
    QVERIFY(QLocale().toString(march5, "MMM") != QLocale::c().toString(march5, "MMM"));
    {
        // The inner scope destroys the fixture before the locale is restored.
        GuiFixture f;
        f.today = {2024, 3, 5};
        QVERIFY(startWithEvents(f, {{{2024, 3, 5}, "Konzert"}}));
        gui::EventsPanel& p = panel(f);
        QCOMPARE(child<QLabel>(p, "lblFromDate")->text(),
                 QStringLiteral("From date: ") + QLocale().toString(march5, QStringLiteral("dd-MMM-yy")));

        // A timed alarm event is added straight to today's list. At 10:00 with a 5-minute lead it
        // is due from 9:55, so the check at 9:56 opens one window.
        EventItem call;
        call.alarm = true;
        call.time = "10:00";
        call.alarmLead = "5 min";
        call.text = "Anruf";
        p.events().TodayEvents.append(call);
        f.state().clock = [] { return DateTime{{2024, 3, 5}, 9, 56, 0}; };
        f.window().Timer2_Timer();
        QCOMPARE(p.reminders().size(), 1);
        // The time label shows the long locale date and the time of the check, 09:56, not the
        // event's time.
        QCOMPARE(child<QLabel>(*p.reminders().first(), "lblTime")->text(),
                 QLocale().toString(march5, QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" 09:56"));
        // Reminder windows are closed while the fixture still exists.
        for (gui::ReminderWindow* w : p.reminders()) w->close();
    }
    QLocale::setDefault(before);
}

void EventsTest::specialFontFromTheFontDialogIsStoredAndPainted() {
    GuiFixture f;
    QVERIFY(startWithEvents(f, {{{2024, 1, 20}, "Concert"}}));
    gui::EventsPanel& p = panel(f);
    f.clickDay({2024, 1, 20});
    QTest::mouseClick(child<QPushButton>(p, "cmdSave"), Qt::LeftButton);  // Edit
    // Turning the special font on enables the font button.
    QTest::mouseClick(child<QCheckBox>(p, "chkUseFont"), Qt::LeftButton);
    QVERIFY(child<QPushButton>(p, "cmdEventFont")->isEnabled());

    // The font dialog is answered without being shown: DejaVu Sans 16 pt bold in red, and
    // returning true accepts it.
    gui::CommonDlg::setAnswer([](gui::CommonDialogKind, gui::CommonDlg& d) {
        d.FontName = QStringLiteral("DejaVu Sans");
        d.FontSize = 16;
        d.FontBold = true;
        d.FontColor = QColor(255, 0, 0);
        return true;
    });
    QTest::mouseClick(child<QPushButton>(p, "cmdEventFont"), Qt::LeftButton);
    // The preview label takes the chosen size.
    QCOMPARE(child<QLabel>(p, "lblEventFont")->font().pointSizeF(), 16.0);
    QTest::mouseClick(child<QPushButton>(p, "cmdSave"), Qt::LeftButton);

    const std::string file = f.readFile("eventsr.db");
    QCOMPARE(file.substr(114, 2), flag(true));
    QCOMPARE(file.substr(116, 4), GuiFixture::le32(0x0000FF));  // red in the low byte
    QCOMPARE(file.substr(120, 50), padded("DejaVu Sans", 50));
    QCOMPARE(file.substr(170, 8), le(160000, 8));
    QCOMPARE(file.substr(178, 2), flag(true));

    // The grid paints the day number of the 20th in that colour.
    const gui::DayFont& df = f.state().dayFonts[20];
    QVERIFY(df.special);
    QCOMPARE(df.colour, QColor(255, 0, 0));
    const QImage& pic = f.window().calendar()->view()->picture();
    // Counts clearly red pixels in a rectangle of the painted grid image; the thresholds allow for
    // antialiased edges.
    auto reddish = [&pic](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = pic.pixelColor(x, y);
                n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    };
    // More than ten red pixels in the 20th's cell and none in the 21st's, so the colour stays in
    // its own cell.
    QVERIFY(reddish(f.window().calendar()->view()->cellRect({2024, 1, 20})) > 10);
    QCOMPARE(reddish(f.window().calendar()->view()->cellRect({2024, 1, 21})), 0);
}

void EventsTest::descriptionCompletesAndSuggestionsAreWrittenAtClose() {
    GuiFixture f;
    QVERIFY(f.startOnTab(0));
    gui::EventsPanel& p = panel(f);
    auto* box = child<QComboBox>(p, "cmbDescription");
    // The description box starts with ten built-in suggestions.
    QCOMPARE(box->count(), 10);
    QTest::mouseClick(child<QPushButton>(p, "cmdAdd"), Qt::LeftButton);
    // Mixed-case "bI" completes to Birthday, keeping the suggestion's spelling. The completed tail
    // is selected so the next key replaces it, and the cursor stays after the two typed letters.
    QTest::keyClicks(box, "bI");
    QCOMPARE(box->currentText(), QStringLiteral("Birthday"));
    QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("rthday"));
    QCOMPARE(box->lineEdit()->cursorPosition(), 2);
    // "r" still matches Birthday; "x" matches nothing, so the typed text stays with nothing
    // selected.
    QTest::keyClicks(box, "rx");
    QCOMPARE(box->currentText(), QStringLiteral("Birx"));
    QVERIFY(!box->lineEdit()->hasSelectedText());
    // With the cursor after the first letter, Backspace is expected to leave the box empty.
    box->lineEdit()->setCursorPosition(1);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(box->count(), 10);  // typed descriptions are not added

    f.window().close();  // hides in the tray (or minimises) after saving the suggestions
    // One suggestion per line, each ending in CR LF, the ten entries in alphabetical order.
    QCOMPARE(f.readFile("evendesc.txt"), std::string("Anniversary\r\nBirthday\r\nDinner\r\nDoctor\r\nHoliday\r\n"
                                                     "Meeting\r\nSchool\r\nSupper\r\nVacation\r\nVisit\r\n"));
}

void EventsTest::dueAlarmOpensOneWindowPerTickUntilStopped() {
    GuiFixture f;
    // A 10:00 alarm with a 5-minute lead is due from 9:55.
    Event standup{{2024, 1, 15}, "Standup"};
    standup.alarm = true;
    standup.lead = "5 min";
    standup.time = "10:00";
    QVERIFY(startWithEvents(f, {standup}));
    gui::EventsPanel& p = panel(f);
    // The clock splits this second count into hours, minutes and seconds, so tick only has to set
    // it.
    int seconds = 9 * 3600 + 54 * 60 + 30;
    f.state().clock = [&seconds] { return DateTime{{2024, 1, 15}, seconds / 3600, seconds / 60 % 60, seconds % 60}; };
    // Sets the clock, runs one alarm check and returns the number of open reminder windows.
    auto tick = [&](int hh, int mm, int ss) {
        seconds = hh * 3600 + mm * 60 + ss;
        f.window().Timer2_Timer();
        return p.reminders().size();
    };
    QCOMPARE(tick(9, 54, 30), 0);
    // 9:55:00 is the first due tick, and each further due tick adds another window.
    QCOMPARE(tick(9, 55, 0), 1);
    QCOMPARE(tick(9, 55, 30), 2);
    gui::ReminderWindow* w = p.reminders().first();
    QCOMPARE(w->text1()->text(), QStringLiteral("10:00  Standup"));
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    // Shown without taking the keyboard, though a click may give it the keyboard (checked
    // on a real X server by tst_reminder_focus).
    QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!(w->windowFlags() & Qt::WindowDoesNotAcceptFocus));
    // Each window opened so far played the sound once.
    QCOMPARE(played_.size(), 2);

    // No window over a modal window of the main window.
    f.state().alarmCheckPaused = true;
    QCOMPARE(tick(9, 56, 0), 2);
    f.state().alarmCheckPaused = false;

    // The window's own timer closes it without stopping the alarm.
    w->Timer1_Timer();
    QTRY_COMPARE(p.reminders().size(), 1);
    QCOMPARE(tick(9, 56, 30), 2);

    // OK closes its window and stops the alarm, so later ticks up to 10:01 add none.
    QTest::mouseClick(child<QPushButton>(*p.reminders().first(), "OKButton"), Qt::LeftButton);
    QTRY_COMPARE(p.reminders().size(), 1);
    QCOMPARE(tick(9, 57, 0), 1);
    QCOMPARE(tick(10, 1, 0), 1);
    // Leftover windows are closed before the restart.
    for (gui::ReminderWindow* open : p.reminders()) open->close();

    // A restart rebuilds today's events: the stored alarm fires again in its period.
    QVERIFY(f.start());
    QCOMPARE(panel(f).reminders().size(), 0);
    // 10:00 lies inside the stored 5-minute period, so the rebuilt list fires again.
    seconds = 10 * 3600;
    f.state().clock = [&seconds] { return DateTime{{2024, 1, 15}, seconds / 3600, seconds / 60 % 60, seconds % 60}; };
    f.window().Timer2_Timer();
    QCOMPARE(panel(f).reminders().size(), 1);
}

void EventsTest::remindAgainAndSoundSwitch() {
    GuiFixture f;
    Event call{{2024, 1, 15}, "Call"};
    call.alarm = true;
    call.lead = "5 min";
    QVERIFY(startWithEvents(f, {call}));
    // The sound is switched off in the settings file before the first alarm.
    QVERIFY(WriteIni(f.state().settingsFile(), "Main", "Sound", "0"));
    gui::EventsPanel& p = panel(f);
    int minute = 56;
    f.state().clock = [&minute] { return DateTime{{2024, 1, 15}, 9, minute, 0}; };
    // 9:56 is inside the 5-minute period before 10:00, so one window opens, silently.
    f.window().Timer2_Timer();
    QCOMPARE(p.reminders().size(), 1);
    gui::ReminderWindow* w = p.reminders().first();
    QVERIFY(played_.isEmpty());  // "Sound" 0: silent
    QVERIFY(!w->soundBox()->isChecked());
    // The remind list starts at the event's own lead.
    QCOMPARE(w->remindCombo()->currentText(), QStringLiteral("5 min"));
    // The window stays open while its lead list is open, and once the user has clicked in
    // it, until the keyboard goes elsewhere; Escape closes it as the timer would.
    QVERIFY(w->closeTimer()->isActive());
    w->remindCombo()->showPopup();
    QVERIFY(!w->closeTimer()->isActive());
    w->remindCombo()->hidePopup();
    QVERIFY(w->closeTimer()->isActive());
    // A press on the combo counts as a click in the window; after the popup is hidden the timer
    // stays stopped.
    QTest::mousePress(w->remindCombo(), Qt::LeftButton);
    w->remindCombo()->hidePopup();
    QVERIFY(!w->closeTimer()->isActive());
    // Deactivating the window means the keyboard went elsewhere, which restarts the close timer.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w, &deactivate);
    QVERIFY(w->closeTimer()->isActive());

    // "0 min" at 09:56 for 10:00: nothing until 09:59, then at each tick up to 10:01.
    w->soundBox()->setChecked(true);
    w->remindCombo()->setCurrentText(QStringLiteral("0 min"));
    // Cancel stores the now-checked sound switch in the settings as "1".
    QTest::mouseClick(child<QPushButton>(*w, "CancelButton"), Qt::LeftButton);
    QTRY_COMPARE(p.reminders().size(), 0);
    QCOMPARE(ReadIni(f.state().settingsFile(), "Main", "Sound", "?"), std::string("1"));
    const struct {
        int hour, minute;
        bool due;
    } ticks[] = {{9, 57, false}, {9, 58, false}, {9, 59, true}, {10, 0, true}, {10, 1, true}, {10, 2, false}};
    for (const auto& t : ticks) {
        f.state().clock = [t] { return DateTime{{2024, 1, 15}, t.hour, t.minute, 0}; };
        f.window().Timer2_Timer();
        QCOMPARE(p.reminders().size(), t.due ? 1 : 0);
        // Each window is closed and waited for, so every tick starts from no windows.
        for (gui::ReminderWindow* open : p.reminders()) open->close();
        QTRY_COMPARE(p.reminders().size(), 0);
    }
    // The three due ticks each played the sound once.
    QCOMPARE(played_.size(), 3);  // the switch is on now
}

void EventsTest::screenshots() {
    GuiFixture f;
    Event concert{{2024, 1, 20}, "Concert in the park"};
    concert.timeFlag = true;
    concert.time = "19:30";
    concert.specialFont = true;
    // Red in the low byte, so a dark red; 140000 is 14 pt.
    concert.colour = 0x0000C0;
    concert.fontName = "DejaVu Serif";
    concert.fontSize = 140000;
    concert.bold = true;
    // A 2-day advance from the 20th puts a reminder row on the 18th.
    concert.advance = true;
    concert.advanceDays = 2;
    Event standup{{2024, 1, 15}, "Standup"};
    standup.frequency = "Daily";
    standup.timeFlag = true;
    standup.time = "9:00";
    standup.alarm = true;
    standup.lead = "15 min";
    // Two events on the 20th, plus a daily standup from the 15th.
    QVERIFY(startWithEvents(f, {concert, standup, {{2024, 1, 20}, "Buy flowers"}}));
    f.clickDay({2024, 1, 20});
    gui::EventsPanel& p = panel(f);
    // The folder comes from a build-time macro and is created if it is missing.
    const QString dir = QStringLiteral(VELMORA_SCREENSHOT_DIR);
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(f.window().grab().save(dir + QStringLiteral("/events-viewing.png")));
    // Edit opens the event for editing before the second screenshot.
    QTest::mouseClick(child<QPushButton>(p, "cmdSave"), Qt::LeftButton);
    QVERIFY(f.window().grab().save(dir + QStringLiteral("/events-editing.png")));
    QTest::mouseClick(child<QPushButton>(p, "cmdDelete"), Qt::LeftButton);  // Cancel
    f.clickDay({2024, 1, 18});
    QVERIFY(f.window().grab().save(dir + QStringLiteral("/events-reminder-row.png")));

    // 8:50 is within the 15-minute lead of the daily 9:00 standup, so one reminder window opens.
    f.state().clock = [] { return DateTime{{2024, 1, 15}, 8, 50, 0}; };
    f.window().Timer2_Timer();
    QCOMPARE(p.reminders().size(), 1);
    QVERIFY(p.reminders().first()->grab().save(dir + QStringLiteral("/events-reminder-window.png")));
}

// Creates the application and runs each private slot in declaration order, with init before and
// cleanup after every test.
QTEST_MAIN(EventsTest)
#include "tst_events.moc"

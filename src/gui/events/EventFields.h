#pragma once
// The fields of the event selected in lstEvents: description, frequency, first date,
// time, alarm, repeat, advance, special font and note. They show an item, copy themselves
// back into it, show the fields their check boxes switch on, and lock while the panel
// only views. What an edit means is the panel's business: the fields report it.
#include <QString>
#include <QWidget>

#include "core/events/Events.h"
#include "gui/frame/AppState.h"

class QCheckBox;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmora::gui {

// The index of the first entry whose text, trimmed and upper-cased, equals text trimmed
// and upper-cased; -1 when none does or the list is empty.
int FindComboItem(const QComboBox* combo, const QString& text);

// A time box's default: the hour after now followed by ":00", without a leading zero.
QString NextFullHour(const DateTime& now);

class EventFields : public QWidget {
    Q_OBJECT
public:
    EventFields(AppState& state, QWidget* parent = nullptr);

    // Start-up: the seven frequencies ("Once only" chosen) and the ten lead times ("5 min").
    void fillLists();
    // The empty fields every showing starts from; the sample takes the calendar's font.
    void reset(const QString& time, const QFont& calendarFont);
    // The fields a new event starts with.
    void resetForNew(const QString& time);
    // Shows or hides every field with its label (a reminder row or no row shows none).
    void showFields(bool shown);
    bool fieldsShown() const { return shown_; }
    // Fills the fields from item (which gets an empty font object when it has none).
    void showItem(EventItem& item, const QString& note);
    // The font sample shows the selected day's number.
    void showDay(int day);
    // Copies the fields into item (all but its day, position and kind).
    void storeInto(EventItem& item) const;
    // Editing unlocks the lists, boxes, check boxes and time buttons, and shows the font button.
    void setEditable(bool editable);

    QComboBox* descriptionBox() const { return cmbDescription_; }
    QLineEdit* timeBox() const { return txtTime_; }
    QPlainTextEdit* noteBox() const { return txtEventNote_; }
    QString description() const;
    QString noteText() const;
    bool timed() const;
    bool alarmed() const;
    QString time() const;
    // The special-font button can be pressed now.
    bool fontButtonUsable() const;

signals:
    // A check box, the frequency or the lead list was clicked.
    void touched();
    // The time check box was clicked: the row shows the time or not.
    void timeFlagClicked();
    // The user changed the description's text, or chose a suggestion.
    void descriptionEdited();
    void suggestionChosen();
    // A quarter-hour button moved the time.
    void timeMoved();
    // The user changed the note.
    void noteEdited();
    // The special font was switched or a new one chosen.
    void fontChanged();

public slots:
    void chkTime_Click();
    void chkAlarm_Click();
    void chkRepeat_Click();
    void chkAdvance_Click();
    void chkUseFont_Click();
    void cmdEventFont_Click();
    void Command1_Click();
    void Command2_Click();
    void cmbDescription_Change();
    void cmbDescription_Click();
    void txtEventNote_Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showDependentFields();
    void setSampleFont(const QFont& font, const QColor& colour);
    void checkNumberField(QLineEdit* field);

    AppState& state_;
    bool shown_ = false;
    bool editable_ = false;
    bool filling_ = false;  // the program fills a field: not an edit

    QLabel* lblDescription_ = nullptr;
    QComboBox* cmbDescription_ = nullptr;
    QLabel* lblFrequency_ = nullptr;
    QComboBox* cmbEvents_ = nullptr;
    QLabel* lblFromDate_ = nullptr;
    QCheckBox* chkTime_ = nullptr;
    QLabel* lblTime_ = nullptr;
    QLineEdit* txtTime_ = nullptr;
    QPushButton* Command1_ = nullptr;
    QPushButton* Command2_ = nullptr;
    QCheckBox* chkAlarm_ = nullptr;
    QLabel* lblAlarm_ = nullptr;
    QComboBox* cmbRemind_ = nullptr;
    QCheckBox* chkRepeat_ = nullptr;
    QLabel* lblRepeat_ = nullptr;
    QLineEdit* txtRepeat_ = nullptr;
    QLabel* lblOnce_ = nullptr;
    QCheckBox* chkAdvance_ = nullptr;
    QLabel* lblAdvance_ = nullptr;
    QLineEdit* txtAdvance_ = nullptr;
    QLabel* lblDays_ = nullptr;
    QCheckBox* chkUseFont_ = nullptr;
    QLabel* lblSFont_ = nullptr;
    QPushButton* cmdEventFont_ = nullptr;
    QLabel* lblEventFont_ = nullptr;
    QLabel* lblNote_ = nullptr;
    QPlainTextEdit* txtEventNote_ = nullptr;
};

}  // namespace velmora::gui

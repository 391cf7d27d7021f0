/*
 * Provides the modal sheet for one day's body signs and EditDaySigns, which runs it from the main
 * frame. The constructor builds the form, reads the day and the symptom names from SignsFile and
 * shows them. OK turns the widgets back into DaySigns through signsShown, which refuses bad input
 * and keeps the sheet open, and only then writes the day. A new symptom name is written to the
 * file at once. After an accepted sheet EditDaySigns refreshes the cycle statistics, the month and
 * every panel.
 */
#include "gui/signs/SignsSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/IniFile.h"
#include "core/signs/SignsFile.h"
#include "gui/frame/MainFrame.h"
#include "gui/frame/Panel.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {
namespace {

constexpr const char* kSection = "Signs";
constexpr const char* kFahrenheitKey = "Fahrenheit";

// Upper-cases only the first character of the word and leaves the rest as given; an empty word
// stays empty.
QString Capital(const char* word) {
    QString s = QString::fromUtf8(word);
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

// Every combo starts with a dash item at index 0 before its own items, so an item's index equals
// the enum value stored: showSigns and signsShown cast between them directly, and the enums' value
// 0 shows as the dash.
QComboBox* Combo(QWidget* parent, const char* name, const QString& accessible, std::initializer_list<QString> items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setAccessibleName(accessible);
    c->addItem(QStringLiteral("\u2014"));
    for (const QString& i : items) c->addItem(i);
    return c;
}

// The buddy makes the caption's & shortcut move focus to that field.
QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

}  // namespace

SignsSheet::SignsSheet(AppState& state, const Date& date, QWidget* parent)
    : QDialog(parent), state_(state), date_(date) {
    setObjectName(QStringLiteral("frmSigns"));
    setWindowTitle(QStringLiteral("Body signs \u2013 %1").arg(QString::fromStdString(FormatDMonY(date))));
    setAccessibleName(windowTitle());

    cboFlow_ =
        Combo(this, "cboFlow", QStringLiteral("Flow"),
              {QStringLiteral("Spotting"), QStringLiteral("Light"), QStringLiteral("Medium"), QStringLiteral("Heavy")});
    cboPain_ =
        Combo(this, "cboPain", QStringLiteral("Pain"),
              {QStringLiteral("None"), QStringLiteral("Mild"), QStringLiteral("Moderate"), QStringLiteral("Severe")});
    auto* sites = new QHBoxLayout;
    const QString siteTexts[kPainSiteCount] = {QStringLiteral("Cramps"), QStringLiteral("Headache"),
                                               QStringLiteral("Back"), QStringLiteral("Breasts"),
                                               QStringLiteral("Other")};
    for (int k = 0; k < kPainSiteCount; ++k) {
        auto* c = new QCheckBox(siteTexts[k], this);
        c->setObjectName(QStringLiteral("chkPain_") + QString::fromLatin1(PainSiteWord(k)));
        c->setAccessibleName(QStringLiteral("Pain: ") + siteTexts[k]);
        sites->addWidget(c);
        // Pain site k's box is kept at index k, matching bit k of painSites.
        chkSites_[static_cast<std::size_t>(k)] = c;
    }
    auto* moods = new QGridLayout;
    for (int k = 0; k < kMoodCount; ++k) {
        auto* c = new QCheckBox(Capital(MoodWord(k)), this);
        c->setObjectName(QStringLiteral("chkMood_") + QString::fromLatin1(MoodWord(k)));
        c->setAccessibleName(QStringLiteral("Mood: ") + Capital(MoodWord(k)));
        // Four moods per row: e.g. mood 5 goes to row 1, column 1.
        moods->addWidget(c, k / 4, k % 4);
        chkMoods_[static_cast<std::size_t>(k)] = c;
    }

    symptomGrid_ = new QGridLayout;
    txtNewSymptom_ = new QLineEdit(this);
    txtNewSymptom_->setObjectName(QStringLiteral("txtNewSymptom"));
    txtNewSymptom_->setAccessibleName(QStringLiteral("New symptom name"));
    txtNewSymptom_->setPlaceholderText(QStringLiteral("A symptom of your own"));
    cmdAddSymptom_ = new QPushButton(QStringLiteral("A&dd"), this);
    cmdAddSymptom_->setObjectName(QStringLiteral("cmdAddSymptom"));
    cmdAddSymptom_->setAccessibleName(QStringLiteral("Add symptom"));
    // Not auto-default, so focusing Add does not make it the button Enter presses.
    cmdAddSymptom_->setAutoDefault(false);

    txtTemp_ = new QLineEdit(this);
    txtTemp_->setObjectName(QStringLiteral("txtTemp"));
    txtTemp_->setAccessibleName(QStringLiteral("Basal temperature"));
    txtTemp_->setMaxLength(7);
    txtTempTime_ = new QLineEdit(this);
    txtTempTime_->setObjectName(QStringLiteral("txtTempTime"));
    txtTempTime_->setAccessibleName(QStringLiteral("Time measured"));
    txtTempTime_->setPlaceholderText(QStringLiteral("06:30"));
    txtTempTime_->setMaxLength(5);
    chkDisturbed_ = new QCheckBox(QStringLiteral("Dis&turbed"), this);
    chkDisturbed_->setObjectName(QStringLiteral("chkDisturbed"));
    chkDisturbed_->setAccessibleName(QStringLiteral("Temperature disturbed"));
    chkDisturbed_->setToolTip(
        QStringLiteral("Illness, alcohol, a short night or measured late: left out of any reading"));
    chkFahrenheit_ = new QCheckBox(QStringLiteral("\u00b0F"), this);
    chkFahrenheit_->setObjectName(QStringLiteral("chkFahrenheit"));
    chkFahrenheit_->setAccessibleName(QStringLiteral("Temperature in degrees Fahrenheit"));
    // The unit comes from the settings file; it decides how the stored temperature is shown and
    // how typed text is read.
    chkFahrenheit_->setChecked(ReadIni(state_.settingsFile(), kSection, kFahrenheitKey, "0") == "1");
    txtTemp_->setPlaceholderText(chkFahrenheit_->isChecked() ? QStringLiteral("97.79") : QStringLiteral("36.55"));

    cboFeel_ =
        Combo(this, "cboMucusFeel", QStringLiteral("Mucus felt"),
              {QStringLiteral("Dry"), QStringLiteral("Nothing"), QStringLiteral("Moist"), QStringLiteral("Wet")});
    cboSeen_ =
        Combo(this, "cboMucusSeen", QStringLiteral("Mucus seen"),
              {QStringLiteral("Nothing"), QStringLiteral("Creamy or sticky"), QStringLiteral("Clear and stretchy")});
    cboLh_ = Combo(this, "cboLh", QStringLiteral("LH test"), {QStringLiteral("Negative"), QStringLiteral("Positive")});
    cboPregnancy_ = Combo(this, "cboPregnancy", QStringLiteral("Pregnancy test"),
                          {QStringLiteral("Negative"), QStringLiteral("Positive")});

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    // row moves on after each full row of the form, so a row is added or moved by its own lines
    // and one row++.
    int row = 0;
    form->addWidget(Caption(this, QStringLiteral("&Flow"), cboFlow_), row, 0);
    form->addWidget(cboFlow_, row, 1);
    form->addWidget(Caption(this, QStringLiteral("&Pain"), cboPain_), row, 2);
    form->addWidget(cboPain_, row++, 3);
    form->addLayout(sites, row++, 1, 1, 3);
    auto* moodCaption = new QLabel(QStringLiteral("Mood"), this);
    form->addWidget(moodCaption, row, 0, Qt::AlignTop);
    form->addLayout(moods, row++, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Symptoms"), this), row, 0, Qt::AlignTop);
    form->addLayout(symptomGrid_, row++, 1, 1, 3);
    auto* add = new QHBoxLayout;
    add->addWidget(txtNewSymptom_, 1);
    add->addWidget(cmdAddSymptom_);
    form->addLayout(add, row++, 1, 1, 3);
    form->addWidget(Caption(this, QStringLiteral("&Temperature"), txtTemp_), row, 0);
    auto* temp = new QHBoxLayout;
    temp->addWidget(txtTemp_);
    temp->addWidget(chkFahrenheit_);
    temp->addWidget(Caption(this, QStringLiteral("T&ime"), txtTempTime_));
    temp->addWidget(txtTempTime_);
    temp->addWidget(chkDisturbed_);
    temp->addStretch(1);
    form->addLayout(temp, row++, 1, 1, 3);
    form->addWidget(Caption(this, QStringLiteral("Mucus f&elt"), cboFeel_), row, 0);
    form->addWidget(cboFeel_, row, 1);
    form->addWidget(Caption(this, QStringLiteral("&Seen"), cboSeen_), row, 2);
    form->addWidget(cboSeen_, row++, 3);
    form->addWidget(Caption(this, QStringLiteral("&LH test"), cboLh_), row, 0);
    form->addWidget(cboLh_, row, 1);
    form->addWidget(Caption(this, QStringLiteral("Pre&gnancy test"), cboPregnancy_), row, 2);
    form->addWidget(cboPregnancy_, row++, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("signsButtons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &SignsSheet::cmdOK_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cmdAddSymptom_, &QPushButton::clicked, this, &SignsSheet::cmdAddSymptom_Click);
    // Enter in the name field adds the symptom; it must not press OK as well.
    txtNewSymptom_->installEventFilter(this);
    connect(chkFahrenheit_, &QCheckBox::clicked, this, &SignsSheet::chkFahrenheit_Click);

    SignsFile file(state_.storage);
    const std::optional<DaySigns> day = file.ReadDay(DateToDayNumber(date_));
    // Either read failing marks the sheet, so EditDaySigns never runs it. The message goes to the
    // parent because the sheet is not shown yet, and the fields are left unfilled.
    if (!day || !file.ReadNames(names_)) {
        readFailed_ = true;
        MessageBox::show(parent,
                         QStringLiteral("The body signs cannot be read: %1").arg(QString::fromStdString(file.error())));
        return;
    }
    // Only named slots get a box; an empty name leaves its slot free for cmdAddSymptom_Click.
    for (int k = 0; k < kSymptomSlots; ++k)
        if (!names_[static_cast<std::size_t>(k)].empty()) addSymptomBox(k);
    showSigns(*day);
    orderTabs();
    // Focus starts on Flow, the head of the tab chain.
    cboFlow_->setFocus();
}

void SignsSheet::addSymptomBox(int slot) {
    auto* c = new QCheckBox(QString::fromStdString(names_[static_cast<std::size_t>(slot)]), this);
    c->setObjectName(QStringLiteral("chkSymptom%1").arg(slot));
    c->setAccessibleName(QStringLiteral("Symptom: ") + c->text());
    int shown = 0;
    for (QCheckBox* b : chkSymptoms_) shown += b ? 1 : 0;
    // The new box takes the next cell, three per row, counting the boxes already made: e.g. with
    // four shown, the fifth goes to row 1, column 1.
    symptomGrid_->addWidget(c, shown / 3, shown % 3);
    chkSymptoms_[static_cast<std::size_t>(slot)] = c;
    // A box added while the sheet is open is shown with it.
    c->setVisible(true);
    // The tab chain is rebuilt so the new box sits with the other symptoms.
    orderTabs();
}

void SignsSheet::orderTabs() {
    // Tab goes through the sheet as it reads, top to bottom, left to right.
    std::vector<QWidget*> chain = {cboFlow_, cboPain_};
    chain.insert(chain.end(), chkSites_.begin(), chkSites_.end());
    chain.insert(chain.end(), chkMoods_.begin(), chkMoods_.end());
    for (QCheckBox* c : chkSymptoms_)
        if (c) chain.push_back(c);
    chain.insert(chain.end(), {txtNewSymptom_, cmdAddSymptom_, txtTemp_, chkFahrenheit_, txtTempTime_, chkDisturbed_,
                               cboFeel_, cboSeen_, cboLh_, cboPregnancy_});
    // Linking each consecutive pair makes Tab visit the widgets in the vector's order.
    for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

bool SignsSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNewSymptom_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return and Enter are consumed here, so the dialog's default button never sees them.
            cmdAddSymptom_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SignsSheet::showSigns(const DaySigns& s) {
    cboFlow_->setCurrentIndex(static_cast<int>(s.flow));
    cboPain_->setCurrentIndex(static_cast<int>(s.pain));
    // Bit k of painSites ticks box k: e.g. painSites 5 (binary 101) ticks Cramps and Back.
    for (int k = 0; k < kPainSiteCount; ++k) chkSites_[static_cast<std::size_t>(k)]->setChecked(s.painSites >> k & 1);
    for (int k = 0; k < kMoodCount; ++k) chkMoods_[static_cast<std::size_t>(k)]->setChecked(s.moods >> k & 1);
    for (int k = 0; k < kSymptomSlots; ++k)
        if (QCheckBox* c = chkSymptoms_[static_cast<std::size_t>(k)]) c->setChecked(s.symptoms >> k & 1u);
    // The stored value is in hundredths of a degree Celsius and is shown in the unit the box now
    // selects; a missing temperature or time leaves its field empty.
    txtTemp_->setText(s.tempCentiC
                          ? QString::fromStdString(FormatTemperature(*s.tempCentiC, chkFahrenheit_->isChecked()))
                          : QString());
    txtTempTime_->setText(s.tempMinutes ? QString::fromStdString(FormatTimeOfDay(*s.tempMinutes)) : QString());
    chkDisturbed_->setChecked(s.tempDisturbed);
    cboFeel_->setCurrentIndex(static_cast<int>(s.feel));
    cboSeen_->setCurrentIndex(static_cast<int>(s.seen));
    cboLh_->setCurrentIndex(static_cast<int>(s.lh));
    cboPregnancy_->setCurrentIndex(static_cast<int>(s.pregnancy));
}

void SignsSheet::refuse(QWidget* where, const QString& why) {
    // The sheet stays open and focus lands on the field to correct.
    MessageBox::show(this, why);
    where->setFocus();
}

std::optional<DaySigns> SignsSheet::signsShown() {
    // Built field by field from the widgets; temperature, then time, then ValidateDaySigns is
    // checked, and the first fault is reported and gives nullopt.
    DaySigns s;
    s.flow = static_cast<Flow>(cboFlow_->currentIndex());
    s.pain = static_cast<Pain>(cboPain_->currentIndex());
    for (int k = 0; k < kPainSiteCount; ++k)
        if (chkSites_[static_cast<std::size_t>(k)]->isChecked())
            s.painSites = static_cast<std::uint8_t>(s.painSites | 1u << k);
    for (int k = 0; k < kMoodCount; ++k)
        if (chkMoods_[static_cast<std::size_t>(k)]->isChecked()) s.moods = static_cast<std::uint8_t>(s.moods | 1u << k);
    for (int k = 0; k < kSymptomSlots; ++k)
        if (QCheckBox* c = chkSymptoms_[static_cast<std::size_t>(k)]; c && c->isChecked()) s.symptoms |= 1u << k;
    const QString temp = txtTemp_->text().trimmed();
    if (!temp.isEmpty()) {
        // Read in the unit the box shows; text that does not parse is refused rather than dropped.
        s.tempCentiC = ParseTemperature(temp.toStdString(), chkFahrenheit_->isChecked());
        if (!s.tempCentiC) {
            refuse(txtTemp_, QStringLiteral("\"%1\" is not a temperature: type it as 36.55, 36,55 or 3655.").arg(temp));
            return std::nullopt;
        }
    }
    const QString time = txtTempTime_->text().trimmed();
    if (!time.isEmpty()) {
        s.tempMinutes = ParseMeasureTime(time.toStdString());
        if (!s.tempMinutes) {
            refuse(txtTempTime_, QStringLiteral("\"%1\" is not a time of day: type it as 06:30.").arg(time));
            return std::nullopt;
        }
    }
    s.tempDisturbed = chkDisturbed_->isChecked();
    s.feel = static_cast<MucusFeel>(cboFeel_->currentIndex());
    s.seen = static_cast<MucusSeen>(cboSeen_->currentIndex());
    s.lh = static_cast<TestResult>(cboLh_->currentIndex());
    s.pregnancy = static_cast<TestResult>(cboPregnancy_->currentIndex());
    // An empty reason passes; a non-empty one gets its first letter capitalized and a period
    // added.
    if (const std::string why = ValidateDaySigns(s); !why.empty()) {
        QString text = QString::fromStdString(why);
        text[0] = text[0].toUpper();
        // Focus goes to the temperature field when a temperature was given and the reason mentions
        // it; any other reason points at the Pain combo.
        refuse(s.tempCentiC && why.find("temperature") != std::string::npos ? static_cast<QWidget*>(txtTemp_)
                                                                            : cboPain_,
               text + QStringLiteral("."));
        return std::nullopt;
    }
    return s;
}

void SignsSheet::cmdOK_Click() {
    // A sheet whose read failed never writes, so its blank widgets cannot overwrite the stored
    // day.
    if (readFailed_) return reject();
    const std::optional<DaySigns> s = signsShown();
    // Invalid input was already refused; the sheet stays open.
    if (!s) return;
    SignsFile file(state_.storage);
    if (!file.WriteDay(DateToDayNumber(date_), *s)) {
        MessageBox::show(
            this, QStringLiteral("The body signs could not be saved: %1").arg(QString::fromStdString(file.error())));
        // A failed write keeps the sheet open with its input, so OK can be pressed again.
        return;
    }
    accept();
}

void SignsSheet::cmdAddSymptom_Click() {
    const QString name = txtNewSymptom_->text().trimmed();
    // A blank name does nothing, not even a message.
    if (name.isEmpty()) return;
    const std::string utf8 = name.toStdString();
    const std::optional<int> slot = FreeSymptomSlot(names_);
    // With no free slot all 32 are named; otherwise ValidateSymptomName judges the name before the
    // file is touched.
    std::string why = slot ? ValidateSymptomName(names_, *slot, utf8) : "there are 32 symptoms already";
    SignsFile file(state_.storage);
    // The name is written to the signs file at once, so it stays even if the sheet is then
    // cancelled; slot is set whenever why is still empty.
    if (why.empty() && !file.WriteName(*slot, utf8)) why = file.error();
    if (!why.empty()) {
        refuse(txtNewSymptom_, QString::fromStdString(why));
        return;
    }
    names_[static_cast<std::size_t>(*slot)] = utf8;
    addSymptomBox(*slot);
    // The new symptom is ticked for the shown day; it is saved with the day only on OK.
    chkSymptoms_[static_cast<std::size_t>(*slot)]->setChecked(true);
    txtNewSymptom_->clear();
}

void SignsSheet::chkFahrenheit_Click() {
    // The value typed so far is shown again in the other unit.
    const bool f = chkFahrenheit_->isChecked();
    // Parses the text in the unit just left (!f) and shows it in the new one: e.g. 36.55 in
    // Celsius becomes 97.79. Text that does not parse stays as typed.
    if (const auto t = ParseTemperature(txtTemp_->text().trimmed().toStdString(), !f))
        txtTemp_->setText(QString::fromStdString(FormatTemperature(*t, f)));
    txtTemp_->setPlaceholderText(f ? QStringLiteral("97.79") : QStringLiteral("36.55"));
    // The choice is saved at once, which also sets the unit DaySignsTip reads.
    WriteIni(state_.settingsFile(), kSection, kFahrenheitKey, f ? "1" : "0");
}

bool EditDaySigns(AppState& state, MainFrame& frame, const Date& date) {
    // Pending edits elsewhere are finished first; if that fails the sheet is not opened.
    if (!frame.finishPendingEdits()) return false;
    SignsSheet sheet(state, date, frame.window());
    // The read failure was already reported by the constructor.
    if (sheet.readFailed()) return false;
    if (frame.runModal(sheet) != QDialog::Accepted) return false;
    // A temperature can confirm a shift, and the forecast then starts from it.
    frame.UpdateCycleStats();
    // The month is repainted and each panel told as for a newly selected day, so markers and
    // panels show the new signs.
    frame.PaintMonth(state.shownMonth, state.shownYear);
    frame.forEachPanel([](Panel& p) { p.daySelected(); });
    return true;
}

}  // namespace velmora::gui

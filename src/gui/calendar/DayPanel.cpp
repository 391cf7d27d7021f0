/*
 * Edits the selected day's marks: a menstruation kind from a fixed list and an editable
 * intercourse text, next to four legend swatches showing the day number and a button for body
 * signs. showDay loads a day into the boxes with signals blocked. Picking a menstruation entry or
 * an intercourse list entry writes at once. Typed intercourse text only updates the mark in memory
 * and is written when the focus leaves the box. Text the code page cannot hold is flagged while
 * typing, then reported and replaced on leaving. Each write failure is reported with the diary
 * file's path, and the month is repainted.
 */
#include "gui/calendar/DayPanel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/signs/SignsSheet.h"
#include "gui/ui/AccessibleNames.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {
// A fixed 34x24 centred swatch; its style sheet draws the legend colour, and showDay puts the day
// number in it.
QLabel* Legend(QWidget* parent, const char* name, const QString& style) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(34, 24);
    l->setStyleSheet(style);
    return l;
}
}  // namespace

DayPanel::DayPanel(AppState& state, MainFrame& frame, QWidget* parent) : QWidget(parent), state_(state), frame_(frame) {
    setObjectName(QStringLiteral("dayPanel"));
    cmbMenses_ = new QComboBox(this);
    cmbMenses_->setObjectName(QStringLiteral("cmbMenses"));
    cmbMenses_->setToolTip(QStringLiteral("Day of menstruation"));
    NameComboBox(cmbMenses_, QStringLiteral("Day of menstruation"));
    cmbLife_ = new QComboBox(this);
    cmbLife_->setObjectName(QStringLiteral("cmbLife"));
    cmbLife_->setToolTip(QStringLiteral("Mark intercourse"));
    cmbLife_->setEditable(true);
    cmbLife_->setInsertPolicy(QComboBox::NoInsert);
    // Caps typing at kIntercourseWidth characters.
    cmbLife_->lineEdit()->setMaxLength(kIntercourseWidth);
    NameComboBox(cmbLife_, QStringLiteral("Intercourse"));
    // Both the combo and its line edit are watched, so a focus-out from either one reaches
    // eventFilter.
    cmbLife_->installEventFilter(this);
    cmbLife_->lineEdit()->installEventFilter(this);

    lblMenses_ =
        Legend(this, "lblMenses", "background: rgb(255,224,192); border: 1px solid rgb(255,0,0); border-radius: 11px;");
    lblMensPrognos_ = Legend(this, "lblMensPrognos", "border: 1px solid rgb(255,0,0); border-radius: 11px;");
    lblOvulPrognos_ = Legend(this, "lblOvulPrognos", "border: 1px solid rgb(0,128,0); border-radius: 11px;");
    lblLife_ =
        Legend(this, "lblLife", "color: white; background: rgb(226,28,86); border-radius: 11px; font-weight: bold;");

    auto* caption = new QLabel(QStringLiteral("Intercourse"), this);
    caption->setObjectName(QStringLiteral("lblLifeCaption"));
    caption->setBuddy(cmbLife_);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    auto* mensesCaption = new QLabel(QStringLiteral("Menstruation"), this);
    mensesCaption->setBuddy(cmbMenses_);
    grid->addWidget(mensesCaption, 0, 0);
    grid->addWidget(cmbMenses_, 0, 1, 1, 3);
    grid->addWidget(caption, 1, 0);
    grid->addWidget(cmbLife_, 1, 1, 1, 3);
    auto legend = [&](int row, int col, QLabel* swatch, const QString& text) {
        auto* box = new QHBoxLayout;
        box->setSpacing(6);
        box->addWidget(swatch);
        box->addWidget(new QLabel(text, this), 1);
        // The right-hand legends also take the column of the signs button above them.
        grid->addLayout(box, row, col, 1, col == 0 ? 2 : 3);
    };
    legend(2, 0, lblMenses_, QStringLiteral("Menstruation"));
    legend(2, 2, lblMensPrognos_, QStringLiteral("Menstruation prognosis"));
    legend(3, 0, lblLife_, QStringLiteral("Intercourse"));
    legend(3, 2, lblOvulPrognos_, QStringLiteral("Ovulation prognosis"));
    cmdSigns_ = new QPushButton(QStringLiteral("Body &signs\u2026"), this);
    cmdSigns_->setObjectName(QStringLiteral("cmdSigns"));
    cmdSigns_->setAccessibleName(QStringLiteral("Body signs of the selected day"));
    grid->addWidget(cmdSigns_, 0, 4);
    // Columns 1 and 3 share the spare width; the signs button in column 4 keeps its natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // activated and textEdited fire only for user actions, so showDay setting the index or the
    // edit text never writes anything.
    connect(cmbMenses_, &QComboBox::activated, this, &DayPanel::cmbMenses_Click);
    connect(cmdSigns_, &QPushButton::clicked, this, &DayPanel::cmdSigns_Click);
    connect(cmbLife_->lineEdit(), &QLineEdit::textEdited, this, &DayPanel::cmbLife_Change);
    connect(cmbLife_, &QComboBox::textActivated, this, &DayPanel::cmbLife_Click);
}

void DayPanel::cmdSigns_Click() {
    if (state_.loaded) EditDaySigns(state_, frame_, state_.selectedDate);
}

void DayPanel::fillCombos() {
    const QSignalBlocker b1(cmbMenses_), b2(cmbLife_);
    cmbMenses_->clear();
    // The entry index is the kind value given to SetKind and read back by showDay: 0 for no mark,
    // then first, middle and last day.
    cmbMenses_->addItems({QStringLiteral("No"), QStringLiteral("First day "), QStringLiteral("Middle day"),
                          QStringLiteral("Last day ")});
    cmbMenses_->setCurrentIndex(0);
    cmbLife_->clear();
    // The empty first entry lets a pick from the list clear the mark.
    cmbLife_->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                        QStringLiteral("22:00"), QStringLiteral("23:00"), QStringLiteral("24:00")});
}

void DayPanel::showDay(int day) {
    const DayMarks& m = state_.marks[day];
    {
        const QSignalBlocker b1(cmbMenses_), b2(cmbLife_);
        // A kind outside 0..3 shows no entry (index -1) rather than a wrong one.
        cmbMenses_->setCurrentIndex(m.kind >= 0 && m.kind <= 3 ? m.kind : -1);
        cmbLife_->setEditText(FromCodePage(TrimSpaces(m.intercourse)));
    }
    // The flags are reset so that an edit begun on the previous day is neither stored nor refused
    // for this one.
    lifeEdited_ = false;
    lifeRefused_ = false;
    const QString d = QString::number(day);
    for (QLabel* l : {lblLife_, lblMenses_, lblMensPrognos_, lblOvulPrognos_}) l->setText(d);
}

void DayPanel::cmbMenses_Click(int index) {
    // An index of -1 or beyond the list writes nothing.
    if (!state_.loaded || index < 0 || index > 3) return;
    if (!state_.marks.SetKind(state_.storage, state_.selectedDate, index))
        frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("diaryr.db").string()));
    // The statistics and the grid are refreshed whether or not the write succeeded.
    frame_.UpdateCycleStats();
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
}

void DayPanel::cmbLife_Change(const QString& text) {
    if (!state_.loaded) return;
    lifeEdited_ = true;
    // ToCodePage gives no bytes when the text holds a character the code page lacks; the mark is
    // then left as it was, and only lifeRefused_ records the problem.
    const auto bytes = ToCodePage(text);
    lifeRefused_ = !bytes;
    // Only memory changes here; the file is written in cmbLife_LostFocus.
    if (bytes) state_.marks[state_.selectedDay].intercourse = FitIntercourse(*bytes);
}

void DayPanel::cmbLife_Click(const QString& text) {
    if (!state_.loaded) return;
    const auto bytes = ToCodePage(text);
    if (!bytes) return;  // the list holds only storable texts
    // Cleared because this pick is already saved, so the next focus-out does not write it again.
    lifeEdited_ = false;
    if (!state_.marks.SetIntercourse(state_.storage, state_.selectedDate, *bytes))
        frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("diaryr.db").string()));
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
}

void DayPanel::cmbLife_LostFocus() {
    if (lifeRefused_) {
        QString bad;
        // This second conversion only collects the characters that cannot be stored, for the
        // message.
        ToCodePage(cmbLife_->currentText(), &bad);
        // Both flags are cleared before the message is shown, so any focus change while it is up
        // finds nothing to report or store.
        lifeRefused_ = false;
        lifeEdited_ = false;
        MessageBox::show(window(), UnsupportedMessage(bad));
        const QSignalBlocker b(cmbLife_);
        // The box goes back to the day's mark in memory, with its signals blocked.
        cmbLife_->setEditText(FromCodePage(TrimSpaces(state_.marks[state_.selectedDay].intercourse)));
        return;
    }
    // Only a typed change is stored; passing through the box writes nothing.
    if (!lifeEdited_) return;
    lifeEdited_ = false;
    // SaveMark writes the mark in memory that cmbLife_Change last set.
    if (!state_.marks.SaveMark(state_.storage, state_.selectedDate))
        frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("diaryr.db").string()));
    frame_.PaintMonth(state_.shownMonth, state_.shownYear);
}

bool DayPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == cmbLife_ || watched == cmbLife_->lineEdit())) {
        // The popup list taking the focus is not leaving the box.
        if (!cmbLife_->view()->isVisible()) cmbLife_LostFocus();
    }
    // The event is passed on, not consumed, so the widgets still handle their own focus change.
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmora::gui

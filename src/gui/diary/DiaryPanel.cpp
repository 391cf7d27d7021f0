#include "gui/diary/DiaryPanel.h"

#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/crypto/clsR.h"
#include "core/storage/SaveCheck.h"
#include "gui/ui/BoxText.h"
#include "gui/ui/ButtonIcons.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/FocusFrame.h"
#include "gui/ui/FontTools.h"
#include "gui/ui/KeyActivation.h"
#include "gui/ui/LabelButtonAccessible.h"
#include "gui/ui/MessageBox.h"
#include "gui/ui/Placement.h"
#include "gui/ui/ReadOnlyBox.h"
#include "gui/ui/Refusal.h"
#include "gui/ui/UnsavedText.h"

namespace velmora::gui {

namespace {
constexpr int kBarWidth = 6;
constexpr int kLabelHeight = 18;
// The splitter's limits in twips: the bar stays 150 from the left edge and leaves 300 for the diary.
constexpr double kMinBarLeftTwips = 150;
constexpr double kMinDiaryTwips = 300;
constexpr int kListTextLength = 50;
constexpr int kKeyStep = 10;  // pixels the arrow keys move the splitter

double TwipsPerPixel(const QWidget* w) {
    const int dpi = w->logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

QPlainTextEdit* TextBoxWidget(QWidget* parent, const char* name, const QColor& back) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, back);
    box->setPalette(p);
    box->setFont(TextBoxFont());
    SetTextColour(box, QColor(0, 0, 0));
    ShowFocusFrame(box);
    return box;
}
}  // namespace

DiaryPanel::DiaryPanel(AppState& state, MainFrame& frame, QWidget* parent) : Panel(state, frame, parent) {
    setObjectName(QStringLiteral("diaryTexts"));
    setMouseTracking(true);

    // The text area places its children itself: the splitter decides where the boxes meet.
    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("diaryTextArea"));
    area_->setMouseTracking(true);
    area_->installEventFilter(this);
    lblPlan_ = new QLabel(QStringLiteral("Plan:"), area_);
    lblPlan_->setObjectName(QStringLiteral("lblPlan"));
    lblDiary_ = new QLabel(QStringLiteral("Diary:"), area_);
    lblDiary_->setObjectName(QStringLiteral("lblDiary"));
    plan_.box = TextBoxWidget(area_, "txtPlan", QColor(255, 255, 192));
    plan_.kind = "Plan";
    diary_.box = TextBoxWidget(area_, "txtDiary", QColor(192, 255, 255));
    diary_.kind = "Diary";
    lblPlan_->setBuddy(plan_.box);
    lblDiary_->setBuddy(diary_.box);
    Image2_ = new QFrame(area_);
    Image2_->setObjectName(QStringLiteral("Image2"));
    Image2_->setFrameShape(QFrame::VLine);
    Image2_->setFrameShadow(QFrame::Raised);
    Image2_->setCursor(Qt::SplitHCursor);
    Image2_->installEventFilter(this);
    // Reached with Tab, moved with the arrow keys; a click to drag it leaves the focus alone.
    Image2_->setFocusPolicy(Qt::TabFocus);
    Image2_->setAccessibleName(QStringLiteral("Divider between Plan and Diary"));

    cmdSaveDiary_ = new QToolButton(this);
    cmdSaveDiary_->setObjectName(QStringLiteral("cmdSaveDiary"));
    cmdSaveDiary_->setToolTip(QStringLiteral("Save Diary"));
    cmdSaveDiary_->setAccessibleName(QStringLiteral("Save Diary"));
    cmdSaveDiary_->setIcon(SaveIcon());
    cmdSaveDiary_->setAutoRaise(true);
    cmdSaveDiary_->setIconSize(QSize(20, 20));
    // Clicking takes the focus, so a box being edited is left (and stored) before the click.
    cmdSaveDiary_->setFocusPolicy(Qt::StrongFocus);
    cmdSaveDiary_->setEnabled(false);

    imgFont_ = new QLabel(this);
    ExposeAsButton(imgFont_);  // before anything asks for its accessible interface
    imgFont_->setObjectName(QStringLiteral("imgFont"));
    imgFont_->setPixmap(FontPicture());
    imgFont_->setAlignment(Qt::AlignCenter);
    imgFont_->setFixedSize(28, 26);
    imgFont_->setToolTip(QStringLiteral("Diary font"));
    imgFont_->setCursor(Qt::PointingHandCursor);
    imgFont_->setMouseTracking(true);
    imgFont_->installEventFilter(this);
    imgFont_->setFocusPolicy(Qt::StrongFocus);
    imgFont_->setAccessibleName(QStringLiteral("Diary font"));
    ActivateOnEnter(
        imgFont_, [this] { imgFont_Click(); }, true);

    toolRow_ = new QHBoxLayout;
    toolRow_->setSpacing(4);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(cmdSaveDiary_);
    bottom->addWidget(imgFont_);
    bottom->addStretch(1);
    bottom->addLayout(toolRow_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(area_, 1);
    layout->addLayout(bottom);

    for (TextBox* b : {&diary_, &plan_}) b->box->installEventFilter(this);
    connect(diary_.box, &QPlainTextEdit::textChanged, this, &DiaryPanel::txtDiary_Change);
    connect(plan_.box, &QPlainTextEdit::textChanged, this, &DiaryPanel::txtPlan_Change);
    connect(cmdSaveDiary_, &QToolButton::clicked, this, &DiaryPanel::cmdSaveDiary_Click);
}

// --- start-up and the main window's hooks -------------------------------------------------

void DiaryPanel::prepare() {
    lstDiary_ = frame_.list(QStringLiteral("lstDiary"));
    if (lstDiary_) {
        lstDiary_->setSortingEnabled(true);
        connect(lstDiary_, &QListWidget::itemDoubleClicked, this, &DiaryPanel::lstDiary_DblClick, Qt::UniqueConnection);
        ActivateOnEnter(lstDiary_, [this] { lstDiary_DblClick(); });
    }
}

void DiaryPanel::startUp() {
    if (const QString why = ReadOnlyReason(state_.storage); !why.isEmpty())
        for (TextBox* b : {&diary_, &plan_}) MakeReadOnly(b->box, why);
    days_.LoadDiaryDays(state_.storage);
    FillDiaryList();
}

void DiaryPanel::selectedDayPainted(bool activeTab) {
    if (activeTab) showTexts();
}

void DiaryPanel::monthChosen() { FillDiaryList(); }

void DiaryPanel::tabShown() { showTexts(); }

bool DiaryPanel::finishPendingEdits() {
    // The selection is about to move: store what was typed for this day first. The save
    // button keeps its state on this path.
    const bool enabled = cmdSaveDiary_->isEnabled();
    for (TextBox* b : {&diary_, &plan_}) {
        if (b->tag != QLatin1String("change")) continue;
        if (b->refused) return refuseMove(*b);
        if (!store(*b)) {
            // Told by store(); the text stays with its day.
            b->box->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // A box that keeps the focus (the month buttons take none) goes on as entered anew.
        b->tag = b->box->hasFocus() ? QStringLiteral("got") : QString();
        if (b == &diary_) FillDiaryList();
    }
    cmdSaveDiary_->setEnabled(enabled);
    return true;
}

bool DiaryPanel::leaveTab() { return finishPendingEdits(); }

bool DiaryPanel::refuseMove(TextBox& b) {
    QString bad;
    BoxToStored(b.box->toPlainText(), &bad);
    TellRefusal(frame_.window(), MoveRefusedMessage(QStringLiteral("The %1 text").arg(QLatin1String(b.kind)), bad));
    b.box->setFocus(Qt::OtherFocusReason);
    return false;
}

void DiaryPanel::closing() {
    txtDiary_LostFocus();
    txtPlan_LostFocus();
}

// --- the texts ------------------------------------------------------------------------------

bool DiaryPanel::holdsUnstoredEdit() const {
    return diary_.tag == QLatin1String("change") || plan_.tag == QLatin1String("change");
}

void DiaryPanel::showTexts() {
    // A repaint for a change made elsewhere stores nothing: what is being typed stays.
    const bool refresh = state_.refreshing;
    if (!refresh) {
        // An edit still pending belongs to the day it was typed for: store it there first.
        for (TextBox* b : {&diary_, &plan_}) {
            if (b->tag != QLatin1String("change") || b->refused || !store(*b)) continue;
            b->tag = b->box->hasFocus() ? QStringLiteral("got") : QString();
            if (b == &diary_) FillDiaryList();
        }
        // Text that could not be stored stays in its box; the calendar does not move away
        // from its day (finishPendingEdits) until it is changed.
        if (holdsUnstoredEdit()) return;
        cmdSaveDiary_->setEnabled(false);
    }
    const Date d = state_.selectedDate;
    for (TextBox* b : {&diary_, &plan_}) {
        if (refresh && (b->tag == QLatin1String("change") || b->refused)) continue;
        const std::string text = DecryptStored(ReadDayText(state_.storage, d, b->kind), state_.dataKey);
        // Unchanged text is not set again, so a cursor in the box stays where it is.
        if (refresh && textDate_ == d && text == b->shown) continue;
        loadingTexts_ = true;
        b->box->setPlainText(StoredToBox(text));
        loadingTexts_ = false;
        b->shown = text;
    }
    textDate_ = d;
}

void DiaryPanel::externalChange() {
    days_.LoadDiaryDays(state_.storage);
    FillDiaryList();
}

bool DiaryPanel::keepEditOverStored(TextBox& b, const Date& day, const std::string& stored) {
    const QString when = QLocale().toString(QDate(day.year, day.month, day.day), QLocale::LongFormat);
    const auto answer = MessageBox::show(
        frame_.window(),
        QStringLiteral("The %1 text of %2 was changed by another program while you were editing it.\n\n"
                       "Save keeps your text and replaces the stored one. Discard shows the stored text "
                       "instead of yours.")
            .arg(QLatin1String(b.kind), when),
        QStringLiteral("Text changed elsewhere"), QMessageBox::Save | QMessageBox::Discard, QMessageBox::Question);
    if (answer == QMessageBox::Save) return true;
    loadingTexts_ = true;
    b.box->setPlainText(StoredToBox(stored));
    loadingTexts_ = false;
    b.tag = b.box->hasFocus() ? QStringLiteral("got") : QString();
    return false;
}

void DiaryPanel::gotFocus(TextBox& b) {
    // An edit that could not be stored stays pending when the user comes back to it.
    if (b.tag != QLatin1String("change")) b.tag = QStringLiteral("got");
}

void DiaryPanel::changed(TextBox& b) {
    if (loadingTexts_) return;
    b.refused = false;
    if (b.tag != QLatin1String("got")) return;
    b.tag = QStringLiteral("change");
    cmdSaveDiary_->setEnabled(true);
}

bool DiaryPanel::store(TextBox& b) {
    QString bad;
    const auto bytes = BoxToStored(b.box->toPlainText(), &bad);
    if (!bytes) {
        // Never turned into '?': the text stays in the box, still to be stored.
        b.refused = true;
        TellRefusal(frame_.window(), UnsupportedMessage(bad));
        return false;
    }
    const Date d = textDate_.valid() ? textDate_ : state_.selectedDate;
    std::string typed = *bytes;
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();  // as the stored text reads back
    const SaveOutcome outcome = SaveEditedText(
        state_.storage.folder(), b.shown, typed,
        [&] { return DecryptStored(ReadDayText(state_.storage, d, b.kind), state_.dataKey); },
        [&] { return WriteDayText(state_.storage, d, b.kind, EncryptForStorage(*bytes, state_.dataKey), &days_); },
        [&](const std::string& stored) { return keepEditOverStored(b, d, stored); });
    if (outcome == SaveOutcome::Failed) {
        // Told with the system's reason. Kept elsewhere or discarded, the edit is let go
        // and the box shows the stored text; else it stays in its box, still to be stored.
        const QString what =
            QStringLiteral("The %1 text of %2")
                .arg(QLatin1String(b.kind), QLocale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat));
        if (!LetGoOfUnsavedText(frame_.window(), state_.storage, what, b.box->toPlainText(), "diarym.db")) return false;
        loadingTexts_ = true;
        b.box->setPlainText(StoredToBox(b.shown));
        loadingTexts_ = false;
    }
    return true;
}

bool DiaryPanel::leave(TextBox& b, bool rebuildList) {
    if (b.tag != QLatin1String("change")) {
        b.tag.clear();
        return true;
    }
    // A refused text already told about is kept as it is until the user edits it.
    if (b.refused) return false;
    if (!store(b)) return false;
    cmdSaveDiary_->setEnabled(false);
    if (rebuildList) FillDiaryList();
    b.tag.clear();
    return true;
}

void DiaryPanel::txtDiary_GotFocus() { gotFocus(diary_); }
void DiaryPanel::txtDiary_Change() { changed(diary_); }
void DiaryPanel::txtDiary_LostFocus() { leave(diary_, true); }
void DiaryPanel::txtPlan_GotFocus() { gotFocus(plan_); }
void DiaryPanel::txtPlan_Change() { changed(plan_); }
void DiaryPanel::txtPlan_LostFocus() { leave(plan_, false); }

void DiaryPanel::cmdSaveDiary_Click() {
    txtDiary_LostFocus();
    txtPlan_LostFocus();
}

// --- the month list -------------------------------------------------------------------------

void DiaryPanel::FillDiaryList() {
    if (!lstDiary_) return;
    lstDiary_->clear();
    const Date sel = state_.selectedDate;
    const QLocale locale;
    const auto& days = days_.days();
    for (std::size_t i = 0; i < days.size(); ++i) {
        const Date& d = days[i];
        if (d.month != sel.month || d.year != sel.year) continue;
        std::string text = DecryptStored(ReadDayText(state_.storage, d, "Diary"), state_.dataKey);
        if (text.size() > kListTextLength) text.resize(kListTextLength);
        const QString entry = locale.toString(QDate(d.year, d.month, d.day), QStringLiteral("dd-MMM")) +
                              QStringLiteral(" - ") + StoredToBox(text);
        auto* item = new QListWidgetItem(entry);
        item->setData(Qt::UserRole, static_cast<int>(i));
        lstDiary_->addItem(item);
    }
}

void DiaryPanel::lstDiary_DblClick() {
    if (!lstDiary_) return;
    QListWidgetItem* item = lstDiary_->currentItem();
    if (!item || !item->isSelected()) return;
    bool ok = false;
    const int day = item->text().left(2).trimmed().toInt(&ok);
    const Date sel = state_.selectedDate;
    if (!ok || day < 1 || day > QDate(sel.year, sel.month, 1).daysInMonth()) return;
    frame_.showDate(Date{sel.year, sel.month, day});
}

// --- fonts ----------------------------------------------------------------------------------

void DiaryPanel::imgFont_Click() {
    // The settings panel's preview keeps its font: only cmdDiaryFont refreshes it.
    ChooseFont(state_, frame_.window(), diary_.box, {diary_.box, plan_.box});
}

void DiaryPanel::imgFont_MouseMove() { imgFont_->setFrameShape(QFrame::Box); }
// The border also shows the keyboard focus, so it stays while the picture has it.
void DiaryPanel::frmDiary_MouseMove() { imgFont_->setFrameShape(imgFont_->hasFocus() ? QFrame::Box : QFrame::NoFrame); }

void DiaryPanel::mouseMoveEvent(QMouseEvent* event) {
    frmDiary_MouseMove();
    Panel::mouseMoveEvent(event);
}

// --- the splitter ---------------------------------------------------------------------------

void DiaryPanel::layoutTexts() {
    const int w = area_->width(), h = area_->height();
    // The bar keeps its share of the width; a narrow area keeps the limits as far as it can.
    const double tpp = TwipsPerPixel(this);
    const int minLeft = static_cast<int>(std::ceil(kMinBarLeftTwips / tpp));
    const int minDiary = static_cast<int>(std::ceil(kMinDiaryTwips / tpp));
    int barLeft = qRound(barShare_ * (w - kBarWidth));
    barLeft = std::max(minLeft, std::min(barLeft, w - kBarWidth - minDiary));
    const int top = kLabelHeight + 2;
    lblPlan_->setGeometry(0, 0, barLeft, kLabelHeight);
    plan_.box->setGeometry(0, top, barLeft, h - top);
    Image2_->setGeometry(barLeft, top, kBarWidth, h - top);
    const int diaryLeft = barLeft + kBarWidth;
    lblDiary_->setGeometry(diaryLeft, 0, w - diaryLeft, kLabelHeight);
    diary_.box->setGeometry(diaryLeft, top, w - diaryLeft, h - top);
}

void DiaryPanel::Image2_MouseDown(int globalX) {
    dragging_ = true;
    dragX_ = globalX;
}

void DiaryPanel::Image2_MouseMove(int globalX) {
    if (!dragging_) return;
    const int newLeft = Image2_->x() + (globalX - dragX_);
    const double tpp = TwipsPerPixel(this);
    const int diaryWidth = area_->width() - (newLeft + kBarWidth);
    // Too far left, or too little room left for the diary: the move is not applied.
    if (newLeft * tpp < kMinBarLeftTwips || diaryWidth * tpp < kMinDiaryTwips) return;
    dragX_ = globalX;
    const int top = Image2_->y();
    Image2_->move(newLeft, top);
    plan_.box->resize(newLeft, plan_.box->height());
    lblPlan_->resize(newLeft, lblPlan_->height());
    lblDiary_->setGeometry(newLeft + kBarWidth, 0, diaryWidth, lblDiary_->height());
    diary_.box->setGeometry(newLeft + kBarWidth, diary_.box->y(), diaryWidth, diary_.box->height());
}

void DiaryPanel::Image2_MouseUp() {
    if (!dragging_) return;
    dragging_ = false;
    // The bar ends exactly at the plan box's right edge.
    const int barLeft = plan_.box->x() + plan_.box->width();
    Image2_->move(barLeft, Image2_->y());
    if (area_->width() > kBarWidth) barShare_ = double(barLeft) / (area_->width() - kBarWidth);
}

// --- events ---------------------------------------------------------------------------------

bool DiaryPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    for (TextBox* b : {&diary_, &plan_}) {
        if (watched != b->box) continue;
        if (t == QEvent::FocusIn || t == QEvent::FocusOut) {
            // A pop-up menu or another window taking the focus for a moment is not leaving the
            // box; coming back to the window arrives in the box again only when it was left.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
            const bool passing = r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason;
            if (t == QEvent::FocusIn && (!passing || b->tag.isEmpty()))
                b == &diary_ ? txtDiary_GotFocus() : txtPlan_GotFocus();
            else if (t == QEvent::FocusOut && !passing)
                b == &diary_ ? txtDiary_LostFocus() : txtPlan_LostFocus();
        }
        break;
    }
    if (watched == Image2_ && t == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // The keys drag the bar as the mouse would, a step at a time.
            const int from = Image2_->mapToGlobal(QPoint(0, 0)).x();
            Image2_MouseDown(from);
            Image2_MouseMove(from + (key == Qt::Key_Left ? -kKeyStep : kKeyStep));
            Image2_MouseUp();
            return true;
        }
    } else if (watched == Image2_ && (t == QEvent::FocusIn || t == QEvent::FocusOut)) {
        Image2_->setFrameShape(t == QEvent::FocusIn ? QFrame::Box : QFrame::VLine);
    } else if (watched == Image2_) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton)
            Image2_MouseDown(qRound(me->globalPosition().x()));
        else if (t == QEvent::MouseMove)
            Image2_MouseMove(qRound(me->globalPosition().x()));
        else if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
            Image2_MouseUp();
    } else if (watched == imgFont_) {
        if (t == QEvent::MouseMove || t == QEvent::Enter) {
            imgFont_MouseMove();
            // Not passed on to the frame, whose own handler takes the border away.
            return t == QEvent::MouseMove;
        }
        if (t == QEvent::FocusIn) imgFont_->setFrameShape(QFrame::Box);
        if (t == QEvent::Leave || t == QEvent::FocusOut)
            frmDiary_MouseMove();
        else if (t == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                 imgFont_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            imgFont_Click();
    } else if (watched == area_) {
        if (t == QEvent::Resize)
            layoutTexts();
        else if (t == QEvent::MouseMove)
            frmDiary_MouseMove();
    }
    return Panel::eventFilter(watched, event);
}

}  // namespace velmora::gui

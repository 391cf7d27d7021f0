/*
 * The notebook tab: a notebook list (lstNote, fetched from the frame), a letter list choosing the
 * page, the page box and a caption box opened by an edit button. prepare fills the letters and
 * fetches lstNote; startUp then fills the captions and shows the first notebook, and returns early
 * if prepare found no list. Leaving the page box (seen in eventFilter) stores the page through
 * storePage, which stores it with SaveEditedText. The flags pageEdited_, pageRefused_,
 * pageUnsaved_ and captionRefused_ are shared by all handlers: a refused or unsaved page or an
 * open caption makes notebook, letter and tab changes snap back through refuseLeaving.
 */
#include "gui/notebook/NotePanel.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/notebook/NoteStore.h"
#include "core/storage/SaveCheck.h"
#include "gui/ui/BoxText.h"
#include "gui/ui/ButtonIcons.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/FocusFrame.h"
#include "gui/ui/FontTools.h"
#include "gui/ui/MessageBox.h"
#include "gui/ui/Placement.h"
#include "gui/ui/ReadOnlyBox.h"
#include "gui/ui/Refusal.h"
#include "gui/ui/UnsavedText.h"

namespace velmora::gui {

namespace {
// Makes an auto-raised 20x20 icon button whose tooltip doubles as its accessible name.
QToolButton* PictureButton(QWidget* parent, const char* name, const QString& tip, const QIcon& icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    // Clicking takes the focus, so the box being edited is left (and stored) before the click.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Changes only the Base role, the background of edit boxes, and keeps the rest of the widget's
// palette.
void SetBase(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}
}  // namespace

// The caption box starts read-only with the button colour, the save-caption button hidden and the
// save-note button disabled. The event filters on both boxes turn focus changes into the
// GotFocus/LostFocus handlers.
NotePanel::NotePanel(AppState& state, MainFrame& frame, QWidget* parent) : Panel(state, frame, parent) {
    setObjectName(QStringLiteral("tabNote"));
    frmNote_ = new QGroupBox(this);
    frmNote_->setObjectName(QStringLiteral("frmNote"));

    auto* lblNotebook = new QLabel(QStringLiteral("Notebook:"), frmNote_);
    lblNotebook->setObjectName(QStringLiteral("lblNotebook"));
    txtNoteCaption_ = new QLineEdit(frmNote_);
    txtNoteCaption_->setObjectName(QStringLiteral("txtNoteCaption"));
    txtNoteCaption_->setReadOnly(true);
    txtNoteCaption_->setAccessibleName(QStringLiteral("Notebook caption"));
    lblNotebook->setBuddy(txtNoteCaption_);
    QFont cf = txtNoteCaption_->font();
    cf.setBold(true);
    txtNoteCaption_->setFont(cf);
    SetTextColour(txtNoteCaption_, QColor(0, 0, 255));
    // The read-only look; cmdSaveNoteCaption_Click puts back this same colour when editing closes.
    SetBase(txtNoteCaption_, palette().color(QPalette::Button));
    txtNoteCaption_->installEventFilter(this);
    cmdEditCaption_ = PictureButton(frmNote_, "cmdEditCaption", QStringLiteral("Edit Notebook Caption"), EditIcon());
    cmdSaveNoteCaption_ =
        PictureButton(frmNote_, "cmdSaveNoteCaption", QStringLiteral("Save Caption"), SaveCaptionIcon());
    cmdSaveNoteCaption_->hide();

    lstABC_ = new QListWidget(frmNote_);
    lstABC_->setObjectName(QStringLiteral("lstABC"));
    lstABC_->setFixedWidth(40);
    lstABC_->setAccessibleName(QStringLiteral("Page letters"));
    QFont lf = lstABC_->font();
    lf.setBold(true);
    lstABC_->setFont(lf);

    txtNote_ = new QPlainTextEdit(frmNote_);
    txtNote_->setObjectName(QStringLiteral("txtNote"));
    txtNote_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ShowFocusFrame(txtNote_);
    txtNote_->setTabChangesFocus(true);
    txtNote_->setAccessibleName(QStringLiteral("Notebook page"));
    SetBase(txtNote_, QColor(255, 255, 245));
    txtNote_->setFont(TextBoxFont());
    SetTextColour(txtNote_, QColor(0, 0, 0));
    txtNote_->installEventFilter(this);

    cmdSaveNote_ = PictureButton(frmNote_, "cmdSaveNote", QStringLiteral("Save note"), SaveIcon());
    cmdSaveNote_->setEnabled(false);

    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(6);
    captionRow->addWidget(lblNotebook);
    captionRow->addWidget(txtNoteCaption_, 1);
    captionRow->addWidget(cmdEditCaption_);
    captionRow->addWidget(cmdSaveNoteCaption_);
    auto* pageRow = new QHBoxLayout;
    pageRow->setSpacing(6);
    pageRow->addWidget(lstABC_);
    pageRow->addWidget(txtNote_, 1);
    toolRow_ = new QHBoxLayout;
    toolRow_->setSpacing(4);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdSaveNote_);
    bottom->addStretch(1);
    bottom->addLayout(toolRow_);
    auto* inner = new QVBoxLayout(frmNote_);
    inner->setSpacing(6);
    inner->addLayout(captionRow);
    inner->addLayout(pageRow, 1);
    inner->addLayout(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmNote_);

    connect(lstABC_, &QListWidget::currentRowChanged, this, &NotePanel::lstABC_Click);
    connect(txtNote_, &QPlainTextEdit::textChanged, this, &NotePanel::txtNote_Change);
    connect(cmdSaveNote_, &QToolButton::clicked, this, &NotePanel::cmdSaveNote_Click);
    connect(cmdEditCaption_, &QToolButton::clicked, this, &NotePanel::cmdEditCaption_Click);
    connect(cmdSaveNoteCaption_, &QToolButton::clicked, this, &NotePanel::cmdSaveNoteCaption_Click);
    // textEdited fires only on user typing, not on setText, so only a real edit clears a refusal
    // and lets the next save try again.
    connect(txtNoteCaption_, &QLineEdit::textEdited, this, [this] { captionRefused_ = false; });
}

// One-based notebook number, or 0 with no list or no selection; row 2 gives notebook 3.
int NotePanel::notebook() const { return lstNote_ && lstNote_->currentRow() >= 0 ? lstNote_->currentRow() + 1 : 0; }

void NotePanel::reportFailure() {
    frame_.reportWriteFailure(QString::fromStdString(state_.storage.file("notem.db").string()));
}

// --- start-up -------------------------------------------------------------------------------

void NotePanel::prepare() {
    {
        // Blocked so filling the list does not run lstABC_Click for each row; it is run once
        // below.
        const QSignalBlocker block(lstABC_);
        lstABC_->clear();
        for (int i = 0; i < kLetterCount; ++i) {
            auto* item = new QListWidgetItem(QString::fromStdString(LetterAt(i)), lstABC_);
            item->setTextAlignment(Qt::AlignCenter);
        }
        lstABC_->setCurrentRow(0);
    }
    // On the first prepare lstNote_ is still null, so notebook() is 0 and showPage only disables
    // the save button.
    lstABC_Click();
    lstNote_ = frame_.list(QStringLiteral("lstNote"));
    if (lstNote_)
        connect(lstNote_, &QListWidget::currentRowChanged, this, &NotePanel::lstNote_Click, Qt::UniqueConnection);
}

void NotePanel::startUp() {
    // When storage gives a reason, only the page box is made read-only, with that reason.
    if (const QString why = ReadOnlyReason(state_.storage); !why.isEmpty()) MakeReadOnly(txtNote_, why);
    if (!lstNote_) return;
    {
        // Filled with signals blocked, then one explicit click shows the first notebook once.
        const QSignalBlocker block(lstNote_);
        lstNote_->clear();
        for (int n = 1; n <= kNotebookCount; ++n) lstNote_->addItem(FromCodePage(NotebookCaption(state_.storage, n)));
        lstNote_->setCurrentRow(0);
    }
    lstNote_Click();
}

bool NotePanel::leaveTab() {
    // What is being typed is stored first, as leaving its box would.
    if (txtNote_->hasFocus() && pageEdited_) txtNote_LostFocus();
    if (txtNoteCaption_->hasFocus()) txtNoteCaption_LostFocus();
    return !refuseLeaving();
}

// Returns true, moving focus back to the box at fault, for an unsaved page (no message), a refused
// page (its bad characters found again to name them) or a caption still open.
bool NotePanel::refuseLeaving() {
    // A page whose save failed was told about as it was left; it waits for the user.
    if (pageUnsaved_) {
        txtNote_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    QString bad;
    if (pageRefused_) {
        BoxToStored(txtNote_->toPlainText(), &bad);
        TellRefusal(frame_.window(), MoveRefusedMessage(QStringLiteral("This notebook page"), bad));
        txtNote_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // After leaveTab's save attempt, a caption still editable is one that could not be stored.
    if (!txtNoteCaption_->isReadOnly()) {
        ToCodePage(txtNoteCaption_->text(), &bad);
        TellRefusal(frame_.window(), MoveRefusedMessage(QStringLiteral("The notebook's caption"), bad));
        txtNoteCaption_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

// On closing, the page and caption are stored, but nothing is refused.
void NotePanel::closing() {
    if (pageEdited_) txtNote_LostFocus();
    if (!txtNoteCaption_->isReadOnly()) cmdSaveNoteCaption_Click();
}

// --- notebooks and letters ------------------------------------------------------------------

void NotePanel::lstNote_Click() {
    // lstNoteTag_ holds the number of the notebook shown; before the first one it is no number, so
    // nothing is stored or refused.
    if (!lstNote_ || lstNote_->currentRow() < 0) return;
    bool shownIsNumber = false;
    const int shown = lstNoteTag_.toInt(&shownIsNumber);
    // A page or caption that could not be stored stays on screen: back to its notebook.
    if (shownIsNumber && (pageRefused_ || pageUnsaved_ || !txtNoteCaption_->isReadOnly())) {
        const QSignalBlocker block(lstNote_);
        // Selected back with signals blocked, so this handler does not run again.
        lstNote_->setCurrentRow(shown - 1);
        refuseLeaving();
        return;
    }
    // The letter position of the notebook being left is stored first; a failed write is reported
    // and the switch goes on.
    if (shownIsNumber && !WriteLetterPosition(state_.storage, shown, lstABC_->currentRow())) reportFailure();
    txtNoteCaption_->setText(lstNote_->currentItem()->text());
    // Not blocked, so lstABC_Click may draw a page here already; the call to showPage at the end
    // draws it even when the row did not change.
    lstABC_->setCurrentRow(0);
    const int n = lstNote_->currentRow() + 1;
    const std::optional<int> position = ReadLetterPosition(state_.storage, n);
    lstNoteTag_ = QString::number(n);
    // A stored position of 3 selects the fourth letter; a missing or out-of-range one leaves the
    // first.
    if (position && *position >= 0 && *position < kLetterCount) lstABC_->setCurrentRow(*position);
    showPage();
}

void NotePanel::lstABC_Click() {
    if (pageRefused_ || pageUnsaved_) {
        // txtNoteTag_ is the letter of the page in the box, taken when the box got focus; the list
        // is moved back to it.
        const int back = LetterPosition(txtNoteTag_.toStdString());
        if (back >= 0 && back != lstABC_->currentRow()) {
            const QSignalBlocker block(lstABC_);
            lstABC_->setCurrentRow(back);
            refuseLeaving();
            return;
        }
    }
    showPage();
}

void NotePanel::showPage() {
    const int row = lstABC_->currentRow();
    const int n = notebook();
    // Nothing is read before the data is loaded or with no notebook; the page flags are cleared
    // only when a page is actually read.
    if (row >= 0 && state_.loaded && n >= 1) {
        pageShown_ = ReadNotePage(state_.storage, state_.dataKey, n, LetterAt(row));
        // loadingPage_ makes txtNote_Change ignore this textChanged, so a loaded page does not
        // count as edited.
        loadingPage_ = true;
        txtNote_->setPlainText(StoredToBox(pageShown_));
        loadingPage_ = false;
        pageEdited_ = false;
        pageRefused_ = false;
        pageUnsaved_ = false;
    }
    cmdSaveNote_->setEnabled(false);
}

// --- the page -------------------------------------------------------------------------------

void NotePanel::txtNote_GotFocus() {
    const int row = lstABC_->currentRow();
    // Taken on entry so the text is stored under the page it was typed on, even if the letter list
    // moves first.
    txtNoteTag_ = row >= 0 ? QString::fromStdString(LetterAt(row)) : QString();
}

void NotePanel::txtNote_Change() {
    // Enabled even while loading; showPage disables it again afterwards.
    cmdSaveNote_->setEnabled(true);
    if (loadingPage_) return;
    pageEdited_ = true;
    // An edit clears the refusal, so the next leave tries to convert the text again.
    pageRefused_ = false;
}

void NotePanel::txtNote_LostFocus() {
    const int n = notebook();
    // A refused page already told about is kept as it is until the user edits it.
    if (n < 1 || pageRefused_) return;
    QString bad;
    // Gives no value when the text has characters that cannot be stored, naming them in bad.
    const auto bytes = BoxToStored(txtNote_->toPlainText(), &bad);
    if (!bytes) {
        // Never turned into '?': the page stays in the box, still to be stored.
        pageRefused_ = true;
        TellRefusal(frame_.window(), UnsupportedMessage(bad));
        return;
    }
    // When DecideNoteLeave finds nothing to store, the flags and save button stay as they are.
    if (DecideNoteLeave(*bytes, pageEdited_) == NoteLeaveAction::Nothing) return;
    // False means the user kept the failed edit; pageEdited_ stays set and pageUnsaved_ blocks
    // leaving.
    if (!storePage(n, txtNoteTag_.toStdString(), *bytes)) return;
    pageEdited_ = false;
    pageUnsaved_ = false;
    cmdSaveNote_->setEnabled(false);
}

bool NotePanel::storePage(int n, const std::string& letter, const std::string& bytes) {
    std::string typed = bytes;
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();  // as the stored page reads back
    // Given the page as shown, the typed text, a reader of the stored page, a writer and a
    // question asked on a conflicting change; answering Save makes the question return true.
    const SaveOutcome outcome = SaveEditedText(
        state_.storage.folder(), pageShown_, typed,
        [&] { return ReadNotePage(state_.storage, state_.dataKey, n, letter); },
        // A page the user emptied is stored empty, so that a deletion stays a deletion.
        [&] { return LeaveNotePage(state_.storage, state_.dataKey, n, letter, bytes, true).ok; },
        [&](const std::string&) {
            const auto answer = MessageBox::show(
                frame_.window(),
                QStringLiteral("Page %1 of this notebook was changed by another program while you were editing it."
                               "\n\nSave keeps your text and replaces the stored one. Discard shows the stored "
                               "page instead of yours.")
                    .arg(QString::fromStdString(letter)),
                QStringLiteral("Page changed elsewhere"), QMessageBox::Save | QMessageBox::Discard,
                QMessageBox::Question);
            return answer == QMessageBox::Save;
        });
    // Failed: if the user will not let the edit go, pageUnsaved_ stays set and false is returned;
    // otherwise the box shows pageShown_ again and true lets the caller clear its flags.
    if (outcome == SaveOutcome::Failed) {
        // Kept elsewhere or discarded, the edit is let go and the stored page shown again.
        const QString what = QStringLiteral("Page %1 of this notebook").arg(QString::fromStdString(letter));
        if (!LetGoOfUnsavedText(frame_.window(), state_.storage, what, txtNote_->toPlainText(), "notem.db")) {
            pageUnsaved_ = true;
            return false;
        }
        pageUnsaved_ = false;
        loadingPage_ = true;
        txtNote_->setPlainText(StoredToBox(pageShown_));
        loadingPage_ = false;
        return true;
    }
    // TookStored: the box is filled again from pageShown_ without counting as an edit.
    if (outcome == SaveOutcome::TookStored) {
        loadingPage_ = true;
        txtNote_->setPlainText(StoredToBox(pageShown_));
        loadingPage_ = false;
    }
    return true;
}

// Reads captions and the shown page again from storage, skipping whatever the user is editing.
void NotePanel::externalChange() {
    if (!lstNote_) return;
    // Captions as stored now, but the one being edited.
    for (int n = 1; n <= kNotebookCount && n <= lstNote_->count(); ++n) {
        // The caption of the shown notebook is skipped while it is open for editing.
        if (n == notebook() && !txtNoteCaption_->isReadOnly()) continue;
        const QString caption = FromCodePage(NotebookCaption(state_.storage, n));
        // Set only when it differs, so unchanged items are not touched.
        if (lstNote_->item(n - 1)->text() != caption) lstNote_->item(n - 1)->setText(caption);
        if (n == notebook()) txtNoteCaption_->setText(caption);
    }
    // The page as stored now, unless the user is editing it.
    const int row = lstABC_->currentRow();
    // An unsaved page keeps pageEdited_ set, so it is skipped here too.
    if (pageEdited_ || pageRefused_ || row < 0 || notebook() < 1) return;
    const std::string stored = ReadNotePage(state_.storage, state_.dataKey, notebook(), LetterAt(row));
    // An unchanged page is not reloaded, so the cursor and scroll position stay.
    if (stored == pageShown_) return;
    pageShown_ = stored;
    loadingPage_ = true;
    txtNote_->setPlainText(StoredToBox(stored));
    loadingPage_ = false;
}

// The button stores through the same path as leaving the box.
void NotePanel::cmdSaveNote_Click() { txtNote_LostFocus(); }

// --- the caption ----------------------------------------------------------------------------

void NotePanel::cmdEditCaption_Click() {
    // Edit mode: a white background and the edit button swapped for the save button.
    txtNoteCaption_->setReadOnly(false);
    SetBase(txtNoteCaption_, QColor(255, 255, 255));
    cmdEditCaption_->hide();
    cmdSaveNoteCaption_->show();
    txtNoteCaption_->setFocus(Qt::OtherFocusReason);
}

// The tag marks the caption as entered; txtNoteCaption_LostFocus stores only while it is set.
void NotePanel::txtNoteCaption_GotFocus() { captionTag_ = QStringLiteral("edit"); }

void NotePanel::txtNoteCaption_LostFocus() {
    if (captionTag_ == QLatin1String("edit") && !txtNoteCaption_->isReadOnly()) cmdSaveNoteCaption_Click();
    captionTag_.clear();
}

void NotePanel::cmdSaveNoteCaption_Click() {
    const QString text = txtNoteCaption_->text();
    // A refused caption already told about stays open until the user edits it.
    if (captionRefused_) return;
    QString bad;
    const auto bytes = ToCodePage(text, &bad);
    if (!bytes) {
        // The caption stays open for editing with what was typed.
        captionRefused_ = true;
        TellRefusal(frame_.window(), UnsupportedMessage(bad));
        return;
    }
    // Edit mode closes before the write, so after a failed write the list keeps the new caption
    // while the failure is reported.
    captionTag_.clear();
    txtNoteCaption_->setReadOnly(true);
    SetBase(txtNoteCaption_, palette().color(QPalette::Button));
    cmdEditCaption_->show();
    cmdSaveNoteCaption_->hide();
    const int n = notebook();
    // With no notebook chosen, editing is closed but nothing is written.
    if (n < 1) return;
    lstNote_->currentItem()->setText(text);
    if (!WriteCaption(state_.storage, n, *bytes)) reportFailure();
}

// --- events ---------------------------------------------------------------------------------

bool NotePanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if ((watched == txtNote_ || watched == txtNoteCaption_) && (t == QEvent::FocusIn || t == QEvent::FocusOut)) {
        // A pop-up menu or another window taking the focus for a moment is not leaving the box.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        const bool passing = r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason;
        if (watched == txtNote_) {
            // A focus-in after a pop-up does not take the letter again; one after window
            // activation does.
            if (t == QEvent::FocusIn && r != Qt::PopupFocusReason) txtNote_GotFocus();
            if (t == QEvent::FocusOut && !passing) txtNote_LostFocus();
        } else {
            // A passing focus-in sets the tag only if it is empty.
            if (t == QEvent::FocusIn && (!passing || captionTag_.isEmpty())) txtNoteCaption_GotFocus();
            if (t == QEvent::FocusOut && !passing) txtNoteCaption_LostFocus();
        }
    }
    // The events always go on to Panel; none is consumed here.
    return Panel::eventFilter(watched, event);
}

}  // namespace velmora::gui

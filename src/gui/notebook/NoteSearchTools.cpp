/*
 * Searches the shown notebook's stored pages for a word, and saves the shown page or the whole
 * notebook as a text file, for the Note panel. The widget builds its box and two buttons with
 * BuildSearchRow and places itself in the panel's tool row. A search reads the panel's notebook
 * and letter, asks the store for a hit, moves the panel to the hit's letter and selects the hit in
 * the page box.
 */
#include "gui/notebook/NoteSearchTools.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/diary/TextExport.h"
#include "core/notebook/NoteStore.h"
#include "gui/notebook/NotePanel.h"
#include "gui/search/SearchTools.h"
#include "gui/search/TextSave.h"
#include "gui/ui/BoxText.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

NoteSearchTools::NoteSearchTools(AppState& state, MainFrame& frame, NotePanel& panel)
    : QWidget(&panel), state_(state), frame_(frame), panel_(panel) {
    setObjectName(QStringLiteral("noteSearch"));
    BuildSearchRow(this, txtSearch_, "txtSearch", cmdSearch_, "cmdSearch", cmdSaveFileNote_, "cmdSaveFileNote",
                   QStringLiteral("Save Note as file"));
    // toolRow may be null; the widget then stays a child of the panel without a place in its
    // layout.
    if (QHBoxLayout* row = panel.toolRow()) row->addWidget(this);
    connect(cmdSearch_, &QToolButton::clicked, this, &NoteSearchTools::cmdSearch_Click);
    connect(txtSearch_, &QLineEdit::returnPressed, this, &NoteSearchTools::cmdSearch_Click);
    connect(cmdSaveFileNote_, &QToolButton::clicked, this, &NoteSearchTools::cmdSaveFileNote_Click);
}

void NoteSearchTools::cmdSearch_Click() {
    const int notebook = panel_.notebook();
    const int letter = panel_.letters()->currentRow();
    // Notebook 0 means none is chosen yet and row -1 means no letter; a blank box searches for
    // nothing.
    if (notebook < 1 || letter < 0 || txtSearch_->text().trimmed().isEmpty()) return;
    const auto word = SearchWord(txtSearch_);
    const QString notFound = QString::fromLatin1(kNotFoundMessage.data(), kNotFoundMessage.size());
    // A word holding a character the code page lacks cannot occur in any stored page, so it is
    // reported as not found.
    if (!word) {
        MessageBox::show(frame_.window(), notFound);
        return;
    }
    const SearchOutcome out = SearchStoredNotebook(state_.storage, state_.dataKey, search_, *word, notebook, letter);
    if (out.kind == SearchOutcome::Nothing) return;
    if (out.kind == SearchOutcome::NotFound) {
        MessageBox::show(frame_.window(), notFound);
        return;
    }
    if (out.letter != letter) {
        panel_.letters()->setCurrentRow(out.letter);  // shows the page
        // The panel keeps a page it could not store on its own letter.
        if (panel_.letters()->currentRow() != out.letter) return;
    }
    // The hit is matched against the page as stored, and SelectHit marks nothing when the box
    // shows other text.
    SelectHit(panel_.pageBox(), ReadNotePage(state_.storage, state_.dataKey, notebook, LetterAt(out.letter)),
              out.position, out.length);
}

void NoteSearchTools::cmdSaveFileNote_Click() {
    const int notebook = panel_.notebook();
    if (notebook < 1) return;
    const SaveTarget target = AskSaveTarget(state_, frame_);
    if (target.choice == 0) return;
    if (target.choice == 1) {
        const int letter = panel_.letters()->currentRow();
        QString bad;
        // The page is taken from the box as it stands, so unsaved edits are written too. Text the
        // code page cannot hold stops the save, and the message names the characters.
        const auto box = BoxToStored(panel_.pageBox()->toPlainText(), &bad);
        if (!box) {
            MessageBox::show(frame_.window(), UnsupportedMessage(bad));
            return;
        }
        SaveTextAs(
            frame_, target.file,
            [&]() -> std::optional<std::string> {
                if (letter < 0) return std::nullopt;
                return NoteOnePageText(LetterAt(letter), *box);
            },
            QStringLiteral("This page is empty, so no file was written."));
        return;
    }
    SaveTextAs(
        frame_, target.file,
        [&]() -> std::optional<std::string> {
            return ReadNotebookAllPagesText(state_.storage, state_.dataKey, notebook);
        },
        QString());
}

}  // namespace velmora::gui

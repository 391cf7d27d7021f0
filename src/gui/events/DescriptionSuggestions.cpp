/*
 * Links a list of description strings, held as code-page bytes, to an editable combo. load fills
 * the list, keeps a copy that changed() compares against, and refills the combo; save writes the
 * list back. Key presses on the combo or its line edit go through an event filter to
 * AutoCompleteDescription, and the result is written back with the completed tail selected. Keys
 * with Ctrl, Alt or Meta, and characters that do not become a single code-page byte, reach the
 * combo unchanged.
 */
#include "gui/events/DescriptionSuggestions.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/events/Descriptions.h"
#include "gui/ui/CodePageText.h"

namespace velmora::gui {

DescriptionSuggestions::DescriptionSuggestions(QComboBox* box, QObject* parent) : QObject(parent), box_(box) {
    // Key presses can reach either the combo or its line edit, depending on focus, so both are
    // watched.
    box_->installEventFilter(this);
    box_->lineEdit()->installEventFilter(this);
}

void DescriptionSuggestions::load(const std::filesystem::path& file) {
    LoadEventDescriptions(file, list_);
    // Snapshot that changed() compares against.
    loaded_ = list_;
    // The refill happens with the combo's signals blocked, so clearing and adding items is not
    // reported as user edits.
    const QSignalBlocker block(box_);
    box_->clear();
    for (const std::string& d : list_) box_->addItem(FromCodePage(d));
    // No item is selected and the edit field starts blank.
    box_->setCurrentIndex(-1);
    box_->setEditText(QString());
}

std::string DescriptionSuggestions::save(const std::filesystem::path& file) const {
    return SaveEventDescriptions(file, list_);
}

bool DescriptionSuggestions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == box_ || watched == box_->lineEdit()) &&
        complete(static_cast<QKeyEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

bool DescriptionSuggestions::complete(QKeyEvent* event) {
    // A disabled box gets no completion.
    if (!box_->isEnabled()) return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    int key;
    // Editing keys are turned into their ASCII control codes, because the completion works on one
    // byte per key.
    switch (event->key()) {
        case Qt::Key_Backspace:
            key = 8;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = 13;
            break;
        case Qt::Key_Escape:
            key = 27;
            break;
        default: {
            const QString typed = event->text();
            if (typed.size() != 1) return false;
            const auto byte = ToCodePage(typed);
            if (!byte || byte->size() != 1) return false;
            key = static_cast<unsigned char>((*byte)[0]);
        }
    }
    QLineEdit* line = box_->lineEdit();
    const auto text = ToCodePage(line->text());
    if (!text) return false;
    // With a selection (such as a completion offered earlier), its start counts as the cursor, so
    // typing over it continues from the end of the typed part.
    const int cursor = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const AutoCompleteResult r = AutoCompleteDescription(list_, *text, cursor, key);
    if (!r.changed) return false;
    line->setText(FromCodePage(r.text));
    if (r.selLength > 0)
        line->setSelection(r.selStart + r.selLength, -r.selLength);
    else
        line->setCursorPosition(r.selStart);
    // When true, eventFilter returns true and the box never sees the key.
    return r.swallowKey;
}

}  // namespace velmora::gui

/*
 * Puts a search box and two buttons into the Diary panel's tool row: one searches the stored diary
 * texts, the other writes diary text to a file. The search runs through SearchDiary over the
 * panel's list of diary days from the selected date, with search_ kept between clicks, and moves
 * the calendar to a hit before selecting it in the diary box. Saving writes either the text now in
 * the diary box for the selected day or every stored diary record.
 */
#include "gui/diary/DiarySearchTools.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/crypto/clsR.h"
#include "core/diary/TextExport.h"
#include "core/storage/DayStore.h"
#include "gui/diary/DiaryPanel.h"
#include "gui/search/SearchTools.h"
#include "gui/search/TextSave.h"
#include "gui/ui/BoxText.h"
#include "gui/ui/CodePageText.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

DiarySearchTools::DiarySearchTools(AppState& state, MainFrame& frame, DiaryPanel& panel)
    : QWidget(&panel), state_(state), frame_(frame), panel_(panel) {
    setObjectName(QStringLiteral("diarySearch"));
    BuildSearchRow(this, txtSearchD_, "txtSearchD", cmdSearchD_, "cmdSearchD", cmdSaveDiaryFile_, "cmdSaveDiaryFile",
                   QStringLiteral("Save Diary as file"));
    // When the panel has no tool row, this widget stays a child of the panel but has no place in
    // any layout.
    if (QHBoxLayout* row = panel.toolRow()) row->addWidget(this);
    connect(cmdSearchD_, &QToolButton::clicked, this, &DiarySearchTools::cmdSearchD_Click);
    // Pressing Enter in the search box does the same as clicking the search button.
    connect(txtSearchD_, &QLineEdit::returnPressed, this, &DiarySearchTools::cmdSearchD_Click);
    connect(cmdSaveDiaryFile_, &QToolButton::clicked, this, &DiarySearchTools::cmdSaveDiaryFile_Click);
}

void DiarySearchTools::cmdSearchD_Click() {
    const auto word = SearchWord(txtSearchD_);
    if (!word) {
        // No stored text can hold the word's characters.
        MessageBox::show(frame_.window(), QString::fromLatin1(kNotFoundMessage.data(), kNotFoundMessage.size()));
        return;
    }
    DiaryTextReader reader(state_.storage, state_.dataKey);
    const SearchOutcome out = SearchDiary(search_, *word, state_.selectedDate, panel_.diaryDays().days(),
                                          [&reader](const Date& d) { return reader.diary(d); });
    // Nothing ends the search without a message; only NotFound is reported to the user.
    if (out.kind == SearchOutcome::Nothing) return;
    if (out.kind == SearchOutcome::NotFound) {
        MessageBox::show(frame_.window(), QString::fromLatin1(kNotFoundMessage.data(), kNotFoundMessage.size()));
        return;
    }
    // A text that could not be stored keeps the calendar on its day: then there is no hit to show.
    if (out.date != state_.selectedDate && !frame_.showDate(out.date)) return;
    // The hit day's diary text is read and decrypted again and passed with the hit's position and
    // length to SelectHit on the diary box.
    const std::string text = DecryptStored(ReadDayText(state_.storage, out.date, "Diary"), state_.dataKey);
    SelectHit(panel_.diaryBox(), text, out.position, out.length);
}

void DiarySearchTools::cmdSaveDiaryFile_Click() {
    const SaveTarget target = AskSaveTarget(state_, frame_);
    // Choice 0 writes nothing; 1 writes the selected day from the box, so unsaved typing is
    // included; any other choice writes every stored record.
    if (target.choice == 0) return;
    if (target.choice == 1) {
        QString bad;
        const auto box = BoxToStored(panel_.diaryBox()->toPlainText(), &bad);
        if (!box) {
            MessageBox::show(frame_.window(), UnsupportedMessage(bad));
            return;
        }
        const Date date = state_.selectedDate;
        SaveTextAs(
            frame_, target.file, [&] { return DiaryOneRecordText(date, *box, LongDateText); },
            QStringLiteral("The Diary of this day is empty, so no file was written."));
        return;
    }
    // The day list is copied before the write. The all-records text is read from storage, so an
    // edit still in the box is not part of it, and an empty result gets no message.
    const std::vector<Date> days = panel_.diaryDays().days();
    SaveTextAs(
        frame_, target.file,
        [&]() -> std::optional<std::string> {
            return DiaryAllRecordsText(ReadAllDiaryTexts(state_.storage, state_.dataKey, days), LongDateText);
        },
        QString());
}

}  // namespace velmora::gui

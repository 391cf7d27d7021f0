#include "gui/search/SearchTools.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/diary/DiarySearch.h"
#include "gui/search/TextSave.h"
#include "gui/ui/AccessibleNames.h"
#include "gui/ui/BoxText.h"
#include "gui/ui/CodePageText.h"

namespace velmora::gui {

void BuildSearchRow(QWidget* owner, QLineEdit*& box, const char* boxName, QToolButton*& search, const char* searchName,
                    QToolButton*& save, const char* saveName, const QString& saveTip) {
    box = new QLineEdit(owner);
    box->setObjectName(QString::fromLatin1(boxName));
    box->setPlaceholderText(QStringLiteral("Search"));
    box->setAccessibleName(QStringLiteral("Search for"));
    box->setMinimumWidth(110);
    // The clear button's icon is looked up in the desktop's icon theme, which is slow: it
    // is made when the box first holds text, the first moment the button shows.
    QObject::connect(
        box, &QLineEdit::textChanged, box,
        [box] {
            box->setClearButtonEnabled(true);
            NameClearButton(box, QStringLiteral("Clear search"));
        },
        Qt::SingleShotConnection);
    search = new QToolButton(owner);
    search->setObjectName(QString::fromLatin1(searchName));
    search->setToolTip(QStringLiteral("Search"));
    search->setAccessibleName(QStringLiteral("Search"));
    search->setIcon(SearchIcon());
    save = new QToolButton(owner);
    save->setObjectName(QString::fromLatin1(saveName));
    save->setToolTip(saveTip);
    save->setAccessibleName(saveTip);
    save->setIcon(SaveAsTextIcon());
    for (QToolButton* b : {search, save}) {
        b->setAutoRaise(true);
        b->setIconSize(QSize(20, 20));
        // A click takes the focus, so a text box being edited is stored before the button acts.
        b->setFocusPolicy(Qt::StrongFocus);
    }
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(box, 1);
    row->addWidget(search);
    row->addSpacing(6);
    row->addWidget(save);
}

std::optional<std::string> SearchWord(const QLineEdit* box) { return ToCodePage(box->text()); }

void SelectHit(QPlainTextEdit* box, const std::string& storedText, int position, int length) {
    // A box still holding a text it could not store shows something else: no hit to mark.
    if (box->toPlainText() != StoredToBox(storedText)) return;
    const int start = BoxIndexOfPosition(storedText, position);
    box->setFocus(Qt::OtherFocusReason);
    QTextCursor c = box->textCursor();
    c.setPosition(std::clamp(start, 0, box->document()->characterCount() - 1));
    c.setPosition(std::clamp(start + length, 0, box->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    box->ensureCursorVisible();
}

}  // namespace velmora::gui

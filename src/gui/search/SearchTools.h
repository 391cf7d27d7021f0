#pragma once
// Pieces the two search rows share.
#include <QString>
#include <optional>
#include <string>

class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace velmora::gui {

// The search box, its button and the save button, laid out in owner's own row.
void BuildSearchRow(QWidget* owner, QLineEdit*& box, const char* boxName, QToolButton*& search, const char* searchName,
                    QToolButton*& save, const char* saveName, const QString& saveTip);
// The search word in the code page; nullopt when it holds a character no stored text can.
std::optional<std::string> SearchWord(const QLineEdit* box);
// Focus into box and select length characters from the 1-based position of the stored
// text, when the box shows that text.
void SelectHit(QPlainTextEdit* box, const std::string& storedText, int position, int length);

}  // namespace velmora::gui

/*
 * show and AskChoice record each message, then hand it to a test's answer function when one is
 * set, and otherwise build a Qt message box and run it modally. build adds selectable text, the
 * default button when one is given, and a spacer that keeps the box at least as wide as its bold
 * title plus the title bar's buttons. AskChoice also renames the buttons it has texts for. The
 * answer function and the record are statics shared by every caller.
 */
#include "gui/ui/MessageBox.h"

#include <QAbstractButton>
#include <QGridLayout>

#include "gui/ui/ChoiceBox.h"

namespace velmora::gui {

namespace {
// Room for a title bar's buttons and margins beside the title.
constexpr int kTitleBarButtons = 160;

MessageBox::Answer& answerSlot() {
    static MessageBox::Answer answer;
    return answer;
}
std::vector<ShownMessage>& shownSlot() {
    static std::vector<ShownMessage> shown;
    return shown;
}
}  // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* parent, const QString& text, const QString& title,
                                             QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                             QMessageBox::StandardButton defaultButton) {
    // The message is recorded before the answer check, so shown() lists it whether a test answered
    // it or a real box ran.
    const ShownMessage msg{text, title.isEmpty() ? QStringLiteral("Velmora") : title};
    shownSlot().push_back(msg);
    if (answerSlot()) return answerSlot()(msg);
    const std::unique_ptr<QMessageBox> box = build(parent, msg, buttons, icon, defaultButton);
    // exec returns the pressed standard button's value, which is cast back to the enum.
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

std::unique_ptr<QMessageBox> MessageBox::build(QWidget* parent, const ShownMessage& message,
                                               QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                               QMessageBox::StandardButton defaultButton) {
    auto box = std::make_unique<QMessageBox>(icon, message.title, message.text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton) box->setDefaultButton(defaultButton);
    // A message's text can be copied: a file's name, a reason, a recovery code.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Title bars draw the title in a bold font beside three buttons.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    // A title 200 pixels wide in bold asks for a box at least 360 pixels wide.
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(message.title) + kTitleBarButtons;
    // The spacer goes in a new last row spanning every column, so it widens the box without moving
    // its contents. Without a grid layout no minimum width is added.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

QMessageBox::StandardButton AskChoice(QWidget* parent, const QString& text, const QString& title,
                                      QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                      QMessageBox::StandardButton defaultButton, const ButtonTexts& texts) {
    const ShownMessage msg{text, title.isEmpty() ? QStringLiteral("Velmora") : title};
    shownSlot().push_back(msg);
    if (answerSlot()) return answerSlot()(msg);
    const std::unique_ptr<QMessageBox> box = MessageBox::build(parent, msg, buttons, icon, defaultButton);
    // A text whose button the box does not have is skipped.
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (QAbstractButton* b = box->button(it.key())) b->setText(it.value());
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

void MessageBox::setAnswer(Answer answer) { answerSlot() = std::move(answer); }
const std::vector<ShownMessage>& MessageBox::shown() { return shownSlot(); }
void MessageBox::clearShown() { shownSlot().clear(); }

}  // namespace velmora::gui

#include "gui/ui/MessageBox.h"

namespace velmora::gui {

namespace {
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
    const ShownMessage msg{text, title.isEmpty() ? QStringLiteral("Velmora") : title};
    shownSlot().push_back(msg);
    if (answerSlot()) return answerSlot()(msg);
    QMessageBox box(icon, msg.title, msg.text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::setAnswer(Answer answer) { answerSlot() = std::move(answer); }
const std::vector<ShownMessage>& MessageBox::shown() { return shownSlot(); }
void MessageBox::clearShown() { shownSlot().clear(); }

}  // namespace velmora::gui

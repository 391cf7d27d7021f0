#pragma once
// Message boxes go through here so that a test can answer them in advance.
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace velmora::gui {

struct ShownMessage {
    QString text;
    QString title;
};

class MessageBox {
public:
    using Answer = std::function<QMessageBox::StandardButton(const ShownMessage&)>;

    // Shows text with the OK button (or the given buttons); title empty = the program's name.
    // defaultButton is the one Enter presses (NoButton: Qt's choice).
    static QMessageBox::StandardButton show(QWidget* parent, const QString& text, const QString& title = {},
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::Icon icon = QMessageBox::NoIcon,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // The box show() runs: never narrower than its title needs beside a title bar's buttons,
    // so that a short message keeps its title whole.
    static std::unique_ptr<QMessageBox> build(QWidget* parent, const ShownMessage& message,
                                              QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                              QMessageBox::StandardButton defaultButton);

    // Tests: answer every message with this instead of showing it; messages are recorded.
    static void setAnswer(Answer answer);
    static const std::vector<ShownMessage>& shown();
    static void clearShown();
};

}  // namespace velmora::gui

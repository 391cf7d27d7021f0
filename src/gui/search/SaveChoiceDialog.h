#pragma once
// Dialog: the choice between saving the shown record and all records as a text file.
// Its result is 0 (Cancel, Escape or the close box), 1 (one record) or 2 (all records).
#include <QDialog>

class QPushButton;

namespace velmora::gui {

class SaveChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveChoiceDialog(QWidget* parent = nullptr);

    QPushButton* oneButton() const { return cmdOne_; }
    QPushButton* allButton() const { return cmdAll_; }
    QPushButton* cancelButton() const { return CancelButton_; }

private:
    QPushButton* cmdOne_;
    QPushButton* cmdAll_;
    QPushButton* CancelButton_;
};

}  // namespace velmora::gui

#pragma once
// The "Note" tab: twenty notebooks (lstNote in the list area), the letters lstABC, the page
// txtNote and the caption txtNoteCaption with its edit and save buttons.
#include <QString>

#include "gui/frame/Panel.h"

class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace velmora::gui {

class NotePanel : public Panel {
    Q_OBJECT
public:
    NotePanel(AppState& state, MainFrame& frame, QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Note"); }

    QListWidget* letters() const { return lstABC_; }
    QPlainTextEdit* pageBox() const { return txtNote_; }
    QLineEdit* captionBox() const { return txtNoteCaption_; }
    QToolButton* saveButton() const { return cmdSaveNote_; }
    QToolButton* editCaptionButton() const { return cmdEditCaption_; }
    QToolButton* saveCaptionButton() const { return cmdSaveNoteCaption_; }
    // The notebook shown (1 to 20), 0 before the first selection.
    int notebook() const;
    // The row under the page where the search box and the save-as-file button go.
    QHBoxLayout* toolRow() const { return toolRow_; }

    void prepare() override;
    void startUp() override;
    bool leaveTab() override;
    void closing() override;
    void externalChange() override;

public slots:
    void lstNote_Click();
    void lstABC_Click();
    void txtNote_GotFocus();
    void txtNote_Change();
    void txtNote_LostFocus();
    void cmdSaveNote_Click();
    void cmdEditCaption_Click();
    void txtNoteCaption_GotFocus();
    void txtNoteCaption_LostFocus();
    void cmdSaveNoteCaption_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A page or caption that cannot be stored keeps the user here: said, and the focus
    // goes back to it. False when nothing holds the user.
    bool refuseLeaving();
    void showPage();
    // Stores the edited page unless another process changed it meanwhile and the user
    // chooses the stored one; false when it could not be stored (the user was told).
    bool storePage(int notebook, const std::string& letter, const std::string& bytes);
    void reportFailure();

    QGroupBox* frmNote_;
    QListWidget* lstNote_ = nullptr;
    QListWidget* lstABC_;
    QPlainTextEdit* txtNote_;
    QLineEdit* txtNoteCaption_;
    QToolButton* cmdEditCaption_;
    QToolButton* cmdSaveNoteCaption_;
    QToolButton* cmdSaveNote_;
    QHBoxLayout* toolRow_;
    QString lstNoteTag_;  // the notebook shown until now, as text
    QString txtNoteTag_;  // the letter shown when the page box got the focus
    QString captionTag_;  // "edit" while the caption is being edited
    bool loadingPage_ = false;
    bool pageEdited_ = false;      // the user changed the page since it was shown or stored
    bool pageRefused_ = false;     // the page holds characters the files cannot store
    bool pageUnsaved_ = false;     // its save failed and the user went back to it
    bool captionRefused_ = false;  // so does the caption being edited
    std::string pageShown_;        // the stored page the box was filled with (code-page bytes)
};

}  // namespace velmora::gui

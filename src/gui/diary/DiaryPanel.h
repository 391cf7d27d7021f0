#pragma once
// The diary and plan texts of the selected day inside the Diary tab's frame: txtPlan and
// txtDiary with their edit states, cmdSaveDiary, the splitter Image2, the font picture
// imgFont, and the month list lstDiary of the list area.
#include <QString>

#include "core/storage/DayStore.h"
#include "gui/frame/Panel.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMouseEvent;
class QPlainTextEdit;
class QToolButton;

namespace velmora::gui {

class DiaryPanel : public Panel {
    Q_OBJECT
public:
    DiaryPanel(AppState& state, MainFrame& frame, QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Diary"); }

    QPlainTextEdit* diaryBox() const { return diary_.box; }
    QPlainTextEdit* planBox() const { return plan_.box; }
    QToolButton* saveButton() const { return cmdSaveDiary_; }
    QLabel* fontPicture() const { return imgFont_; }
    QFrame* splitter() const { return Image2_; }
    // The edit state of a box: "", "got" or "change".
    QString diaryTag() const { return diary_.tag; }
    QString planTag() const { return plan_.tag; }
    // The days with a diary or plan record, in the order found or added.
    const DiaryDays& diaryDays() const { return days_; }
    // The row under the boxes where the search box and the save-as-file button go.
    QHBoxLayout* toolRow() const { return toolRow_; }

    void prepare() override;
    void startUp() override;
    void selectedDayPainted(bool activeTab) override;
    void monthChosen() override;
    void tabShown() override;
    bool finishPendingEdits() override;
    bool leaveTab() override;
    void closing() override;
    void externalChange() override;

public slots:
    void txtDiary_GotFocus();
    void txtDiary_Change();
    void txtDiary_LostFocus();
    void txtPlan_GotFocus();
    void txtPlan_Change();
    void txtPlan_LostFocus();
    void cmdSaveDiary_Click();
    void FillDiaryList();
    void lstDiary_DblClick();
    void imgFont_Click();
    void imgFont_MouseMove();
    void frmDiary_MouseMove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct TextBox {
        QPlainTextEdit* box = nullptr;
        const char* kind = "";  // the kind word of the day record: "Diary" or "Plan"
        QString tag;            // "", "got" or "change"
        bool refused = false;   // the text holds characters the files cannot store
        std::string shown;      // the stored text the box was filled with (code-page bytes)
    };

    void gotFocus(TextBox& b);
    void changed(TextBox& b);
    // The leave handler: stores the text when it was changed. False when a changed text
    // stays unstored (characters the files cannot hold, or a failed write).
    bool leave(TextBox& b, bool rebuildList);
    bool store(TextBox& b);
    // Another process changed the stored text under the edit: the user chooses. True when
    // the edit is to be stored anyway, false when the box now shows the stored text.
    bool keepEditOverStored(TextBox& b, const Date& day, const std::string& stored);
    // Shows the selected day's texts, unless an edit that could not be stored would be lost.
    void showTexts();
    bool holdsUnstoredEdit() const;
    // Refuses a move away from a text that cannot be stored, saying why.
    bool refuseMove(TextBox& b);
    void layoutTexts();
    void Image2_MouseDown(int globalX);
    void Image2_MouseMove(int globalX);
    void Image2_MouseUp();

    TextBox diary_, plan_;
    Date textDate_;  // the day whose texts the boxes show
    bool loadingTexts_ = false;
    DiaryDays days_;
    QListWidget* lstDiary_ = nullptr;
    QWidget* area_ = nullptr;
    QLabel* lblPlan_ = nullptr;
    QLabel* lblDiary_ = nullptr;
    QFrame* Image2_ = nullptr;
    QLabel* imgFont_ = nullptr;
    QToolButton* cmdSaveDiary_ = nullptr;
    QHBoxLayout* toolRow_ = nullptr;
    double barShare_ = 0.5;  // the splitter's left edge as a share of the room for the boxes
    bool dragging_ = false;
    int dragX_ = 0;
};

}  // namespace velmora::gui

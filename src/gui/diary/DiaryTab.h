#pragma once
// The "Diary" tab: the frame frmDiary for the day's diary and plan texts, and the
// day panel with the selected day's marks.
#include "gui/frame/Panel.h"

class QGroupBox;

namespace velmora::gui {

class DayPanel;

class DiaryTab : public Panel {
    Q_OBJECT
public:
    // texts: the panel that edits the diary and plan texts inside frmDiary.
    DiaryTab(AppState& state, MainFrame& frame, Panel& texts, QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("Diary"); }
    DayPanel* dayPanel() const { return dayPanel_; }
    QGroupBox* diaryFrame() const { return frmDiary_; }

    void prepare() override;
    void startUp() override;
    void buildMonth(int month, int year) override;
    void selectedDayPainted(bool activeTab) override;
    void monthChosen() override;
    void daySelected() override;
    void tabShown() override;
    bool finishPendingEdits() override;
    bool leaveTab() override;
    void externalChange() override;
    void closing() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "Plan", the long date and "Diary", spread as far as the frame's width allows.
    void showCaption();

    QGroupBox* frmDiary_;
    QString longDate_;
    Panel& texts_;
    DayPanel* dayPanel_;
};

}  // namespace velmora::gui

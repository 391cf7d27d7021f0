#pragma once
// A tab whose panel is built when it is first needed: when its tab is shown, or a control
// of it is asked for. Until then it holds nothing and its hooks do nothing; once built,
// the panel goes through the start-up it missed and then gets every hook. Only panels that
// add nothing to the month's paint (no buildMonth) and keep nothing of their own before
// they are seen can wait like this.
#include <functional>

#include "gui/frame/Panel.h"

class QVBoxLayout;

namespace velmora::gui {

class LazyPanel : public Panel {
    Q_OBJECT
public:
    using Make = std::function<Panel*()>;
    LazyPanel(AppState& state, MainFrame& frame, QString caption, Make make, QWidget* parent = nullptr);

    QString caption() const override { return caption_; }
    // The panel, built now if it was not yet.
    Panel& panel();
    bool built() const { return panel_ != nullptr; }

    void prepare() override;
    void startUp() override;
    void buildMonth(int month, int year) override;
    void selectedDayPainted(bool activeTab) override;
    void monthChosen() override;
    void daySelected() override;
    void tabShown() override;
    bool finishPendingEdits() override;
    bool leaveTab() override;
    void closing() override;
    void alarmCheck() override;
    void externalChange() override;

private:
    QString caption_;
    Make make_;
    QVBoxLayout* layout_;
    Panel* panel_ = nullptr;
    bool prepared_ = false;
    bool startedUp_ = false;
};

}  // namespace velmora::gui

#pragma once
// The frame of a tab whose panel has not been built yet.
#include "gui/shell/Panel.h"

class QGroupBox;

namespace velmora::gui {

class PlaceholderPanel : public Panel {
    Q_OBJECT
public:
    // frameName: the object name of the tab's frame; datedTitle: the frame's caption
    // before the selected date's long form (empty: a fixed title).
    PlaceholderPanel(AppState& state, MainFrame& frame, QString caption, const QString& frameName,
                     QString datedTitle, QWidget* parent = nullptr);
    QString caption() const override { return caption_; }
    void selectedDayPainted(bool activeTab) override;

private:
    QString caption_;
    QString datedTitle_;
    QGroupBox* box_;
};

}  // namespace velmora::gui

#pragma once
// The day panel: the selected day's menstruation kind (cmbMenses) and intercourse
// text (cmbLife), with the legend of the grid's marks.
#include <QWidget>

#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

class QComboBox;
class QPushButton;
class QLabel;

namespace velmora::gui {

class DayPanel : public QWidget {
    Q_OBJECT
public:
    DayPanel(AppState& state, MainFrame& frame, QWidget* parent = nullptr);

    // Start-up: the two fixed lists.
    void fillCombos();
    // The painter shows the selected day here; this is not an edit.
    void showDay(int day);

public slots:
    void cmbMenses_Click(int index);
    void cmbLife_Change(const QString& text);
    void cmbLife_Click(const QString& text);
    void cmdSigns_Click();
    void cmbLife_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& state_;
    MainFrame& frame_;
    QComboBox* cmbMenses_;
    QComboBox* cmbLife_;
    QPushButton* cmdSigns_;
    QLabel* lblLife_;
    QLabel* lblMenses_;
    QLabel* lblMensPrognos_;
    QLabel* lblOvulPrognos_;
    bool lifeEdited_ = false;   // typed since the last save
    bool lifeRefused_ = false;  // the typed text holds characters the files cannot store
};

}  // namespace velmora::gui

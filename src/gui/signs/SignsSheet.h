#pragma once
// The sheet for one day's body signs: flow, pain and where, mood, own symptoms, basal
// temperature, mucus and tests, filled in from the keyboard in a few seconds. It reads
// the day when made and stores it on OK; a refused value keeps the sheet open.
#include <QDialog>
#include <array>
#include <vector>

#include "core/signs/BodySigns.h"
#include "core/signs/SymptomNames.h"
#include "gui/frame/AppState.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace velmora::gui {

class SignsSheet : public QDialog {
    Q_OBJECT
public:
    SignsSheet(AppState& state, const Date& date, QWidget* parent = nullptr);

    // The signs as the sheet shows them; nullopt (and the reason told) when a value is refused.
    std::optional<DaySigns> signsShown();
    // Whether reading the day failed (the sheet then shows nothing and cannot store).
    bool readFailed() const { return readFailed_; }

public slots:
    void cmdOK_Click();
    void cmdAddSymptom_Click();
    void chkFahrenheit_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void orderTabs();
    void showSigns(const DaySigns& s);
    void addSymptomBox(int slot);
    void refuse(QWidget* where, const QString& why);

    AppState& state_;
    Date date_;
    SymptomNames names_;
    bool readFailed_ = false;
    QComboBox* cboFlow_;
    QComboBox* cboPain_;
    std::array<QCheckBox*, kPainSiteCount> chkSites_{};
    std::array<QCheckBox*, kMoodCount> chkMoods_{};
    std::array<QCheckBox*, kSymptomSlots> chkSymptoms_{};
    QGridLayout* symptomGrid_;
    QLineEdit* txtNewSymptom_;
    QPushButton* cmdAddSymptom_;
    QLineEdit* txtTemp_;
    QLineEdit* txtTempTime_;
    QCheckBox* chkDisturbed_;
    QCheckBox* chkFahrenheit_;
    QComboBox* cboFeel_;
    QComboBox* cboSeen_;
    QComboBox* cboLh_;
    QComboBox* cboPregnancy_;
};

// Opens the sheet for date through the frame's modal seam; true when the day was stored.
class MainFrame;
bool EditDaySigns(AppState& state, MainFrame& frame, const Date& date);

}  // namespace velmora::gui

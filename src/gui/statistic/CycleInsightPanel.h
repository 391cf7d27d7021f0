#pragma once
// The cycle insight on the Statistic tab: today's cycle in one line, the spread of the
// cycle lengths, the chart, the exports and the report, and the alert switches.
#include <QPointer>

#include "core/calendar/CycleInsight.h"
#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"
#include "gui/ui/Gradient.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace velmora::gui {

class CycleAlertNotifier;
class CycleChartView;
class TemperatureWindow;

class CycleInsightPanel : public GradientBox {
    Q_OBJECT
public:
    CycleInsightPanel(AppState& state, MainFrame& frame, QWidget* parent = nullptr);

    // Reads the marks again with the cycle count of the statistics.
    void refresh(int cycles);
    void alarmCheck();
    const CycleInsight& insight() const { return insight_; }
    CycleAlertNotifier* alerts() const { return alerts_; }
    // The chart window, once cmdChart opened it.
    CycleChartView* chart() const;
    // The temperature chart window, once cmdTemperature opened it.
    TemperatureWindow* temperature() const;

public slots:
    void cmdChart_Click();
    void cmdTemperature_Click();
    void cmdReport_Click();
    void cmdExportIcs_Click();
    void cmdExportCsv_Click();
    void alertSettings_Changed();

private:
    // The chart window's lines on when each pain and symptom tends to come.
    void showSignPatterns();
    QString askSaveFile(const QString& title, const QString& name, const QString& filter);
    // Says where the file went, with a button that opens its folder.
    void savedTo(const QString& file);

    AppState& state_;
    MainFrame& frame_;
    int cycles_ = 12;
    CycleInsight insight_;
    QLabel *lblCycleToday_, *lblSpread_, *lblImplausible_;
    QPushButton *cmdChart_, *cmdTemperature_, *cmdReport_, *cmdExportIcs_, *cmdExportCsv_;
    QCheckBox *chkLateAlert_, *chkNearAlert_;
    QSpinBox *spnLateDays_, *spnNearDays_;
    QPointer<QWidget> chartWindow_;
    QPointer<CycleChartView> chart_;
    QPointer<TemperatureWindow> temperature_;
    QPointer<QLabel> lblSignPatterns_;
    CycleAlertNotifier* alerts_;
};

}  // namespace velmora::gui

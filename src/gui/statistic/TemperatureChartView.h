#pragma once
// picTemperatureChart: one cycle's temperature chart with its reading in words (the
// drawing the printed report uses). Left and right (or Page Up and Page Down) step to
// the previous and the next cycle; Home and End to the first and the current one.
#include <QWidget>
#include <vector>

#include "core/signs/CycleSigns.h"

namespace velmora::gui {

class TemperatureChartView : public QWidget {
    Q_OBJECT
public:
    explicit TemperatureChartView(QWidget* parent = nullptr);

    // The cycles oldest first; the one shown before stays, else the newest is shown.
    void setCycles(std::vector<CycleSigns> cycles);
    const std::vector<CycleSigns>& cycles() const { return cycles_; }
    int shown() const { return shown_; }
    const CycleSigns* shownCycle() const;

public slots:
    void showPrevious();
    void showNext();

signals:
    void shownChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(int index);
    std::vector<CycleSigns> cycles_;
    int shown_ = -1;
};

}  // namespace velmora::gui

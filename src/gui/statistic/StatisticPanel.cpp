/*
 * Shows the Statistic tab's cycle figures and the choice of how many cycles are counted.
 * fillCycleCounts fills that choice with 2 to 24 while its signals are blocked, and cycleCount
 * reads it back. showStats turns a CycleStats into text through DisplayStats and fills the value
 * labels. Choosing a count only asks the frame to repaint the shown month.
 */
#include "gui/statistic/StatisticPanel.h"

#include "gui/ui/AccessibleNames.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <algorithm>

#include "core/calendar/StatsDisplay.h"

namespace velmora::gui {

namespace {
// The value labels are bold and at least 28 pixels wide, and their translucent background lets the
// panel's gradient show through.
QLabel* Value(QWidget* parent, const char* name, const QString& tip) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setToolTip(tip);
    l->setMinimumWidth(28);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
// Formats in the user's locale in short form, from the date's year, month and day fields.
QString ShortDate(const Date& d) { return QLocale().toString(QDate(d.year, d.month, d.day), QLocale::ShortFormat); }
}  // namespace

StatisticPanel::StatisticPanel(AppState& state, MainFrame& frame, QWidget* parent)
    : GradientBox(QColor(255, 255, 255), QColor(200, 240, 234), QStringLiteral("h"), parent),
      state_(state),
      frame_(frame) {
    setObjectName(QStringLiteral("picStatistic"));
    lblPeriod_ = Value(this, "lblPeriod", QStringLiteral("Everage menstrual cycle"));
    lblMinPeriod_ = Value(this, "lblMinPeriod", QStringLiteral("Your shortest cycle"));
    lblDateMinPeriod_ = Value(this, "lblDateMinPeriod", QStringLiteral("Your shortest cycle"));
    lblMaxPeriod_ = Value(this, "lblMaxPeriod", QStringLiteral("Your longest cycle"));
    lblDateMaxPeriod_ = Value(this, "lblDateMaxPeriod", QStringLiteral("Your longest cycle"));
    lblDuration_ = Value(this, "lblDuration", QStringLiteral("Averege duration bleending"));
    lblLastDate_ = Value(this, "lblLastDate", QStringLiteral("Date last menstruation"));
    cboCikl_ = new QComboBox(this);
    cboCikl_->setObjectName(QStringLiteral("cboCikl"));
    NameComboBox(cboCikl_, QStringLiteral("Cycles counted"));

    auto* heading = new QLabel(QStringLiteral("Menstrual cycle:"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() + 1);
    heading->setFont(hf);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    grid->addWidget(heading, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Average Period:"), this), 1, 0);
    grid->addWidget(lblPeriod_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minimum Period:"), this), 2, 0);
    grid->addWidget(lblMinPeriod_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("from:"), this), 2, 2);
    grid->addWidget(lblDateMinPeriod_, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Maximum Period:"), this), 3, 0);
    grid->addWidget(lblMaxPeriod_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("from:"), this), 3, 2);
    grid->addWidget(lblDateMaxPeriod_, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("Date Last menstruation"), this), 4, 0);
    grid->addWidget(lblLastDate_, 4, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Average Duration of bleeding"), this), 5, 0);
    grid->addWidget(lblDuration_, 5, 1);
    auto* forRow = new QHBoxLayout;
    forRow->addWidget(new QLabel(QStringLiteral("for:"), this));
    forRow->addWidget(cboCikl_);
    forRow->addWidget(new QLabel(QStringLiteral("monthes"), this));
    forRow->addStretch(1);
    grid->addLayout(forRow, 6, 0, 1, 4);
    // Column 3 takes the spare width, so the date labels can grow.
    grid->setColumnStretch(3, 1);
    // An empty row past the last one takes the spare height, keeping the rows at the top.
    grid->setRowStretch(grid->rowCount(), 1);

    // activated fires only on a choice by the user, not on setCurrentIndex.
    connect(cboCikl_, &QComboBox::activated, this, &StatisticPanel::cboCikl_Click);
}

void StatisticPanel::fillCycleCounts(int count) {
    // Blocks the combo box's signals while it is cleared and refilled, so the changes reach no
    // connected slot.
    const QSignalBlocker b(cboCikl_);
    cboCikl_->clear();
    for (int n = 2; n <= 24; ++n) cboCikl_->addItem(QString::number(n));
    // A hand-edited count outside the list falls back to the default of 12.
    if (count < 2 || count > 24) count = 12;
    // The index is the count minus 2, so 12 gives index 10. A stored 30 falls back to 12 and also
    // gives index 10.
    cboCikl_->setCurrentIndex(count - 2);
}

int StatisticPanel::cycleCount() const {
    bool ok = false;
    const int n = cboCikl_->currentText().toInt(&ok);
    // Gives 12 when the text is not a number, for example before fillCycleCounts has filled the
    // box.
    return ok ? n : 12;
}

void StatisticPanel::showStats(const CycleStats& stats) {
    const StatsDisplay d = DisplayStats(stats);
    // Each label gets the text DisplayStats built for it.
    lblDuration_->setText(QString::fromStdString(d.duration));
    lblMaxPeriod_->setText(QString::fromStdString(d.maxPeriod));
    lblMinPeriod_->setText(QString::fromStdString(d.minPeriod));
    lblPeriod_->setText(QString::fromStdString(d.period));
    // The date labels are left empty when the stats carry no date for them.
    lblDateMaxPeriod_->setText(d.maxFrom ? ShortDate(*d.maxFrom) : QString());
    lblDateMinPeriod_->setText(d.minFrom ? ShortDate(*d.minFrom) : QString());
    lblLastDate_->setText(d.lastDate ? ShortDate(*d.lastDate) : QString());
}

// A new count only repaints; the statistics take it at their next computation.
void StatisticPanel::cboCikl_Click() { frame_.PaintMonth(state_.shownMonth, state_.shownYear); }

}  // namespace velmora::gui

/*
 * Builds the cycle part of the Statistic tab and runs what its buttons and alert switches reach.
 * refresh() reloads the CycleInsight for a cycle count and passes it to the labels and to the
 * chart and temperature windows while they are open. alarmCheck() hands the last count to the
 * notifier. Both windows are built on first click and destroyed on close, and they are tracked by
 * QPointer so later calls see null. The three file buttons share askSaveFile and savedTo, and they
 * report any read or write failure through the frame.
 */
#include "gui/statistic/CycleInsightPanel.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "core/calendar/CycleAlerts.h"
#include "core/calendar/MonthSummary.h"
#include "core/export/CalendarIcs.h"
#include "core/export/CycleCsv.h"
#include "core/signs/CycleReadings.h"
#include "core/signs/SignsReading.h"
#include "core/signs/SymptomPhases.h"
#include "gui/settings/PublishLibrary.h"
#include "gui/statistic/CycleAlertNotifier.h"
#include "gui/statistic/CycleChartView.h"
#include "gui/statistic/TemperatureWindow.h"
#include "gui/ui/ChoiceBox.h"
#include "gui/ui/FileDialog.h"
#include "gui/ui/MessageBox.h"
#include "report/DoctorReport.h"
#include "report/ReportText.h"

namespace velmora::gui {

namespace {
QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
}
// A loaded value outside 1..14 is clamped by setValue, so a stored 20 shows as 14.
QSpinBox* Days(QWidget* parent, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(1, 14);
    return s;
}
}  // namespace

CycleInsightPanel::CycleInsightPanel(AppState& state, MainFrame& frame, QWidget* parent)
    : GradientBox(QColor(255, 255, 255), QColor(236, 226, 250), QStringLiteral("h"), parent),
      state_(state),
      frame_(frame),
      alerts_(new CycleAlertNotifier(state, frame, this)) {
    setObjectName(QStringLiteral("picCycleInsight"));
    lblCycleToday_ = new QLabel(this);
    lblCycleToday_->setObjectName(QStringLiteral("lblCycleToday"));
    QFont bold = lblCycleToday_->font();
    bold.setBold(true);
    lblCycleToday_->setFont(bold);
    lblSpread_ = new QLabel(this);
    lblSpread_->setObjectName(QStringLiteral("lblSpread"));
    lblSpread_->setToolTip(QStringLiteral("How much your cycle length varies (one standard deviation)"));
    lblSpread_->setFont(bold);
    // Room for a text as wide as ±99.9 days plus 4 pixels, so a change of value does not shift the
    // row.
    lblSpread_->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("\u00b199.9 days")) + 4);
    lblSpread_->setAccessibleName(QStringLiteral("Spread of cycle length"));
    lblImplausible_ = new QLabel(this);
    lblImplausible_->setObjectName(QStringLiteral("lblImplausible"));
    lblImplausible_->setWordWrap(true);
    lblImplausible_->setStyleSheet(QStringLiteral("color: rgb(150, 40, 0);"));
    // Stays hidden until refresh finds an implausible-cycle text.
    lblImplausible_->hide();

    cmdChart_ = Button(this, "cmdChart", QStringLiteral("C&hart\u2026"), QStringLiteral("Your cycles as a chart"));
    cmdTemperature_ = Button(this, "cmdTemperature", QStringLiteral("C&urve\u2026"),
                             QStringLiteral("Your temperature curve and mucus, cycle by cycle, with their reading"));
    cmdReport_ = Button(this, "cmdReport", QStringLiteral("&Report\u2026"),
                        QStringLiteral("Save a summary for your doctor as PDF"));
    cmdExportIcs_ = Button(this, "cmdExportIcs", QStringLiteral("i&Calendar\u2026"),
                           QStringLiteral("Save events, menstruations and the forecast for other calendars"));
    cmdExportCsv_ = Button(this, "cmdExportCsv", QStringLiteral("C&SV\u2026"),
                           QStringLiteral("Save the marked days and the cycles as a table"));

    chkLateAlert_ = new QCheckBox(QStringLiteral("Tell me when my period is late by"), this);
    chkLateAlert_->setObjectName(QStringLiteral("chkLateAlert"));
    spnLateDays_ = Days(this, "spnLateDays");
    spnLateDays_->setAccessibleName(QStringLiteral("Days late before I am told"));
    chkNearAlert_ = new QCheckBox(QStringLiteral("Tell me before my period, days:"), this);
    chkNearAlert_->setObjectName(QStringLiteral("chkNearAlert"));
    spnNearDays_ = Days(this, "spnNearDays");
    spnNearDays_->setAccessibleName(QStringLiteral("Days before my period that I am told"));

    // Rows of their own, each as wide as its texts: the tab is narrow, and a late period
    // makes the cycle line long, so it wraps within room kept for two lines rather than
    // widen the tab (which would squeeze, and clip, every other line).
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(12, 6, 12, 6);
    rows->setSpacing(3);
    lblCycleToday_->setWordWrap(true);
    lblCycleToday_->setMinimumHeight(2 * QFontMetrics(bold).lineSpacing());
    lblCycleToday_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows->addWidget(lblCycleToday_);
    auto* spreadRow = new QHBoxLayout;
    spreadRow->setSpacing(6);
    auto* spreadLabel = new QLabel(QStringLiteral("Spread of cycle length:"), this);
    spreadLabel->setBuddy(lblSpread_);
    spreadRow->addWidget(spreadLabel);
    spreadRow->addWidget(lblSpread_);
    spreadRow->addStretch(1);
    rows->addLayout(spreadRow);
    rows->addWidget(lblImplausible_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton* b : {cmdChart_, cmdTemperature_, cmdReport_, cmdExportIcs_, cmdExportCsv_}) buttons->addWidget(b);
    rows->addLayout(buttons);
    auto* late = new QHBoxLayout;
    late->setSpacing(6);
    late->addWidget(chkLateAlert_);
    late->addWidget(spnLateDays_);
    late->addWidget(new QLabel(QStringLiteral("days"), this));
    late->addStretch(1);
    rows->addLayout(late);
    auto* near = new QHBoxLayout;
    near->setSpacing(6);
    near->addWidget(chkNearAlert_);
    near->addWidget(spnNearDays_);
    near->addStretch(1);
    rows->addLayout(near);

    // The switches start from the settings file. The change signals are connected only afterwards,
    // so these setValue calls do not write the file back.
    const AlertSettings a = AlertSettings::Load(state_.settingsFile());
    chkLateAlert_->setChecked(a.late);
    spnLateDays_->setValue(a.lateDays);
    chkNearAlert_->setChecked(a.near);
    spnNearDays_->setValue(a.nearDays);

    connect(cmdChart_, &QPushButton::clicked, this, &CycleInsightPanel::cmdChart_Click);
    connect(cmdTemperature_, &QPushButton::clicked, this, &CycleInsightPanel::cmdTemperature_Click);
    connect(cmdReport_, &QPushButton::clicked, this, &CycleInsightPanel::cmdReport_Click);
    connect(cmdExportIcs_, &QPushButton::clicked, this, &CycleInsightPanel::cmdExportIcs_Click);
    connect(cmdExportCsv_, &QPushButton::clicked, this, &CycleInsightPanel::cmdExportCsv_Click);
    // clicked, not toggled, so only a click by the user saves.
    connect(chkLateAlert_, &QCheckBox::clicked, this, &CycleInsightPanel::alertSettings_Changed);
    connect(chkNearAlert_, &QCheckBox::clicked, this, &CycleInsightPanel::alertSettings_Changed);
    // Every step of a spin box saves all the alert settings again.
    connect(spnLateDays_, &QSpinBox::valueChanged, this, &CycleInsightPanel::alertSettings_Changed);
    connect(spnNearDays_, &QSpinBox::valueChanged, this, &CycleInsightPanel::alertSettings_Changed);
}

void CycleInsightPanel::refresh(int cycles) {
    // The count is kept even when loading fails, so alarmCheck uses the newest one.
    cycles_ = cycles;
    // A mark file that cannot be read keeps what was shown; the statistics report it.
    if (!LoadCycleInsight(state_.storage, cycles, state_.pauses, state_.today(), insight_)) return;
    // Signs that cannot be read leave the calendar's forecast.
    SignsForecast signs;
    ApplySignsForecast(state_.storage, insight_, signs);
    lblCycleToday_->setText(report::TodayCycleLine(insight_));
    lblSpread_->setText(report::SpreadText(insight_.history));
    const QString implausible = report::ImplausibleCycleText(insight_.history);
    lblImplausible_->setText(implausible);
    // The warning line takes room only when there is a text to show.
    lblImplausible_->setVisible(!implausible.isEmpty());
    // chart_ and temperature_ are null until their windows open, and null again after closing,
    // because WA_DeleteOnClose destroys them.
    if (chart_) chart_->setHistory(insight_.history);
    if (temperature_) {
        std::vector<CycleSigns> cycles;
        // If the read fails, the temperature window keeps the cycles it already has.
        if (LoadTemperatureCycles(state_.storage, insight_, cycles)) temperature_->view()->setCycles(std::move(cycles));
    }
    // The label lives in the chart window, so the patterns are recomputed only while that window
    // exists.
    if (lblSignPatterns_) showSignPatterns();
}

void CycleInsightPanel::showSignPatterns() {
    // Shown once three counted cycles hold signs: fewer show no tendency.
    std::vector<SignCycle> cycles;
    SymptomNames names;
    std::vector<SignPattern> patterns;
    // A read failure leaves patterns empty, which hides the label instead of showing an error.
    if (LoadSignCycles(state_.storage, insight_.history.cycles, cycles, names)) patterns = SignPatterns(cycles, names);
    QStringList lines;
    for (const SignPattern& p : patterns) lines << QString::fromStdString(PatternText(p));
    lblSignPatterns_->setVisible(!lines.isEmpty());
    lblSignPatterns_->setText(
        lines.isEmpty()
            ? QString()
            : QStringLiteral("When pains and symptoms come (cycle days, %1 cycles with signs):\n").arg(cycles.size()) +
                  lines.join(QStringLiteral("\n")));
}

// Uses the count from the last refresh, or 12 before any refresh.
void CycleInsightPanel::alarmCheck() { alerts_->check(cycles_); }

CycleChartView* CycleInsightPanel::chart() const { return chart_.data(); }

TemperatureWindow* CycleInsightPanel::temperature() const { return temperature_.data(); }

void CycleInsightPanel::cmdTemperature_Click() {
    std::vector<CycleSigns> cycles;
    std::string error;
    // Loads first, so a read failure shows a warning and the window is neither opened nor changed.
    if (!LoadTemperatureCycles(state_.storage, insight_, cycles, &error)) {
        MessageBox::show(
            frame_.window(),
            QStringLiteral("The temperature chart cannot be shown: %1.").arg(QString::fromStdString(error)),
            QStringLiteral("Temperature chart"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    if (!temperature_) {
        // A separate window over the main window. When it closes, WA_DeleteOnClose destroys it,
        // QPointer reads null, and the next click builds a new one.
        temperature_ = new TemperatureWindow(frame_.window());
        temperature_->setAttribute(Qt::WA_DeleteOnClose);
    }
    temperature_->view()->setCycles(std::move(cycles));
    // show, raise and activateWindow also bring an already open window to the front.
    temperature_->show();
    temperature_->raise();
    temperature_->activateWindow();
}

void CycleInsightPanel::alertSettings_Changed() {
    // Loads the file first, so any other fields it holds are written back as they were, and only
    // the four switches change.
    AlertSettings a = AlertSettings::Load(state_.settingsFile());
    a.late = chkLateAlert_->isChecked();
    a.lateDays = spnLateDays_->value();
    a.near = chkNearAlert_->isChecked();
    a.nearDays = spnNearDays_->value();
    if (!a.Save(state_.settingsFile()))
        frame_.reportWriteFailure(QString::fromStdString(state_.settingsFile().string()));
}

void CycleInsightPanel::cmdChart_Click() {
    // Built once. While it is open, later clicks only refill and raise it.
    if (!chartWindow_) {
        auto* w = new QWidget(frame_.window(), Qt::Window);
        w->setObjectName(QStringLiteral("frmCycleChart"));
        w->setWindowTitle(QStringLiteral("Cycle chart"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        auto* heading = new QLabel(QStringLiteral("Your counted cycles: length, bleeding days, average and spread"), w);
        chart_ = new CycleChartView(w);
        lblSignPatterns_ = new QLabel(w);
        lblSignPatterns_->setObjectName(QStringLiteral("lblSignPatterns"));
        lblSignPatterns_->setWordWrap(true);
        // Selectable by keyboard and mouse, so the pattern lines can be copied.
        lblSignPatterns_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        auto* layout = new QVBoxLayout(w);
        layout->addWidget(heading);
        layout->addWidget(chart_, 1);
        layout->addWidget(lblSignPatterns_);
        w->resize(640, 380);
        // Over the main window, where the user is looking; Escape closes it as it does a dialog.
        const QRect main = frame_.window()->frameGeometry();
        // Centres the window on the main one. A main centre at (700,400) with a size of 640x380
        // puts the top left at (380,210).
        w->move(main.center() - QPoint(w->width() / 2, w->height() / 2));
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
        connect(escape, &QShortcut::activated, w, &QWidget::close);
        chartWindow_ = w;
    }
    // Fills a new chart from the current insight. On later clicks this repeats what refresh
    // already did.
    chart_->setHistory(insight_.history);
    showSignPatterns();
    chartWindow_->show();
    chartWindow_->raise();
    chartWindow_->activateWindow();
}

// Callers treat an empty result as nothing to save and return.
QString CycleInsightPanel::askSaveFile(const QString& title, const QString& name, const QString& filter) {
    FileRequest r;
    r.save = true;
    r.title = title;
    // The user's documents, never the private data folder.
    r.initialDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (r.initialDir.isEmpty()) r.initialDir = QDir::homePath();
    r.defaultName = name;
    r.filter = filter;
    // check() returns while the flag is set, so no alert opens during the modal dialog. The old
    // value is restored, not cleared, so a pause set elsewhere stays in force.
    const bool paused = state_.alarmCheckPaused;
    state_.alarmCheckPaused = true;
    QString file = FileDialog::ask(frame_.window(), r);
    state_.alarmCheckPaused = paused;
    return file;
}

void CycleInsightPanel::savedTo(const QString& file) {
    const auto answer =
        AskChoice(frame_.window(), QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(file)),
                  QStringLiteral("Saved"), QMessageBox::Ok | QMessageBox::Open, QMessageBox::Information,
                  QMessageBox::Ok, {{QMessageBox::Open, QStringLiteral("&Open Folder")}});
    // Opens the folder that holds the file, not the file itself.
    if (answer == QMessageBox::Open) QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

void CycleInsightPanel::cmdReport_Click() {
    const QString file = askSaveFile(QStringLiteral("Save report"), QStringLiteral("cycle-report.pdf"),
                                     QStringLiteral("PDF documents (*.pdf)"));
    if (file.isEmpty()) return;
    report::ReportInput input;
    // The report works from a copy of the insight taken now.
    input.insight = insight_;
    // The month grids forecast from a confirmed temperature shift, as the calendar does.
    MonthForecastAdjust adjust;
    // adjust stays empty when there is no learned forecast.
    if (state_.learnedForecast)
        adjust = [&](MonthMarks& marks, const CycleStats& stats, int month, int year) {
            ApplyLearnedForecast(marks, *state_.learnedForecast, stats, month, year, insight_.today);
        };
    // Six month grids go into the report. The report is written only if all three of its inputs
    // can be read, and each failure is reported against the chosen file.
    if (!LoadMonthSummaries(state_.storage, insight_, 6, input.months, adjust)) {
        frame_.reportWriteFailure(file, QStringLiteral("cannot read ") +
                                            QString::fromStdString(state_.storage.file("diaryr.db").string()));
        return;
    }
    std::string why;
    if (!LoadSignCycles(state_.storage, insight_.history.cycles, input.signCycles, input.symptomNames, &why)) {
        frame_.reportWriteFailure(file, QStringLiteral("cannot read ") + QString::fromStdString(why));
        return;
    }
    std::string error;
    if (!LoadTemperatureCycles(state_.storage, insight_, input.temperature, &error)) {
        frame_.reportWriteFailure(file, QString::fromStdString(error));
        return;
    }
    // An empty error text means the PDF was written.
    const report::ReportResult r = report::WriteDoctorReport(file.toStdString(), input);
    if (!r.error.empty())
        frame_.reportWriteFailure(file, QString::fromStdString(r.error));
    else
        savedTo(file);
}

void CycleInsightPanel::cmdExportIcs_Click() {
    const QString file = askSaveFile(QStringLiteral("Save iCalendar"), QStringLiteral("velmora.ics"),
                                     QStringLiteral("iCalendar files (*.ics)"));
    if (file.isEmpty()) return;
    // The iCalendar text is written by the publishing library, loaded now (not at start).
    QString why;
    // A null module means loading failed, and then why becomes the failure text.
    const caldav::PublishModule* module = LoadPublishModule(why);
    const std::string failure = module ? ExportIcs(module->calendarIcs, state_.storage, state_.dataKey, insight_,
                                                   LocalToUtc(state_.clock()), file.toStdString())
                                       : why.toStdString();
    if (!failure.empty())
        frame_.reportWriteFailure(file, QString::fromStdString(failure));
    else
        savedTo(file);
}

void CycleInsightPanel::cmdExportCsv_Click() {
    const QString file = askSaveFile(QStringLiteral("Save CSV"), QStringLiteral("velmora-cycles.csv"),
                                     QStringLiteral("CSV files (*.csv)"));
    if (file.isEmpty()) return;
    // Exports the marks together with the counted cycles of the current insight. An empty result
    // means success.
    const std::string failure = ExportCsv(state_.storage, insight_.history.cycles, file.toStdString());
    if (!failure.empty())
        frame_.reportWriteFailure(file, QString::fromStdString(failure));
    else
        savedTo(file);
}

}  // namespace velmora::gui

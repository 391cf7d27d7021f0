#include "gui/shell/PlaceholderPanel.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "gui/ui/Gradient.h"

namespace velmora::gui {

PlaceholderPanel::PlaceholderPanel(AppState& state, MainFrame& frame, QString caption, const QString& frameName,
                                   QString datedTitle, QWidget* parent)
    : Panel(state, frame, parent), caption_(std::move(caption)), datedTitle_(std::move(datedTitle)) {
    // The object name is "tab" plus the caption, so "Image" gives "tabImage".
    setObjectName(QStringLiteral("tab") + caption_);
    box_ = new QGroupBox(this);
    box_->setObjectName(frameName);
    auto* inner = new QVBoxLayout(box_);
    QWidget* content;
    if (caption_ == QLatin1String("Image")) {
        content = new GradientBox(QColor(250, 250, 150), QColor(255, 255, 240), QStringLiteral("v"), box_);
    } else {
        auto* l = new QLabel(box_);
        l->setAlignment(Qt::AlignCenter);
        content = l;
    }
    inner->addWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
}

void PlaceholderPanel::selectedDayPainted(bool) {
    // An empty datedTitle leaves the title unchanged. The activeTab flag is ignored, so hidden
    // tabs are retitled too.
    if (datedTitle_.isEmpty()) return;
    const Date& d = state_.selectedDate;
    box_->setTitle(datedTitle_ + QLocale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat));
}

}  // namespace velmora::gui

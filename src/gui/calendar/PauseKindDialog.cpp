/*
 * Asks which kind of pause starts on the given day. The combo lists the titles of the four kinds
 * in kKinds order, and kind() maps the current row back through the same array.
 */
#include "gui/calendar/PauseKindDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora::gui {

namespace {
// Combo row i holds kKinds[i], so this order must match the order of the rows.
constexpr PauseKind kKinds[] = {PauseKind::Pregnancy, PauseKind::Breastfeeding, PauseKind::Contraception,
                                PauseKind::Other};
}

PauseKindDialog::PauseKindDialog(const QString& day, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPauseKind"));
    setWindowTitle(QStringLiteral("Start pause"));
    auto* text = new QLabel(QStringLiteral("A pause from %1 on: its cycles are left out of the statistics "
                                           "and no forecast is shown while it lasts.")
                                .arg(day),
                            this);
    text->setWordWrap(true);
    cboPauseKind_ = new QComboBox(this);
    cboPauseKind_->setObjectName(QStringLiteral("cboPauseKind"));
    for (PauseKind k : kKinds) {
        const std::string_view t = PauseKindTitle(k);
        // Each title is converted as Latin-1, using its explicit length.
        cboPauseKind_->addItem(QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(new QLabel(QStringLiteral("Kind of pause:"), this));
    layout->addWidget(cboPauseKind_);
    layout->addWidget(buttons);
    setMinimumWidth(340);
}

PauseKind PauseKindDialog::kind() const {
    const int i = cboPauseKind_->currentIndex();
    // No current row (-1) or an index past the four entries gives Other.
    return i >= 0 && i < 4 ? kKinds[i] : PauseKind::Other;
}

}  // namespace velmora::gui

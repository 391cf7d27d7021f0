/*
 * Builds the fixed-size window that asks whether to save one record or all of them. Its buttons
 * end it with result 1 or 2, and Cancel ends it with 0.
 */
#include "gui/search/SaveChoiceDialog.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::gui {

SaveChoiceDialog::SaveChoiceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("Save As Text file"));
    cmdOne_ = new QPushButton(QStringLiteral("Save &only one record"), this);
    cmdOne_->setObjectName(QStringLiteral("cmdOne"));
    cmdAll_ = new QPushButton(QStringLiteral("Save &all record"), this);
    cmdAll_->setObjectName(QStringLiteral("cmdAll"));
    CancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton_->setObjectName(QStringLiteral("CancelButton"));
    // Enter chooses the single record.
    cmdOne_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);
    for (QPushButton* b : {cmdOne_, cmdAll_, CancelButton_}) {
        b->setMinimumWidth(200);
        layout->addWidget(b);
    }
    // The window takes the size its three stacked buttons need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Escape and the close box reject, which gives 0 as Cancel does.
    connect(CancelButton_, &QPushButton::clicked, this, [this] { done(0); });
    // done() ends the modal run with this number as the dialog's result, which AskSaveTarget reads
    // as the choice.
    connect(cmdOne_, &QPushButton::clicked, this, [this] { done(1); });
    connect(cmdAll_, &QPushButton::clicked, this, [this] { done(2); });
}

}  // namespace velmora::gui

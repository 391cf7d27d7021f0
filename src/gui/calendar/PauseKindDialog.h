#pragma once
// Asks what kind of pause begins on a day.
#include <QDialog>

#include "core/calendar/Pauses.h"

class QComboBox;

namespace velmora::gui {

class PauseKindDialog : public QDialog {
    Q_OBJECT
public:
    PauseKindDialog(const QString& day, QWidget* parent = nullptr);
    PauseKind kind() const;

private:
    QComboBox* cboPauseKind_;
};

}  // namespace velmora::gui

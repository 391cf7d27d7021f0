#pragma once
// picToday: the clock strip under the calendar.
#include <QWidget>

#include "core/keys/KeyStore.h"

namespace velmora::gui {

class ClockStrip : public QWidget {
    Q_OBJECT
public:
    ClockStrip(const Clock& clock, QWidget* parent = nullptr);
    // "Now: " and the time and date, e.g. "Now: 14:05  07-Mar-2024".
    QString text() const;

public slots:
    void Timer1_Timer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Clock& clock_;
    QString text_;
};

}  // namespace velmora::gui

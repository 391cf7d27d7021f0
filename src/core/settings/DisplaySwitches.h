#pragma once
// The four display switches of Calendar.ini: what the month grid paints.
namespace velmora {

struct DisplaySwitches {
    bool life = true;       // intercourse
    bool menses = true;     // menstruation marks
    bool prognos = true;    // menstruation forecast
    bool ovulation = true;  // fertile and ovulation days
};

}  // namespace velmora

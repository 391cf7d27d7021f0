#pragma once
// cmdExport ("&Import 1.x file") of the settings panel: merges the diary.dat and
// events.dat of an old installation into the record files, then refreshes the window.
#include <QObject>
#include <cstdint>

#include "gui/frame/AppState.h"
#include "gui/frame/MainFrame.h"

namespace velmora::gui {

class ImportOldData : public QObject {
    Q_OBJECT
public:
    ImportOldData(AppState& state, MainFrame& frame, QObject* parent = nullptr);

    // Old files together at least this large are imported under a progress window.
    static constexpr std::uintmax_t kLargeImport = 256 * 1024;

public slots:
    void cmdExport_Click();

private:
    void refresh();

    AppState& state_;
    MainFrame& frame_;
};

}  // namespace velmora::gui

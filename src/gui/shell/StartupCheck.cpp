#include "gui/shell/StartupCheck.h"

#include "core/check/IntegrityCheck.h"
#include "core/storage/WriteAccess.h"
#include "gui/ui/MessageBox.h"

namespace velmora::gui {

QString TitleForFolder(Storage& storage) {
    return WhyNotWritable(storage).empty() ? QStringLiteral("Velmora") : QStringLiteral("Velmora (read-only)");
}

bool ReportDamageAtStart(QWidget* parent, Storage& storage, const std::string& password) {
    IntegrityOptions options;
    options.quick = true;
    options.password = password;
    const IntegrityReport report = CheckDataFolder(storage, options);
    if (const std::string undone = RecoveryMessage(report); !undone.empty())
        MessageBox::show(parent, QString::fromStdString(undone), QStringLiteral("Unfinished change undone"),
                         QMessageBox::Ok, QMessageBox::Information);
    if (report.ok()) return true;
    MessageBox::show(parent, QString::fromLocal8Bit(DamageMessage(report).c_str()),
                     QStringLiteral("Damaged data files"), QMessageBox::Ok, QMessageBox::Warning);
    return false;
}

}  // namespace velmora::gui

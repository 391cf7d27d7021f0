#include "gui/ui/Resources.h"

#include <QFileInfo>

// The pictures are compiled into this static library; the registration has to be
// pulled in explicitly or the linker drops it.
static void InitResources() { Q_INIT_RESOURCE(velmora); }

namespace velmora::gui {

void EnsureResources() {
    static const bool once = (InitResources(), true);
    (void)once;
}

QString ResourcePath(const std::filesystem::path& dataDir, const QString& name) {
    EnsureResources();
    QString local = QString::fromStdString((dataDir / name.toStdString()).string());
    if (!dataDir.empty() && QFileInfo(local).isFile()) return local;
    return QStringLiteral(":/velmora/") + name;
}

QImage LoadResourceImage(const std::filesystem::path& dataDir, const QString& name, qreal density) {
    if (density >= 2.0) {
        const QString path = ResourcePath(dataDir, name);
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        QImage dense(path.left(dot) + QStringLiteral("@2x") + path.mid(dot));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    QImage image(ResourcePath(dataDir, name));
    // A damaged file in the data folder must not blank the picture out.
    if (image.isNull()) image = QImage(QStringLiteral(":/velmora/") + name);
    return image;
}

QIcon ProgramIcon(const std::filesystem::path& dataDir) {
    // Adding a file decodes it: the program, its window and the reminder share one icon.
    static std::filesystem::path madeFor;
    static QIcon made;
    if (!made.isNull() && madeFor == dataDir) return made;
    const QString path = ResourcePath(dataDir, QStringLiteral("velmora.png"));
    QIcon icon(path);
    if (path.startsWith(QLatin1Char(':'))) icon.addFile(QStringLiteral(":/velmora/velmora-256.png"));
    madeFor = dataDir;
    made = icon;
    return icon;
}

}  // namespace velmora::gui

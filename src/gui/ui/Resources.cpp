#include "gui/ui/Resources.h"

#include <QFileInfo>
#include <QPixmap>

#include "gui/ui/PreparedPicture.h"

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
    const QString path = ResourcePath(dataDir, name);
    QImage image;
    if (!path.startsWith(QLatin1Char(':'))) image = QImage(path);
    // A damaged file in the data folder must not blank the picture out. The built-in
    // copy is taken as prepared pixels when there are any: no decoding at the start.
    if (image.isNull()) image = PreparedPicture(name);
    if (image.isNull()) image = QImage(QStringLiteral(":/velmora/") + name);
    return image;
}

QIcon ProgramIcon(const std::filesystem::path& dataDir) {
    // Adding a file decodes it: the program, its window and the reminder share one icon.
    static std::filesystem::path madeFor;
    static QIcon made;
    if (!made.isNull() && madeFor == dataDir) return made;
    const QString path = ResourcePath(dataDir, QStringLiteral("velmora.png"));
    QIcon icon;
    if (!path.startsWith(QLatin1Char(':'))) {
        icon.addFile(path);
    } else {
        // The prepared pixels: QIcon::addFile would ask every image plugin about the file.
        for (const QString& name : {QStringLiteral("velmora.png"), QStringLiteral("velmora-256.png")}) {
            const QImage picture = PreparedPicture(name);
            if (!picture.isNull())
                icon.addPixmap(QPixmap::fromImage(picture));
            else
                icon.addFile(QStringLiteral(":/velmora/") + name);
        }
    }
    madeFor = dataDir;
    made = icon;
    return icon;
}

}  // namespace velmora::gui

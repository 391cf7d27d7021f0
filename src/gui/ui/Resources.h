#pragma once
// Pictures and sounds the program ships: a file of that name in the data folder wins,
// otherwise the copy built into the program.
#include <QIcon>
#include <QImage>
#include <QString>
#include <filesystem>

namespace velmora::gui {

// Registers the built-in copies (done by the functions below as well).
void EnsureResources();

QString ResourcePath(const std::filesystem::path& dataDir, const QString& name);
// The picture, or a null image when neither copy can be read. On a screen of density 2
// or more, "name@2x" (twice the pixels each way) is taken from the same place when it is
// there, so that the picture stays sharp; a picture of the data folder never takes the
// built-in one's.
QImage LoadResourceImage(const std::filesystem::path& dataDir, const QString& name, qreal density = 1.0);
// The program's icon for its windows: velmora.png of the data folder, else the built-in
// pictures in every size they come in (sharp on high-density screens too).
QIcon ProgramIcon(const std::filesystem::path& dataDir);

}  // namespace velmora::gui

#pragma once

#include "settings/inifile.h"
#include "settings/settings.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace tabulon {

// The card-layout program for a base folder (ending with a separator, or
// empty for the current folder): base + "cartomat" or "cartomat.exe", else
// base + "cartomat/" + either; empty when none is a file. The result keeps
// the base as written, so a base holding %NAME% references stays portable.
QString FindCartomat(const QString &base);

// The three resets of the paths window.
enum class PathReset {
    ProgramFolder,             // every path under the program folder
    ProgramFolderWithoutDrive, // the same, rooted on the current drive
    ResultFolder,              // every path but the result file under its folder
};
// The folder a reset puts the paths under.
QString PathResetBase(PathReset which, const QString &programFolder, const Settings &settings);
// The caption of a reset button: "Reset all paths to <" + base + ">". Each
// button says what it does apart from the others: the third keeps the
// result file, and the second says so when there is no drive letter to
// leave out (then it does what the first does).
QString PathResetCaption(PathReset which, const QString &programFolder, const Settings &settings);
void ResetPaths(Settings &settings, PathReset which, const QString &programFolder);
// The folder without a leading drive letter and colon; a path without one
// is left as it is.
QString WithoutDrive(const QString &folder);
// The folder part of a path, with its separator; empty when it has none.
QString FolderPart(const QString &path);

// Section "paths": where the paths window was last.
struct PathsWindowPosition
{
    std::optional<int> paths_left;
    std::optional<int> paths_top;
};
PathsWindowPosition ReadPathsWindowPosition(const IniFile &ini);
void WritePathsWindowPosition(IniFile &ini, const PathsWindowPosition &position);
// The paths window's place on the screen from the settings file (centred
// when absent or off-screen).
QPoint LoadPathsWindowPos(const QString &fileName, const QSize &screenSize,
                          const QSize &windowSize);
// Stores the position in the settings file, leaving the rest of it alone.
bool SavePathsWindowPos(const QString &fileName, const QPoint &position, QString *error = nullptr);

} // namespace tabulon

/*
 * Works out the folder that each paths-window reset puts the data paths under, refills those paths
 * from Settings::defaults for that folder, and finds the card-layout program there. PathResetBase
 * picks the folder, and both PathResetCaption and ResetPaths go through it, so a button's caption
 * names the folder its reset will use. The window's position lives in section "paths" of the
 * settings file; saving reads the file again first, so other sections are written back unchanged.
 */
#include "settings/datapaths.h"

#include "common/paths.h"
#include "common/textutil.h"
#include "settings/settingsfile.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tabulon {

QString FindCartomat(const QString &base)
{
    // The existence test uses the expanded base, but the returned path is built from the base as
    // written with a '/' added when it lacks a separator. An empty base tests and returns the bare
    // candidate names, relative to the current folder.
    const QString expanded = base.isEmpty() ? QString() : ExpandFolder(base);
    const QString folder =
        base.isEmpty() || base.endsWith(u'/') || base.endsWith(u'\\') ? base : base + u'/';
    // Tried in this order and the first file found wins, so a program directly in the base beats
    // one in a "cartomat" subfolder.
    static const QStringList candidates = {u"cartomat"_s, u"cartomat.exe"_s, u"cartomat/cartomat"_s,
                                           u"cartomat/cartomat.exe"_s};
    for (const QString &candidate : candidates)
        if (QFileInfo(expanded + candidate).isFile())
            return folder + candidate;
    return QString();
}

QString WithoutDrive(const QString &folder)
{
    // Only one ASCII letter and a colon at the very start count: "C:/prog/" gives "/prog/", while
    // "/usr/prog/" is returned as it is.
    static const QRegularExpression drive(u"^[A-Za-z]:"_s);
    return drive.match(folder).hasMatch() ? folder.mid(2) : folder;
}

QString FolderPart(const QString &path)
{
    // Takes the later of the two separator kinds, so mixed paths work: "C:\a/b\r.txt" gives
    // "C:\a/b\"; "result.txt" gives empty.
    const qsizetype sep = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return sep < 0 ? QString() : path.left(sep + 1);
}

QString PathResetBase(PathReset which, const QString &programFolder, const Settings &settings)
{
    switch (which) {
    case PathReset::ProgramFolder:
        return programFolder;
    case PathReset::ProgramFolderWithoutDrive:
        return WithoutDrive(programFolder);
    case PathReset::ResultFolder:
        // Uses the result setting as stored, not resolved through dataPath, so a bare file name
        // gives an empty base.
        return FolderPart(settings.result);
    }
    // Reached only for a value outside the enum, which falls back to the program folder.
    return programFolder;
}

QString PathResetCaption(PathReset which, const QString &programFolder, const Settings &settings)
{
    const QString base = PathResetBase(which, programFolder, settings);
    switch (which) {
    case PathReset::ProgramFolder:
        break;
    case PathReset::ProgramFolderWithoutDrive:
        // Equal only when WithoutDrive found no drive letter to remove, so this reset would do the
        // same as the first.
        if (base == programFolder)
            return u"Reset all paths to <"_s + base + u"> (no drive letter to leave out)"_s;
        break;
    case PathReset::ResultFolder:
        return u"Reset all paths but the result file to <"_s + base + u'>';
    }
    return u"Reset all paths to <"_s + base + u'>';
}

void ResetPaths(Settings &settings, PathReset which, const QString &programFolder)
{
    const QString base = PathResetBase(which, programFolder, settings);
    const Settings fresh = Settings::defaults(base);
    // The result file is kept for this reset because the base itself came from its folder.
    if (which != PathReset::ResultFolder)
        settings.result = fresh.result;
    settings.result2 = fresh.result2;
    settings.xmlpath = fresh.xmlpath;
    settings.userpath = fresh.userpath;
    settings.imagespath = fresh.imagespath;
    settings.geeklistspath = fresh.geeklistspath;
    settings.csvpath = fresh.csvpath;
    settings.change = fresh.change;
    settings.modify = fresh.modify;
    settings.cartomatscript = fresh.cartomatscript;
    settings.printtemplate = fresh.printtemplate;
    // Replaced even when no program is found, which leaves the path empty; settings not listed
    // here (user, geeklist and the rest) are left alone.
    settings.cartomatpath = FindCartomat(base);
}

PathsWindowPosition ReadPathsWindowPosition(const IniFile &ini)
{
    PathsWindowPosition position;
    // An absent key is read as empty text.
    position.paths_left = ParseInteger(ini.value(u"paths"_s, u"paths_left"_s, QString()).trimmed());
    position.paths_top = ParseInteger(ini.value(u"paths"_s, u"paths_top"_s, QString()).trimmed());
    return position;
}

void WritePathsWindowPosition(IniFile &ini, const PathsWindowPosition &position)
{
    // Only coordinates that are set are written, so an unset one leaves any value already in the
    // file.
    if (position.paths_left)
        ini.setValue(u"paths"_s, u"paths_left"_s, QString::number(*position.paths_left));
    if (position.paths_top)
        ini.setValue(u"paths"_s, u"paths_top"_s, QString::number(*position.paths_top));
}

QPoint LoadPathsWindowPos(const QString &fileName, const QSize &screenSize, const QSize &windowSize)
{
    IniFile ini;
    ini.load(fileName);
    const PathsWindowPosition stored = ReadPathsWindowPosition(ini);
    // Each axis is worked out on its own from the stored coordinate and the screen and window
    // extents.
    return {WindowCoordinate(stored.paths_left, screenSize.width(), windowSize.width()),
            WindowCoordinate(stored.paths_top, screenSize.height(), windowSize.height())};
}

bool SavePathsWindowPos(const QString &fileName, const QPoint &position, QString *error)
{
    IniFile ini;
    // A file that is there but cannot be read must not be replaced by one
    // that holds nothing but this section.
    if (!ini.load(fileName) && QFileInfo::exists(fileName)) {
        if (error)
            *error = u"Can't read "_s + fileName;
        return false;
    }
    // Both coordinates are always set here, so both keys are written.
    WritePathsWindowPosition(ini, {position.x(), position.y()});
    return ini.save(fileName, error);
}

} // namespace tabulon

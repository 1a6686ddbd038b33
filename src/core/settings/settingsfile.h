#pragma once

#include "session.h"
#include "settings/inifile.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tabulon {

class RunControl;

// The settings file of the program folder.
QString SettingsFileName(const QString &programFolder);

// Reads sections "main" and "setup" of the file into the session: every key
// starts from its default (never from the current value), then takes the
// file's value when it can be read. An empty card-program path is searched
// for in the program folder, and "Save as unicode" defaults to off when that
// path names an existing file. The history lists are read from their files.
// With a screen size the window position comes back placed on the screen
// (centred when absent or off-screen); without one it stays as stored.
void LoadSettings(Session &session, const QString &fileName, const QSize &screenSize = {},
                  const QSize &windowSize = {});
// Fills the settings from a document by the rules above (no history lists,
// no window placement).
Settings ReadSettings(const IniFile &ini, const QString &programFolder, const SiteConfig &site);

// Rewrites sections "main" and "setup" of the file in key order, keeping
// every other section and every key this program does not write, then the
// non-empty history lists.
bool SaveSettings(const Session &session, const QString &fileName, QString *error = nullptr);
void WriteSettings(const Settings &settings, IniFile &ini);

// Section "site": where the program finds the site.
SiteConfig ReadSiteConfig(const IniFile &ini);
SiteConfig LoadSiteConfig(const QString &fileName);
// The address of a game's page on the site, without the game's ID.
QString GamePageBase(const SiteConfig &site);

// A window coordinate: the stored one when it lies on the screen, else the
// centred one.
int WindowCoordinate(std::optional<int> stored, int screenSize, int windowSize);

// --- profiles ----------------------------------------------------------------
// The profile names of the program folder: every "*.ini" lower-cased, except
// the settings file, sorted.
QStringList ListProfiles(const QString &programFolder);
// The file of a profile entry. Entries are lower-cased, so on a file system
// that tells case apart the file is looked up ignoring case.
QString ProfileFile(const QString &programFolder, const QString &entry);
// The file name a typed profile name is saved under: made safe for a file
// name, its extension replaced by (or given) ".ini". Empty for an empty name.
QString ProfileFileName(const QString &typedName);
// Loads the profile into the session as the current settings and remembers
// it in last_profile. False (and nothing changed) when its file is gone.
bool LoadProfile(Session &session, const QString &entry, const QSize &screenSize = {},
                 const QSize &windowSize = {});
// Saves the current settings as a profile named by the typed name, replacing
// an existing profile of that name. The entry name saved, or empty when the
// name was empty or the file could not be written.
QString SaveProfile(const Session &session, const QString &typedName, QString *error = nullptr);
// "Save profile": asks for the name, saves, and adds a new name to the
// picker's entries (kept sorted) as the selected profile. The entry saved,
// or empty when nothing was saved.
QString actProfileSave(Session &session, RunControl &run, QStringList &profiles);
// The entry to select at start-up: the one named by last_profile, or empty.
QString ProfileToSelect(const QStringList &profiles, const QString &lastProfile);

// --- history lists -------------------------------------------------------------
enum class HistoryList { Users, Geeklists, Families, Scripts, Templates };
QString HistoryFileName(HistoryList list); // "history.txt" ...
QStringList &HistoryOf(Session &session, HistoryList list);
const QStringList &HistoryOf(const Session &session, HistoryList list);
// Reads the list from its file in the program folder, sorted. A missing file
// leaves the list as it is, except for scripts and templates, which are then
// filled from the program folder's "vivudiv*.txt" or "report*.txt".
void LoadHistory(Session &session, HistoryList list);
// Writes a non-empty list to its file (encoding by "Save as unicode"); an
// empty list leaves the file alone. False when the file could not be written.
bool SaveHistory(const Session &session, HistoryList list, QString *error = nullptr);
// Adds the entry in sorted place unless it is there already.
void AddHistoryEntry(QStringList &list, const QString &entry);
// Sorted ascending ignoring case; equal entries keep their order.
void SortHistory(QStringList &list);

} // namespace tabulon

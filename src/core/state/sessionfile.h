#pragma once

#include "state/session.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace tabulon {

class RunControl;

// Reads sections "main" and "setup" of the file into the session: every key
// starts from its default (never from the current value), then takes the
// file's value when it can be read. An empty card-program path is searched
// for in the program folder, and "Save as unicode" defaults to off when that
// path names an existing file. The history lists are read from their files.
// With a screen size the window position comes back placed on the screen
// (centred when absent or off-screen); without one it stays as stored.
void LoadSettings(Session &session, const QString &fileName, const QSize &screenSize = {},
                  const QSize &windowSize = {});
// Rewrites sections "main" and "setup" of the file in key order, keeping
// every other section and every key this program does not write, then the
// non-empty history lists.
bool SaveSettings(const Session &session, const QString &fileName, QString *error = nullptr);

// Stores what the list loaders leave for later runs, as the window does when
// it closes, without the rest of the settings (a run's own overrides stay
// its own): keys user, large_coll, geeklist and family of section "main",
// and the history lists of users, geeklists and families (sorted). False,
// with the reason, when a file could not be read or written.
bool SaveListSources(Session &session, QString *error = nullptr);

// --- profiles ------------------------------------------------------------------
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

} // namespace tabulon

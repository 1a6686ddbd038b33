#pragma once

#include "settings/inifile.h"
#include "settings/settings.h"

#include <QString>

#include <optional>

namespace tabulon {

// The settings file of the program folder.
QString SettingsFileName(const QString &programFolder);

// Fills the settings from sections "main" and "setup" of a document: every
// key starts from its default (never from a current value), then takes the
// document's value when it can be read. An empty card-program path is
// searched for in the program folder, and "Save as unicode" defaults to off
// when that path names an existing file.
Settings ReadSettings(const IniFile &ini, const QString &programFolder, const SiteConfig &site);

// Writes the settings into sections "main" and "setup" of the document in
// key order, keeping every key this program does not write.
void WriteSettings(const Settings &settings, IniFile &ini);

// Section "site": where the program finds the site.
SiteConfig ReadSiteConfig(const IniFile &ini);
SiteConfig LoadSiteConfig(const QString &fileName);
// The address of a game's page on the site, without the game's ID.
QString GamePageBase(const SiteConfig &site);

// A window coordinate: the stored one when it lies on the screen, else the
// centred one.
int WindowCoordinate(std::optional<int> stored, int screenSize, int windowSize);

} // namespace tabulon

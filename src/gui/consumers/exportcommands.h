#pragma once

namespace tabulon::gui {

class CommandHost;

// "Export list" with its menu of export templates and "Catalogue (web page)…",
// "Save as E&xcel", "E", "DEZU", and the "View" window for the ID list and
// the game list.
void InstallExportCommands(CommandHost &host);

} // namespace tabulon::gui

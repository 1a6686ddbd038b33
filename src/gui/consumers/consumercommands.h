#pragma once

namespace tabulon::gui {

class CommandHost;

// "Set &filter" and "A" (apply the filter to the game list).
void InstallFilterCommands(CommandHost &host);
// "Games": the games table in a grid.
void InstallGamesView(CommandHost &host);

} // namespace tabulon::gui

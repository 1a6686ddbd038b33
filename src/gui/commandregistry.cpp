// The commands that other parts add to the main window. Each part offers
// one function that adds its commands (CommandHost::addCommand and
// placeCommand) and connects them to the windows it opens; it is called
// here, once, when the window is created.

#include "analysis/datachartwindow.h"
#include "analysis/frmsort.h"
#include "analysis/frmtable.h"
#include "analysis/nodechartwindow.h"
#include "analysis/playcharts.h"
#include "analysis/pooledit.h"
#include "analysis/votechart.h"
#include "commandhost.h"
#include "consumers/consumercommands.h"
#include "consumers/exportcommands.h"
#include "consumers/pickerwindow.h"
#include "consumers/pricewindows.h"
#include "consumers/reportpreview.h"
#include "lists/pagecriteria.h"
#include "lists/scripteditor.h"
#include "lists/searchdialog.h"
#include "site/tokendialog.h"

namespace tabulon::gui {

void InstallPartCommands(CommandHost &host)
{
    // One line per part, in the order of the parts.
    InstallTokenCommands(host);
    InstallPageLoaderCommands(host);
    InstallScriptCommands(host);
    InstallOtherSourceCommands(host);
    InstallFilterCommands(host);
    InstallGamesView(host);
    InstallPrintCommands(host);
    InstallExportCommands(host);
    InstallPriceCommands(host);
    InstallPickerCommands(host);
    InstallSortCommands(host);
    InstallWhatToBuyCommands(host);
    InstallPlayCommands(host);
    InstallTableCommands(host);
    // The entries of the "Data charts" popup.
    InstallVoteChartCommands(host);
    InstallDataChartCommands(host);
    InstallNodeChartCommands(host);
}

} // namespace tabulon::gui

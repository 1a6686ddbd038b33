#pragma once

#include <QPrintPreviewDialog>

class QPrinter;

namespace tabulon {
class TDM;
}

namespace tabulon::gui {

// The print preview of a report prepared on TDM: the pages as they will
// print, with the dialog's own print button for a real printer or a file.
class TfrmReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    TfrmReportPreview(TDM &dm, QWidget *parent = nullptr);

    // Draws the report on the printer in the report's page set-up, the
    // report's margins in place of the printer's.
    static bool paintOn(TDM &dm, QPrinter &printer);
};

// "&Print list" (preview) and "P" (PDF beside the template).
void InstallPrintCommands(class CommandHost &host);

} // namespace tabulon::gui

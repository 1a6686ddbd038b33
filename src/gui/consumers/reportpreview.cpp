/*
 * Shows and prints the report prepared on TDM. The preview dialog asks for pages through its
 * paintRequested signal, and paintOn answers by laying the report out and drawing it in the
 * report's own page set-up. InstallPrintCommands adds two game-list commands that share one print
 * routine, differing only in the pdf flag, and give RunPrint a preview callback that opens the
 * dialog modally.
 */
#include "consumers/reportpreview.h"

#include "commandhost.h"
#include "consumers/reportprint.h"
#include "consumers/reportrender.h"
#include "consumers/tdm.h"

#include <QAction>
#include <QPainter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

TfrmReportPreview::TfrmReportPreview(TDM &dm, QWidget *parent) : QPrintPreviewDialog(parent)
{
    setObjectName(u"frmReportPreview"_s);
    setWindowTitle(u"Print preview"_s);
    resize(900, 1000);
    // dm is captured by reference, so the TDM must outlive the dialog: each repaint of the preview
    // reads it again.
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [&dm](QPrinter *printer) { paintOn(dm, *printer); });
}

bool TfrmReportPreview::paintOn(TDM &dm, QPrinter &printer)
{
    // Full page: coordinates start at the paper's corner, so the report's margins are not added to
    // the printer's.
    printer.setFullPage(true);
    printer.setPageLayout(ReportPageLayout(dm.Report.page));
    const ReportLayout layout = LayoutReport(dm);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const bool ok = PaintReport(dm, painter, printer, layout);
    painter.end();
    return ok;
}

void InstallPrintCommands(CommandHost &host)
{
    const auto print = [&host](bool pdf) {
        // A click while the host is busy does nothing, for either command.
        if (host.isBusy())
            return;
        PrintRequest request;
        request.pdf = pdf;
        request.preview = [&host](TDM &dm) {
            TfrmReportPreview preview(dm, host.dialogParent());
            preview.exec();
        };
        RunPrint(host.session(), host.dm(), host.runControl(), request);
        host.refreshControls(); // the template's history may have grown
    };
    QAction *actPrint = host.addCommand(u"actPrint"_s, u"&Print list"_s, u"Alt+P"_s,
                                        u"Print the game list through the print template"_s);
    host.placeCommand(actPrint, CommandPlace::GameList);
    QObject::connect(actPrint, &QAction::triggered, &host, [print] { print(false); });

    QAction *actPDF = host.addCommand(u"actPDF"_s, u"P"_s, QString(),
                                      u"Print the game list to a PDF beside the print template"_s);
    host.placeCommand(actPDF, CommandPlace::GameList);
    QObject::connect(actPDF, &QAction::triggered, &host, [print] { print(true); });
}

} // namespace tabulon::gui

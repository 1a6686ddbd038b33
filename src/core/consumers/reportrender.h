#pragma once

#include "consumers/report.h"

#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace tabulon {

class RunControl;
class TDM;

// Where each game's detail band goes: the layout pass of a print, made
// before anything is drawn so that every page knows the page count. Bands
// follow each other from the header down and are never split: a band that
// does not fit the rest of a page starts the next one.
struct ReportLayout
{
    QSizeF pageSize;        // millimetres, orientation applied
    double detailTop = 0;   // the first band's top on every page
    double footerTop = 0;   // the footer band's top
    double bandHeight = 0;  // the detail band's height as drawn
    QList<QList<int>> rows; // per page: the table rows (current order) on it

    int pageCount() const { return int(rows.size()); }
};

ReportLayout LayoutReport(const TDM &dm);

// The page layout of the report's page set-up, without device margins (the
// report places its own).
QPageLayout ReportPageLayout(const ReportPage &page);

// Draws the report on a paged device whose page layout is already set and
// on which painter is active: every page of the layout, starting a new page
// of the device between them. Walks the games table's current row. With
// run, events are processed once per game and Stop ends the drawing: the
// result is then false.
bool PaintReport(TDM &dm, QPainter &painter, QPagedPaintDevice &device, const ReportLayout &layout,
                 RunControl *run = nullptr);

// The report as a PDF file (fonts embedded as subsets), written beside the
// old file and put in its place only when complete. False, with the reason
// in error (empty after a Stop), when the file could not be written or the
// drawing was stopped; the old file is then as it was, and no partial file
// is left behind.
bool WriteReportPdf(TDM &dm, const QString &fileName, RunControl *run, QString *error);

} // namespace tabulon

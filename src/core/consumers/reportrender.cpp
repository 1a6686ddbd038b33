/*
 * Turns the report held on the TDM into pages. LayoutReport first splits the games table's rows
 * into pages of whole detail bands, so every page knows the page count. PaintReport then draws
 * each page in order: the header texts, then the bands of its rows clipped between header and
 * footer, then the footer texts. Within a band it draws shapes, pictures, field texts and fixed
 * labels, each kept only where Report_Visible holds for the current row. WriteReportPdf feeds this
 * to a QPdfWriter on a QSaveFile at 300 dpi, so the target file changes only on commit. Positions
 * are millimetres, turned into device pixels by MmScale, with the margin and band top added as
 * offsets.
 */
#include "consumers/reportrender.h"

#include "common/runcontrol.h"
#include "consumers/tdm.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

constexpr double kMmPerInch = 25.4;
// A point is 1/72 inch, about 0.353 mm; border widths are given in points.
constexpr double kMmPerPoint = kMmPerInch / 72.0;
// The PDF's resolution: enough for print, and pictures are decoded no
// larger than their box needs at it.
constexpr int kPdfDpi = 300;

// Keeps NaN or infinite page settings out of the geometry.
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Millimetres to the device's pixels.
class MmScale
{
public:
    // Per axis, from the device's logical DPI: at 300 dpi one millimetre is about 11.81 pixels.
    explicit MmScale(const QPaintDevice &device)
        : m_x(device.logicalDpiX() / kMmPerInch), m_y(device.logicalDpiY() / kMmPerInch)
    {
    }
    // dx and dy move the box without changing its size; they carry the left margin and the band's
    // top.
    QRectF rect(const QRectF &mm, double dx, double dy) const
    {
        return QRectF((mm.x() + dx) * m_x, (mm.y() + dy) * m_y, mm.width() * m_x,
                      mm.height() * m_y);
    }
    // Only the x scale is exposed; it converts point widths.
    double x(double mm) const { return mm * m_x; }

private:
    double m_x;
    double m_y;
};

QFont reportFont(const QString &family, int pointSize)
{
    QFont font(family.isEmpty() ? u"Helvetica"_s : family);
    // A family the system lacks (Helvetica on most Linux systems) falls back
    // to the platform's sans font rather than whatever comes first.
    font.setStyleHint(QFont::SansSerif);
    // Zero or negative sizes give 10 points, and larger sizes are capped at 1000.
    font.setPointSize(pointSize > 0 ? qMin(pointSize, 1000) : 10);
    return font;
}

void drawText(QPainter &painter, const QRectF &rect, const ReportText &element, const QString &text)
{
    if (text.isEmpty() || !rect.isValid())
        return;
    painter.save();
    // Intersected with the band clip PaintReport has set, so a text stays inside both its own box
    // and the detail area.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(reportFont(element.fontName, element.fontSize));
    painter.setPen(element.fontColor);
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (element.wordWrap)
        flags |= Qt::TextWordWrap;
    painter.drawText(rect, flags, text);
    painter.restore();
}

void drawShape(QPainter &painter, const QRectF &box, const ReportShape &shape, double pxPerPoint)
{
    // Normalised so that a box given with a negative width or height still draws.
    QRectF rect = box.normalized();
    if (rect.isEmpty())
        return;
    const bool square = shape.kind == ReportShapeKind::Square ||
                        shape.kind == ReportShapeKind::RoundSquare ||
                        shape.kind == ReportShapeKind::Circle;
    // The square kinds use the largest centred square: a 40 by 20 box gives a 20 by 20 square
    // starting 10 in from the left.
    if (square) {
        const double side = qMin(rect.width(), rect.height());
        rect = QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    }
    painter.save();
    if (shape.borderWidth > 0) {
        QPen pen(shape.borderColor);
        // At 300 dpi one point is 300/72, about 4.17 pixels, so a 2-point border is about 8.3
        // pixels wide.
        pen.setWidthF(shape.borderWidth * pxPerPoint);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
    } else {
        painter.setPen(Qt::NoPen);
    }
    // A shape without a fill colour is drawn as an outline only.
    painter.setBrush(shape.fillColor ? QBrush(*shape.fillColor) : QBrush(Qt::NoBrush));
    // The corner radius is a quarter of the shorter side: a 20 by 10 box gets a radius of 2.5.
    const double radius = qMin(rect.width(), rect.height()) / 4;
    switch (shape.kind) {
    case ReportShapeKind::Rectangle:
    case ReportShapeKind::Square:
        painter.drawRect(rect);
        break;
    case ReportShapeKind::RoundRect:
    case ReportShapeKind::RoundSquare:
        painter.drawRoundedRect(rect, radius, radius);
        break;
    case ReportShapeKind::Ellipse:
    case ReportShapeKind::Circle:
        painter.drawEllipse(rect);
        break;
    }
    painter.restore();
}

// A picture kept in proportion and centred in its box.
void drawPicture(QPainter &painter, const QRectF &box, const QImage &image)
{
    if (image.isNull() || !box.isValid())
        return;
    // For example, a 400 by 200 image in a 100 by 100 box becomes 100 by 50, placed 25 down from
    // the box's top.
    const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.x() + (box.width() - fitted.width()) / 2,
                        box.y() + (box.height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter.drawImage(target, image);
}

void drawBandTexts(QPainter &painter, const MmScale &scale, const ReportBandTexts &texts,
                   double left, double top, int page, int pageCount)
{
    // The three slots sit at fixed offsets from the left margin; empty slots are skipped, and each
    // text gets the page number and count through ReportPageText.
    const QString values[3] = {texts.left, texts.centre, texts.right};
    const Qt::Alignment align[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    painter.setFont(reportFont(u"Helvetica"_s, 11));
    painter.setPen(Qt::black);
    for (int i = 0; i < 3; ++i) {
        if (values[i].isEmpty())
            continue;
        const QRectF mm(left + ReportBands::kTextLeft[i], top, ReportBands::kTextWidth,
                        ReportBands::kTextHeight);
        painter.drawText(scale.rect(mm, 0, 0), int(align[i] | Qt::AlignTop),
                         ReportPageText(values[i], page, pageCount));
    }
}

} // namespace

QPageLayout ReportPageLayout(const ReportPage &page)
{
    // A finite width or height of 1 mm or less falls back to A4's 210 by 297.
    const double w = finiteOr(page.width, 210) > 1 ? page.width : 210;
    const double h = finiteOr(page.height, 297) > 1 ? page.height : 297;
    return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter), page.orientation,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

ReportLayout LayoutReport(const TDM &dm)
{
    const ReportDefinition &report = dm.Report;
    ReportLayout layout;
    // The size comes from the layout, so the orientation is already applied.
    layout.pageSize = ReportPageLayout(report.page).fullRect(QPageLayout::Millimeter).size();
    const ReportPage &page = report.page;
    layout.detailTop = finiteOr(page.marginTop, 0) + ReportBands::kHeaderHeight;
    layout.footerTop =
        layout.pageSize.height() - finiteOr(page.marginBottom, 0) - ReportBands::kFooterHeight;
    // Clamped so that margins larger than the page give zero room rather than a negative height.
    const double room = qMax(0.0, layout.footerTop - layout.detailTop);
    // A band taller than a page prints alone on its page, cut at the footer.
    layout.bandHeight = qBound(0.0, finiteOr(report.detailHeight, room), room);

    const int rows = dm.tbGames.isActive() ? dm.tbGames.rowCount() : 0;
    // Starting with one empty page means an empty or inactive table still prints one page with its
    // header and footer.
    layout.rows.append(QList<int>());
    double used = 0;
    for (int row = 0; row < rows; ++row) {
        // A page's first row is always placed, so a band height of 0 puts every row on one page.
        // The tolerance lets bands that exactly fill the room survive rounding.
        if (!layout.rows.last().isEmpty() && used + layout.bandHeight > room + 1e-9) {
            layout.rows.append(QList<int>());
            used = 0;
        }
        layout.rows.last().append(row);
        used += layout.bandHeight;
    }
    return layout;
}

bool PaintReport(TDM &dm, QPainter &painter, QPagedPaintDevice &device, const ReportLayout &layout,
                 RunControl *run)
{
    const ReportDefinition &report = dm.Report;
    DataTable &table = dm.tbGames;
    const MmScale scale(device);
    const double pxPerPoint = scale.x(kMmPerPoint);
    const double left = finiteOr(report.page.marginLeft, 0);
    const double headerTop = finiteOr(report.page.marginTop, 0);

    // The picture column of each image element; -1 draws nothing (a text
    // column holds no picture).
    QList<int> imageColumns;
    // Columns are resolved once, before any row is drawn, instead of per element per row.
    for (const ReportImage &image : report.lsImage) {
        const int column = table.columnIndex(image.field);
        imageColumns.append(
            column >= 0 && table.column(column).type == DataTable::ColumnType::Picture ? column
                                                                                       : -1);
    }
    QList<int> textColumns;
    for (const ReportText &text : report.lsText)
        textColumns.append(table.columnIndex(text.field));

    const int pageCount = layout.pageCount();
    int done = 0;
    int shownPercent = -1;
    for (int page = 0; page < pageCount; ++page) {
        // A new device page comes only between pages, never before the first; if it fails, drawing
        // stops.
        if (page > 0 && !device.newPage())
            return false;
        const int pageNumber = page + 1;
        drawBandTexts(painter, scale, report.header, left, headerTop + ReportBands::kHeaderTextTop,
                      pageNumber, pageCount);
        double top = layout.detailTop;
        // The clip spans the full page width from the first band's top to the footer's top, so a
        // band taller than its room is cut at the footer.
        const QRectF bandClip = scale.rect(QRectF(0, layout.detailTop, layout.pageSize.width(),
                                                  layout.footerTop - layout.detailTop),
                                           0, 0);
        painter.save();
        painter.setClipRect(bandClip);
        for (int row : layout.rows.at(page)) {
            if (run) {
                run->processEvents();
                if (!run->inProgress()) {
                    // Balances the save above before leaving early.
                    painter.restore();
                    return false;
                }
                // The share done, for the window's label and the console's
                // progress line (which prints now and then, and at the end).
                const int percent = int((done + 1) * 100LL / table.rowCount());
                if (percent != shownPercent) {
                    shownPercent = percent;
                    run->setStatus(StatusField::Perc, QString::number(percent) + u'%');
                }
                run->setProgress(++done, table.rowCount());
            }
            // Report_Visible and Report_LabelText read the current row, so it must be this game's
            // row.
            table.setCurrentRow(row);
            for (qsizetype i = 0; i < report.lsShape.size(); ++i) {
                const ReportShape &shape = report.lsShape.at(i);
                if (dm.Report_Visible(shape.obj))
                    drawShape(painter, scale.rect(shape.box, left, top), shape, pxPerPoint);
            }
            for (qsizetype i = 0; i < report.lsImage.size(); ++i) {
                const ReportImage &image = report.lsImage.at(i);
                if (imageColumns.at(i) < 0 || !dm.Report_Visible(image.obj))
                    continue;
                const QRectF box = scale.rect(image.box, left, top);
                // The picture is requested at the box's pixel size, each side kept within 1 to
                // 4096, so it is decoded no larger than the print needs.
                const QSize bound(qBound(1, int(std::ceil(box.width())), 4096),
                                  qBound(1, int(std::ceil(box.height())), 4096));
                drawPicture(painter, box, table.picture(row, imageColumns.at(i), bound));
            }
            for (qsizetype i = 0; i < report.lsText.size(); ++i) {
                const ReportText &text = report.lsText.at(i);
                if (dm.Report_Visible(text.obj))
                    drawText(painter, scale.rect(text.box, left, top), text,
                             table.text(row, textColumns.at(i)));
            }
            for (const ReportText &label : report.lsLabel) {
                if (dm.Report_Visible(label.obj))
                    drawText(painter, scale.rect(label.box, left, top), label,
                             dm.Report_LabelText(label));
            }
            // The next band starts directly below this one.
            top += layout.bandHeight;
        }
        painter.restore();
        // Drawn after the restore, so the band clip does not cut the footer.
        drawBandTexts(painter, scale, report.footer, left,
                      layout.footerTop + ReportBands::kFooterTextTop, pageNumber, pageCount);
    }
    return true;
}

bool WriteReportPdf(TDM &dm, const QString &fileName, RunControl *run, QString *error)
{
    const ReportLayout layout = LayoutReport(dm);
    // Drawn into a new file beside the old one, which stays as it was until
    // the new one is whole: a Stop, a failure or the end of the program
    // halfway leaves the PDF that was there.
    QSaveFile file(fileName);
    const auto failed = [&](const QString &reason) {
        file.cancelWriting();
        if (error)
            *error = u"Cannot write <"_s + fileName + u'>' +
                     (reason.isEmpty() ? QString() : u": "_s + reason);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    bool drawn = false;
    {
        // painter.end() completes the PDF, and the block ends the writer's life before the file is
        // committed or cancelled.
        QPdfWriter writer(&file);
        writer.setResolution(kPdfDpi);
        writer.setCreator(u"Tabulon"_s);
        writer.setPageLayout(ReportPageLayout(dm.Report.page));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed(QString());
        drawn = PaintReport(dm, painter, writer, layout, run);
        painter.end();
    }
    // A failed drawing while run is no longer in progress counts as a Stop: the error is left
    // empty, which RunPrint reads as Stopped.
    if (!drawn && run && !run->inProgress()) {
        file.cancelWriting();
        if (error)
            error->clear();
        return false;
    }
    if (!drawn)
        return failed(u"the pages could not be drawn"_s);
    // Only here does the new file take the old one's place; if the commit fails, the old file
    // stays as it was.
    if (!file.commit())
        return failed(file.errorString());
    return true;
}

} // namespace tabulon

#pragma once

#include <QColor>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace tabulon {

class TDM;

// The printed report: a detail band repeated once per game of the games
// table (in the table's order) between a page header and a page footer,
// everything in millimetres. Print templates fill it through the
// Report_* operations of TDM; the renderer (reportrender.h) draws it.

// What every element of the detail band carries: its box relative to the
// band and its condition (empty: always printed). Str2 is the fixed text
// with field references to substitute per game, empty for every other
// element (the names follow the games table's string pair).
struct TObjectStringMulti
{
    QString Str1;
    QString Str2;
};

struct ReportText
{
    QRectF box;
    TObjectStringMulti obj;
    QString field; // a data text: the column it prints
    QString text;  // a fixed text: what it prints when Str2 is empty
    QString fontName;
    int fontSize = 10;
    QColor fontColor;
    QColor backColor; // kept, but texts print on a transparent background
    bool wordWrap = true;
    bool transparent = true;
};

enum class ReportShapeKind { Rectangle, Square, RoundRect, RoundSquare, Ellipse, Circle };

struct ReportShape
{
    QRectF box;
    TObjectStringMulti obj;
    ReportShapeKind kind = ReportShapeKind::Rectangle;
    QColor borderColor;
    int borderWidth = 1; // points; 0 or less draws no border
    std::optional<QColor> fillColor;
};

struct ReportImage
{
    QRectF box;
    TObjectStringMulti obj;
    QString field; // the picture column
};

// Three texts of the page header or footer (left, centre, right).
struct ReportBandTexts
{
    QString left;
    QString centre;
    QString right;
};

struct ReportPage
{
    double width = 210;
    double height = 297;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 10;
    double marginRight = 10;
    double marginTop = 5;
    double marginBottom = 5;
};

struct ReportDefinition
{
    bool pdf = false;
    QString pdfFile;
    ReportPage page; // kept across prints of one run of the program
    ReportBandTexts header;
    ReportBandTexts footer;
    double detailHeight = 0;
    QList<ReportText> lsText;
    QList<ReportText> lsLabel;
    QList<ReportShape> lsShape;
    QList<ReportImage> lsImage;
};

// The fixed geometry of the header and footer bands.
namespace ReportBands {
inline constexpr double kHeaderHeight = 5.027;
inline constexpr double kFooterHeight = 5.0;
inline constexpr double kTextWidth = 59.267;
inline constexpr double kTextHeight = 4.498;
inline constexpr double kHeaderTextTop = 0.502;
inline constexpr double kFooterTextTop = 0.529;
inline constexpr double kTextLeft[3] = {0.529, 66.146, 131.763};
} // namespace ReportBands

// A header or footer text for one page: "{p}" the page number, "{n}" the
// page count, "{d}" today's date and "{t}" the time now in the user's
// locale; every occurrence, any case.
QString ReportPageText(const QString &text, int page, int pageCount);

// A template line split at commas: an item that begins with a double quote
// runs to its closing quote ("" inside standing for one), and a comma
// inside it does not split. Items are not trimmed.
QStringList SplitTemplateLine(QStringView line);

// The sort order of the games table, as text: column names separated by ";"
// or ",", each optionally followed by ASC or DESC and by CIS, CS or BIN.
// On failure, error says why ("Invalid IndexFieldNames format!" for a
// malformed list).
struct ReportSortResult
{
    bool ok = false;
    QString error;
};

// Obeys a print template's lines in order on the report of dm. Lines whose
// command is unknown, whose item count is not the command's or whose numbers
// do not parse are skipped. A bad colour or sort order stops at
// once: the error says why and the caller discards the report's elements.
struct TemplateRun
{
    bool ok = true;
    QString error;
};
TemplateRun RunReportTemplate(TDM &dm, const QStringList &lines);

// A number of a template: the filter expressions' number rule, "." being
// accepted as decimal point in every locale.
std::optional<double> TemplateNumber(QStringView text);

} // namespace tabulon

#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace tabulon {

struct Settings;

// The totals of one category of the data chart.
class TObjectIntData
{
public:
    double Value1 = 0; // sum of the Y values
    double Value2 = 0; // sum of Y x user rating
    int Number1 = 0;   // additions
    int Number2 = 0;   // additions whose second value was not 0

    void Add(double fPara1, double fPara2);
    // 1: Value1 / Number1, 2: Value2 / Number2; 0 when the divisor is 0.
    double Average(int which) const;
    // Value1 or Value2 as the shortest decimal text, "." as mark.
    QString ValueToString(int which) const;
};

// The result columns that hold several values, and their separator setting.
std::optional<QString> MultiValueSeparator(const QString &column, const Settings &settings);

enum class ChartSorting { None = 0, Ascending = 1, Descending = 2 };

// What "Plot chart" is asked for. Columns are indexes into the game list's
// header (-1: none).
struct DataChartRequest
{
    int horiz = -1;
    int vert = -1;
    bool numbers = false;
    bool userRatings = false;
    // The horizontal range of category mode: categories outside it (exact
    // character order) are left out; empty: no bound.
    QString horMin;
    QString horMax;
    ChartSorting sorting = ChartSorting::None;
};

// One point (numbers mode: x, y and the game's name) or one bar or slice
// (category mode: the category and its value; x is its place from 0).
struct DataChartPoint
{
    QString label;
    double x = 0;
    double y = 0;
};

struct DataChartSeries
{
    bool added = false; // false: nothing to plot (no X, or numbers mode without Y)
    QString title;      // vertical name + "-" + horizontal name
    QList<DataChartPoint> points;
    QStringList csv;          // the "chart_" file's lines
    QString csvName;          // "chart_" + vertical name + "-" + horizontal name + ".csv"
    qsizetype categories = 0; // distinct categories before the range was applied
};

// The series "Plot chart" adds, from the game list (header first). Numbers
// are read after "." is turned into the locale's decimal separator.
DataChartSeries BuildDataChart(const QStringList &gameList, const DataChartRequest &request,
                               const Settings &settings, const QLocale &locale = QLocale());

// "Labels": what a bar, slice or point says.
enum class ChartMarks {
    None = 0,
    Names = 1,
    Percent = 2,
    Values = 3,
    NamesPercent = 4,
    NamesValues = 5,
    NamesPercentValues = 6
};
// The label of a bar or slice: its category, its share of total and its
// value as the mark asks.
QString ChartMarkText(ChartMarks marks, const QString &name, double value, double total,
                      const QLocale &locale = QLocale());

// The column names of the game list's header (comma-text rule); none when
// the list has fewer than two lines.
QStringList DataChartColumns(const QStringList &gameList);

} // namespace tabulon

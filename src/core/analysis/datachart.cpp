/*
 * Builds the series the data chart plots from a game list whose first line is a comma-text header.
 * BuildDataChart checks the horizontal column, sets the title and CSV file name, and then runs one
 * of two modes. Numbers mode makes one point per game. Category mode totals each category in a
 * TObjectIntData held in a case-insensitive map, then applies the range and the sorting.
 * ChartMarkText formats a bar's label, and MultiValueSeparator picks the separator setting for
 * columns that hold several values.
 */
#include "analysis/datachart.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/textutil.h"
#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace tabulon {

// Number1 counts every addition, but Number2 counts only those with a nonzero second value, so
// Average(2) averages over rated games only. Example: Add(1, 7) then Add(1, 0) gives Value2 7 and
// Number2 1, so Average(2) is 7.
void TObjectIntData::Add(double fPara1, double fPara2)
{
    Value1 += fPara1;
    Value2 += fPara2;
    ++Number1;
    if (fPara2 != 0)
        ++Number2;
}

double TObjectIntData::Average(int which) const
{
    if (which == 2)
        return Number2 != 0 ? Value2 / Number2 : 0;
    return Number1 != 0 ? Value1 / Number1 : 0;
}

QString TObjectIntData::ValueToString(int which) const
{
    return ShortestDecimal(which == 2 ? Value2 : Value1);
}

std::optional<QString> MultiValueSeparator(const QString &column, const Settings &s)
{
    // Column names are matched exactly, case included; any other column has no separator.
    const std::pair<QStringView, const QString *> columns[] = {
        {u"designer", &s.sepa_designer}, {u"publisher", &s.sepa_publisher},
        {u"artist", &s.sepa_artist},     {u"mechanic", &s.sepa_mechanic},
        {u"category", &s.sepa_category}, {u"domain", &s.sepa_domain},
        {u"family", &s.sepa_family},
    };
    for (const auto &[name, separator] : columns)
        if (column == name)
            return *separator;
    return std::nullopt;
}

QStringList DataChartColumns(const QStringList &gameList)
{
    // A list that holds only the header line gives no columns.
    return gameList.size() >= 2 ? SplitCommaText(gameList.first()) : QStringList();
}

namespace {

// A field read as a number once its "." became the locale's separator.
std::optional<double> FieldNumber(const QString &field, const QLocale &locale)
{
    return DottedNumber(field, locale);
}

struct Caseless
{
    // Compares without case, so "Dice" and "dice" fall on one map key, and the spelling inserted
    // first is the one kept.
    bool operator()(const QString &a, const QString &b) const
    {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : false;
    }
};

void NumbersMode(const QStringList &gameList, const DataChartRequest &r, const QLocale &locale,
                 DataChartSeries &series)
{
    for (qsizetype i = 1; i < gameList.size(); ++i) {
        const QStringList fields = SplitCommaText(gameList.at(i));
        const QString xText = fields.value(r.horiz);
        const QString yText = fields.value(r.vert);
        const std::optional<double> x = FieldNumber(xText, locale);
        const std::optional<double> y = FieldNumber(yText, locale);
        // A missing, non-numeric or zero value on either axis drops the game.
        if (!x || !y || *x == 0 || *y == 0)
            continue;
        const QString name = fields.value(1);
        series.points.append({name, *x, *y});
        // The CSV keeps the fields' original text, not the numbers read through the locale.
        series.csv.append(u'"' + name + u"\";"_s + xText + u';' + yText);
    }
}

void CategoryMode(const QStringList &gameList, const QStringList &header, const DataChartRequest &r,
                  const Settings &settings, const QLocale &locale, DataChartSeries &series)
{
    // The separator counts without its blanks; the pieces are trimmed.
    std::optional<QString> separator = MultiValueSeparator(header.value(r.horiz), settings);
    // A separator made only of blanks stays as it is, so a " " separator can still split.
    if (separator && !separator->trimmed().isEmpty())
        separator = separator->trimmed();
    const qsizetype ratingColumn = header.indexOf(u"userrating"_s);
    std::map<QString, TObjectIntData, Caseless> categories;
    for (qsizetype i = 1; i < gameList.size(); ++i) {
        const QStringList fields = SplitCommaText(gameList.at(i));
        // Without a vertical column each game adds 1, which makes Value1 a game count. An
        // unreadable vertical value also adds 1.
        double y = 1;
        if (r.vert >= 0) {
            if (const std::optional<double> v = FieldNumber(fields.value(r.vert), locale))
                y = *v;
        }
        // A missing or unreadable rating stays 0, so Add does not count the game in Number2.
        double rating = 0;
        if (ratingColumn >= 0) {
            if (const std::optional<double> v = FieldNumber(fields.value(ratingColumn), locale))
                rating = *v;
        }
        const QString field = fields.value(r.horiz);
        if (separator && !separator->isEmpty()) {
            // Each piece of a multi-value field counts separately. With "," as separator, "Dice,
            // Cards" adds y to "Dice" and to "Cards".
            for (const QString &piece : SplitByText(field, *separator))
                categories[piece.trimmed()].Add(y, y * rating);
        } else {
            categories[field].Add(y, y * rating);
        }
    }
    // The category count is taken before the range filter below.
    series.categories = qsizetype(categories.size());
    for (const auto &[category, data] : categories) {
        // The range test uses exact character order, not the map's caseless order.
        if (!r.horMin.isEmpty() && category < r.horMin)
            continue;
        if (!r.horMax.isEmpty() && category > r.horMax)
            continue;
        double value;
        if (r.userRatings) {
            value = data.Average(2);
            series.csv.append(u'"' + category + u"\";"_s + data.ValueToString(2));
        } else {
            // With a vertical column the value is the category's average; without one it is the
            // sum of the 1s, which is the game count.
            value = r.vert >= 0 ? data.Average(1) : data.Value1;
            series.csv.append(u'"' + category + u"\";"_s + data.ValueToString(1));
        }
        // x is the bar's place among the kept points, counted from 0.
        series.points.append({category, double(series.points.size()), value});
    }
    if (r.sorting != ChartSorting::None) {
        const bool up = r.sorting == ChartSorting::Ascending;
        // A stable sort keeps the caseless name order among equal values. The x values are
        // renumbered afterwards so they follow the new order.
        std::stable_sort(series.points.begin(), series.points.end(),
                         [up](const DataChartPoint &a, const DataChartPoint &b) {
                             return up ? a.y < b.y : a.y > b.y;
                         });
        for (qsizetype i = 0; i < series.points.size(); ++i)
            series.points[i].x = double(i);
    }
}

} // namespace

DataChartSeries BuildDataChart(const QStringList &gameList, const DataChartRequest &request,
                               const Settings &settings, const QLocale &locale)
{
    DataChartSeries series;
    const QStringList header =
        gameList.isEmpty() ? QStringList() : SplitCommaText(gameList.first());
    // Without a valid horizontal column the series stays empty and added stays false.
    if (request.horiz < 0 || request.horiz >= header.size())
        return series;
    const QString horizName = header.at(request.horiz);
    const QString vertName = request.vert >= 0 ? header.value(request.vert) : QString();
    // With no vertical column the title starts with "-", as in "-category".
    series.title = vertName + u'-' + horizName;
    // The names come from the file's header: nothing in them may lead the
    // file out of the CSV folder.
    series.csvName = FileSafeName(u"chart_"_s + series.title + u".csv"_s);
    if (request.numbers) {
        // Numbers mode needs both axes. Title and csvName are already set, but added stays false.
        if (request.vert < 0)
            return series;
        NumbersMode(gameList, request, locale, series);
    } else {
        CategoryMode(gameList, header, request, settings, locale, series);
    }
    series.added = true;
    return series;
}

QString ChartMarkText(ChartMarks marks, const QString &name, double value, double total,
                      const QLocale &locale)
{
    // The share has one decimal: value 3 of total 12 gives "25.0%". A whole value prints without
    // decimals ("3"), any other value with two ("2.50").
    const QString percent = locale.toString(total != 0 ? value * 100 / total : 0.0, 'f', 1) + u'%';
    const QString number = locale.toString(value, 'f', value == std::floor(value) ? 0 : 2);
    switch (marks) {
    case ChartMarks::None:
        return QString();
    case ChartMarks::Names:
        return name;
    case ChartMarks::Percent:
        return percent;
    case ChartMarks::Values:
        return number;
    case ChartMarks::NamesPercent:
        return name + u", "_s + percent;
    case ChartMarks::NamesValues:
        return name + u", "_s + number;
    case ChartMarks::NamesPercentValues:
        return name + u", "_s + percent + u", "_s + number;
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

} // namespace tabulon

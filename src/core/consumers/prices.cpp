/*
 * Converts marketplace listing prices into the main currency, filters a game's cached sale
 * listings into a dated history with an average, and builds the price chart from it; it also loads
 * a result file's id, name and price columns into tbPrices with their totals. LoadPriceChart
 * checks the cache file, parses it through TDMXML, calls PriceHistoryOf, which calls PriceToMain
 * for every listing, and then orders the points by date. TDM::LoadPrices works apart from the
 * chart: it maps columns by header name, fills a DataTable through a Builder while reporting
 * progress, and accumulates PriceSum and PriceNum as it goes.
 */
#include "consumers/prices.h"

#include "common/commatext.h"
#include "common/dates.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "consumers/tableload.h"
#include "consumers/tdm.h"
#include "settings/settings.h"
#include "site/cachenames.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {
// Earliest sale date accepted; anything older is treated as unreadable.
const QDate kFirstSale(1990, 1, 1);
}

double PriceToMain(const Settings &settings, const QString &amount, const QString &currency)
{
    const std::optional<double> number = PointNumber(amount);
    // An amount that is not a number gives 0, which PriceHistoryOf then drops as no price.
    if (!number)
        return 0;
    const double value = *number;
    double factor = 0;
    // There is no break, so the last match wins: with "EUR" as both curr[1] and curr[3], conv[3]
    // is used.
    for (size_t i = 0; i < settings.curr.size(); ++i) {
        if (!settings.curr[i].isEmpty() && settings.curr[i] == currency)
            factor = settings.conv[i];
    }
    // A zero factor would divide by zero; a non-finite one cannot give a usable amount.
    if (factor == 0 || !std::isfinite(factor))
        return 0;
    // Example: amount 20 with factor 0.8 gives 25 in the main currency.
    const double converted = value / factor;
    return std::isfinite(converted) ? converted : 0;
}

PriceHistory PriceHistoryOf(pugi::xml_node marketplaceHistory, const Settings &settings,
                            QDate today)
{
    PriceHistory history;
    const bool period = settings.prices == PricePeriod::DaysAgo;
    // Computed always but used only when period is set.
    const QDate earliest = today.addDays(-qint64(settings.days));
    double sum = 0;
    for (pugi::xml_node listing : marketplaceHistory.children("listing")) {
        const QString dateText = TDMXML::text(listing.child("saledate"));
        const pugi::xml_node price = listing.child("price");
        // A listing without a price element counts as 0 and is skipped below.
        const double amount =
            price ? PriceToMain(settings, TDMXML::text(price), TDMXML::attr(price, "currency")) : 0;
        // A negative amount is no price anyone paid.
        if (dateText.isEmpty() || !(amount > 0))
            continue;
        const QDateTime sold = ParseWebDate(dateText);
        // A date the marketplace cannot have written (before it was open,
        // after today) would stretch the chart's axis over centuries.
        if (!sold.isValid() || sold.date() < kFirstSale || sold.date() > today.addDays(1))
            continue;
        // With days 30, a sale exactly 30 days back equals earliest and is kept; one 31 days back
        // is dropped.
        if (period && sold.date() < earliest)
            continue;
        history.points.append({sold, amount});
        sum += amount;
    }
    // Left at 0 when nothing qualified, which also avoids dividing by zero.
    if (!history.points.isEmpty())
        history.average = sum / double(history.points.size());
    return history;
}

QString PriceChartTitle(const QString &name, qint64 id, const QString &currency, double average)
{
    QLocale locale;
    // Resets options that may come from the default locale, so the average prints with the
    // locale's group separator, e.g. 1,234.50 in an English locale.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return name + u" (ID: "_s + QString::number(id) + u") "_s + currency + u' ' +
           locale.toString(average, 'f', 2);
}

PriceChart LoadPriceChart(const Session &session, RunControl &run, Downloader &downloader,
                          qint64 id, const QString &name, QDate today)
{
    PriceChart chart;
    const Settings &settings = session.settings;
    const QString file =
        XmlCacheFileName(settings.dataFolder(settings.xmlpath), settings.genre, id);
    if (!QFileInfo(file).isFile()) {
        chart.message = u"Game data not found"_s;
        return chart;
    }
    TDMXML xml(run, downloader);
    // Only a null node counts as invalid data; the retry, validity and encoding flags come
    // straight from the settings.
    const pugi::xml_node game = xml.GetBaseNode(file, QString(), id, settings.always_retry,
                                                settings.valid_xml, settings.save_unicode);
    if (!game) {
        chart.message = u"Game data non valid"_s;
        return chart;
    }
    const pugi::xml_node market = game.child("marketplacehistory");
    if (!market) {
        chart.message = u"Price data non found"_s;
        return chart;
    }
    const PriceHistory history = PriceHistoryOf(market, settings, today);
    if (history.points.isEmpty()) {
        chart.message = u"Price data non found"_s;
        return chart;
    }
    // Amounts were converted by PriceToMain into the currency of the first slot, so that code
    // labels the chart.
    chart.currency = settings.curr[0];
    chart.title = PriceChartTitle(name, id, chart.currency, history.average);
    chart.points = history.points;
    // Stable, so sales with the same timestamp keep their document order.
    std::stable_sort(chart.points.begin(), chart.points.end(),
                     [](const PricePoint &a, const PricePoint &b) { return a.date < b.date; });
    return chart;
}

QString PriceSumText(double sum)
{
    return u"$ "_s + QLocale().toString(sum, 'f', 2);
}

QString PriceShareText(int withPrice, int rows)
{
    if (rows <= 0)
        return QString();
    // Example: 37 of 120 rows with a price is 30.83…, shown as "31%".
    return QString::number(Round(double(withPrice) / double(rows) * 100.0)) + u'%';
}

bool TDM::LoadPrices(const QString &sResult, QString *error)
{
    // Reset first so that every early return leaves the totals at zero.
    PriceSum = 0;
    PriceNum = 0;
    const QStringList lines = LoadTextFile(sResult);
    // Fewer than two lines means no data lines: the table is emptied, marked loaded, and false
    // returned.
    if (lines.size() < 2) {
        tbPrices.clear();
        PricesLoaded = true;
        return false;
    }
    const QStringList header = SplitCommaText(lines.first());
    // Header names are matched case-sensitively here.
    const qsizetype idAt = header.indexOf(u"id"_s);
    const qsizetype nameAt = header.indexOf(u"name"_s);
    const qsizetype priceAt = header.indexOf(u"price"_s);
    if (idAt < 0 || nameAt < 0 || priceAt < 0) {
        // Only a result loaded with "Price info" has the column.
        const QString missing = idAt < 0 ? u"id"_s : nameAt < 0 ? u"name"_s : u"price"_s;
        if (error)
            *error = u"Field '"_s + missing + u"' not found"_s;
        tbPrices.clear();
        return false;
    }
    // The columns in the order the header names them.
    struct Place
    {
        qsizetype at;
        DataTable::Column column;
    };
    QList<Place> places = {{idAt, {u"id"_s, DataTable::ColumnType::Integer}},
                           {nameAt, {u"name"_s, DataTable::ColumnType::Text}},
                           {priceAt, {u"price"_s, DataTable::ColumnType::Float}}};
    // Sorting by header position makes the table's columns follow the header; columnOf then gives
    // each name its table index. Header "name,price,id" gives columns name, price, id, so idColumn
    // is 2.
    std::sort(places.begin(), places.end(),
              [](const Place &a, const Place &b) { return a.at < b.at; });
    QList<DataTable::Column> columns;
    for (const Place &p : places)
        columns.append(p.column);
    const auto columnOf = [&places](const QString &name) {
        for (int i = 0; i < places.size(); ++i)
            if (places.at(i).column.name == name)
                return i;
        return -1;
    };
    const int idColumn = columnOf(u"id"_s);
    const int nameColumn = columnOf(u"name"_s);
    const int priceColumn = columnOf(u"price"_s);

    DataTable::Builder builder(columns);
    builder.reserveRows(int(lines.size()) - 1);
    const int last = int(lines.size()) - 1;
    TableLoadProgress progress(ProgressBar, last);
    for (int i = 1; i <= last; ++i) {
        // When a step returns false the load is abandoned and table and totals are cleared.
        if (!progress.step(i)) {
            tbPrices.clear();
            PriceSum = 0;
            PriceNum = 0;
            return false;
        }
        const QStringList values = SplitCommaText(lines.at(i));
        const std::optional<int> id = ParseInteger(values.value(idAt));
        const std::optional<double> amount = PointNumber(values.value(priceAt));
        // A line whose id is no integer or whose price is no number is left out of both the table
        // and the totals.
        if (!id || !amount)
            continue;
        const double price = *amount;
        const int row = builder.appendRow();
        builder.setCell(row, idColumn, qint64(*id));
        // The list shows at most 200 characters of a name.
        builder.setCell(row, nameColumn, values.value(nameAt).left(200));
        builder.setCell(row, priceColumn, price);
        PriceSum += price;
        // PriceSum adds every price, but PriceNum counts only non-zero ones, which is the share
        // PriceShareText shows.
        if (price != 0)
            ++PriceNum;
    }
    tbPrices.assign(std::move(builder));
    PricesLoaded = true;
    // Whether the loaded table is active, as the table itself reports it.
    return tbPrices.isActive();
}

} // namespace tabulon

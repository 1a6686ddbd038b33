#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <pugixml.hpp>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;
struct Settings;

// A listing's amount in the main currency: the amount ("." as decimal
// point; 0 when it is not a number) divided by the factor of the last of the
// five currencies whose code is exactly the listing's (an empty code never
// matches); 0 when none matches, the factor is 0 or the result is no
// finite number.
double PriceToMain(const Settings &settings, const QString &amount, const QString &currency);

// One sale of a game's marketplace history.
struct PricePoint
{
    QDateTime date;
    double amount = 0; // in the main currency
};

// The sales of a game's cached document that count: a sale date that reads
// as a date from 1990 to tomorrow and a positive amount in the main
// currency; with the period
// "Only days ago" only those sold on or after today minus the days.
struct PriceHistory
{
    QList<PricePoint> points; // in the order of the document
    double average = 0;
};
PriceHistory PriceHistoryOf(pugi::xml_node marketplaceHistory, const Settings &settings,
                            QDate today);

// What the price chart of one game shows, or the message that says why
// there is none ("Game data not found", "Game data non valid", "Price data
// non found").
struct PriceChart
{
    QString message; // empty when there is a chart
    QString title;   // name (ID: id) currency average
    QString currency;
    QList<PricePoint> points; // by date, oldest first
};
// Reads the game's cached document from the XML cache folder; nothing is
// downloaded. today: the day the period counts back from.
PriceChart LoadPriceChart(const Session &session, RunControl &run, Downloader &downloader,
                          qint64 id, const QString &name, QDate today = QDate::currentDate());

// The title of a chart: name + " (ID: " + id + ") " + currency + " " + the
// average with two decimals in the locale.
QString PriceChartTitle(const QString &name, qint64 id, const QString &currency, double average);

// The list's texts: "$ " and the sum with two decimals in the locale; the
// share of games with a price as a rounded percentage and "%" (empty for
// no rows).
QString PriceSumText(double sum);
QString PriceShareText(int withPrice, int rows);

} // namespace tabulon

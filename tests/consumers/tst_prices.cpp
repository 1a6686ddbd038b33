/*
 * Checks the price part of the program. PriceToMain turns an amount in a listed currency into the
 * main currency by dividing by that currency's factor. PriceHistoryOf collects sold listings from
 * a game's marketplacehistory node into points and an average. LoadPriceChart builds the chart
 * from the game's cached XML file, with a message for each kind of failure. TDM::LoadPrices reads
 * a result's price column into a table with its count, sum and share texts. The helpers build XML
 * and settings in memory, and the chart test writes its files under a temporary home with a fake
 * run control and a fake downloader whose requests it inspects.
 */
#include "consumers/prices.h"
#include "consumers/tdm.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "settings/settings.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QTest>

#include <pugixml.hpp>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A game document of the site's version-1 shape with a marketplace history.
QByteArray gameDocument(const QByteArray &listings)
{
    // Only the marketplacehistory content varies; the surrounding game element stays fixed, so
    // each test changes the listings alone.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<boardgames termsofuse=\"https://example.invalid/terms\">\n"
           "\t<boardgame objectid=\"13\">\n"
           "\t\t<yearpublished>1995</yearpublished>\n"
           "\t\t<name primary=\"true\" sortindex=\"1\">Catan</name>\n"
           "\t\t<marketplacehistory>\n" +
           listings +
           "\t\t</marketplacehistory>\n"
           "\t</boardgame>\n"
           "</boardgames>\n";
}

// A null sold value leaves out the saledate element, which is how an unsold listing looks; an
// empty but non-null array would still write an empty saledate.
QByteArray listing(const QByteArray &currency, const QByteArray &amount, const QByteArray &sold)
{
    QByteArray out =
        "\t\t\t<listing>\n\t\t\t\t<listdate>Thu, 02 Feb 2023 18:06:00 +0000</listdate>\n"
        "\t\t\t\t<price currency=\"" +
        currency + "\">" + amount + "</price>\n\t\t\t\t<condition>good</condition>\n";
    if (!sold.isNull())
        out += "\t\t\t\t<saledate>" + sold + "</saledate>\n";
    return out + "\t\t\t</listing>\n";
}

// Settings with USD as main currency, EUR at 0.5 and GBP at 0.
Settings priceSettings()
{
    // Index 0 holds the main currency with factor 1. A price is divided by its factor, so EUR
    // 10.50 at 0.5 gives 21 USD, while GBP with factor 0 never converts.
    Settings s = Settings::defaults(QString());
    s.curr = {u"USD"_s, u"EUR"_s, u"GBP"_s, QString(), QString()};
    s.conv = {1, 0.5, 0, 0, 0};
    return s;
}

QList<double> amounts(const PriceHistory &h)
{
    QList<double> out;
    for (const PricePoint &p : h.points)
        out << p.amount;
    return out;
}

} // namespace

class TestPrices : public QObject
{
    Q_OBJECT
private slots:
    // Codes are compared exactly, and amounts need a point as the decimal mark with blanks around
    // them trimmed; any failure gives 0 rather than an error.
    void priceToMain_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("expected");
        QTest::addRow("main currency") << u"34.06"_s << u"USD"_s << 34.06;
        QTest::addRow("converted by its factor") << u"10.50"_s << u"EUR"_s << 21.0;
        QTest::addRow("factor 0 ignores the currency") << u"27.66"_s << u"GBP"_s << 0.0;
        QTest::addRow("unknown currency") << u"30"_s << u"JPY"_s << 0.0;
        QTest::addRow("empty code never matches") << u"30"_s << QString() << 0.0;
        QTest::addRow("currency compared exactly") << u"30"_s << u"usd"_s << 0.0;
        QTest::addRow("no number") << u"thirty"_s << u"USD"_s << 0.0;
        QTest::addRow("comma is no decimal point") << u"1,5"_s << u"USD"_s << 0.0;
        QTest::addRow("blanks around") << u" 12.5 "_s << u"USD"_s << 12.5;
    }
    void priceToMain()
    {
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(double, expected);
        QCOMPARE(PriceToMain(priceSettings(), amount, currency), expected);
    }

    void lastMatchingCurrencyCounts()
    {
        Settings s = priceSettings();
        // EUR now also sits at index 4 with 0.25, and the result 10 / 0.25 = 40 shows that the
        // last match wins over index 1's 0.5, which would give 20.
        s.curr[4] = u"EUR"_s;
        s.conv[4] = 0.25;
        QCOMPARE(PriceToMain(s, u"10"_s, u"EUR"_s), 40.0);
        // Dividing by a tiny factor that overflows gives no price.
        s.conv[0] = 1e-300;
        // 1e300 / 1e-300 leaves the double range, and that infinite result is reported as 0.
        QCOMPARE(PriceToMain(s, u"1e300"_s, u"USD"_s), 0.0);
    }

    // Only days ago: a sale exactly that many days back counts, one day
    // more does not; other currencies and absurd entries never count.
    void history()
    {
        const QDate today(2026, 6, 15);
        // The invalid dates (31 February, garbage, year -999, year 9999) and the negative, NaN,
        // infinite and non-numeric amounts are all dropped, even when no period limit applies.
        const QByteArray doc = gameDocument(
            listing("USD", "30.00", "Mon, 15 Jun 2026 10:00:00 +0000") +
            listing("USD", "20.00", "Sun, 15 Jun 2025 23:59:59 +0000") + // 365 days ago
            listing("USD", "10.00", "Sat, 14 Jun 2025 12:00:00 +0000") + // 366 days ago
            listing("EUR", "20.00", "Tue, 02 Jun 2026 08:00:00 +0000") + // 40 USD
            listing("GBP", "50.00", "Tue, 02 Jun 2026 08:00:00 +0000") + // factor 0
            listing("JPY", "999", "Tue, 02 Jun 2026 08:00:00 +0000") +   // unknown
            listing("USD", "25.00", QByteArray()) +                      // not sold
            listing("USD", "-5", "Tue, 02 Jun 2026 08:00:00 +0000") +
            listing("USD", "NaN", "Tue, 02 Jun 2026 08:00:00 +0000") +
            listing("USD", "1e999", "Tue, 02 Jun 2026 08:00:00 +0000") +
            listing("USD", "abc", "Tue, 02 Jun 2026 08:00:00 +0000") +
            listing("USD", "15", "Fri, 31 Feb 2026 08:00:00 +0000") +
            listing("USD", "15", "garbage") +
            listing("USD", "15", "Mon, 01 Jan -999 00:00:00 +0000") +
            listing("USD", "15", "Mon, 01 Jan 9999 00:00:00 +0000"));
        pugi::xml_document xml;
        QVERIFY(xml.load_buffer(doc.constData(), size_t(doc.size())));
        const pugi::xml_node market =
            xml.child("boardgames").child("boardgame").child("marketplacehistory");

        Settings s = priceSettings();
        PriceHistory h = PriceHistoryOf(market, s, today);
        // With the default period every valid sale counts, in document order: 30, 20, 10 and EUR
        // 20 / 0.5 = 40, averaging 100 / 4 = 25.
        QCOMPARE(amounts(h), (QList<double>{30, 20, 10, 40}));
        QCOMPARE(h.average, 25.0);

        s.prices = PricePeriod::DaysAgo;
        s.days = 365;
        h = PriceHistoryOf(market, s, today);
        // With 365 days the sale 366 days back drops out, leaving 30, 20 and 40, which average 90
        // / 3 = 30.
        QCOMPARE(amounts(h), (QList<double>{30, 20, 40}));
        QCOMPARE(h.average, 30.0);
    }

    void chartFromCache()
    {
        TempFolder home;
        Session session(home.path());
        // Cached files are looked up under xmlpath, with the ID padded to six digits, as in
        // xml/000013.xml.
        session.settings.xmlpath = u"xml"_s;
        session.settings.curr = priceSettings().curr;
        session.settings.conv = priceSettings().conv;
        FakeRunControl run;
        FakeDownloader downloader;
        const QDate today(2026, 6, 15);

        // No cached file exists yet, so the first call fails with the not-found message.
        PriceChart c = LoadPriceChart(session, run, downloader, 13, u"Catan"_s, today);
        QCOMPARE(c.message, u"Game data not found"_s);

        // A truncated document is reported as invalid; even with always_retry set, the test
        // expects no download request for it.
        home.write(u"xml/000013.xml"_s, "<boardgames><boardgame objectid=\"13\">");
        session.settings.always_retry = true;
        c = LoadPriceChart(session, run, downloader, 13, u"Catan"_s, today);
        QCOMPARE(c.message, u"Game data non valid"_s);
        QVERIFY(downloader.requests.isEmpty());

        // Renaming the history element leaves a well-formed document that holds no prices.
        home.write(u"xml/000013.xml"_s,
                   gameDocument(QByteArray()).replace("marketplacehistory", "other"));
        c = LoadPriceChart(session, run, downloader, 13, u"Catan"_s, today);
        QCOMPARE(c.message, u"Price data non found"_s);

        // A listing only in an unknown currency gives no points and the same message as a missing
        // history.
        home.write(u"xml/000013.xml"_s,
                   gameDocument(listing("JPY", "5", "Tue, 02 Jun 2026 08:00:00 +0000")));
        c = LoadPriceChart(session, run, downloader, 13, u"Catan"_s, today);
        QCOMPARE(c.message, u"Price data non found"_s);

        // USD 30 and EUR 10.01 / 0.5 = 20.02 average (30 + 20.02) / 2 = 25.01, which the title
        // shows after the main currency.
        home.write(u"xml/000013.xml"_s,
                   gameDocument(listing("USD", "30", "Mon, 15 Jun 2026 10:00:00 +0000") +
                                listing("EUR", "10.01", "Mon, 02 Jan 2023 10:00:00 +0000")));
        c = LoadPriceChart(session, run, downloader, 13, u"Catan"_s, today);
        QVERIFY(c.message.isEmpty());
        QCOMPARE(c.title, u"Catan (ID: 13) USD 25.01"_s);
        QCOMPARE(c.currency, u"USD"_s);
        QCOMPARE(c.points.size(), 2);
        QCOMPARE(c.points.first().date.date(), QDate(2023, 1, 2)); // oldest first
        QCOMPARE(c.points.first().amount, 20.02);
    }

    void loadPrices()
    {
        TempFolder home;
        // Of the six rows, Bad id, Bad price and Short are dropped, leaving Catan, No price and
        // Cheap; a zero price still counts as a row.
        const QString file = home.write(u"result.txt"_s, "name,year,price,id\r\n"
                                                         "\"Catan\",1995,30.50,13\r\n"
                                                         "\"No price\",2000,0.00,822\r\n"
                                                         "\"Bad id\",2000,5,x\r\n"
                                                         "\"Bad price\",2000,five,14\r\n"
                                                         "\"Short\"\r\n"
                                                         "\"Cheap\",2010,4.5,15\r\n");
        TDM dm;
        QVERIFY(dm.LoadPrices(file));
        QVERIFY(dm.PricesLoaded);
        // The columns keep the header's order; only the three are made.
        QCOMPARE(dm.tbPrices.columnNames(), (QStringList{u"name"_s, u"price"_s, u"id"_s}));
        QCOMPARE(dm.PriceCnt(), 3);
        // PriceNum counts only the nonzero prices, which gives 2, and PriceSum adds 30.50 + 4.5 =
        // 35.
        QCOMPARE(dm.PriceNum, 2);
        QCOMPARE(dm.PriceSum, 35.0);
        // Ids are stored as 64-bit integers in the third column.
        QCOMPARE(dm.tbPrices.value(0, 2), QVariant(qint64(13)));
        // 2 of 3 is 66.7%, shown rounded as 67%; with no rows the share text is empty instead of a
        // division by zero.
        QCOMPARE(PriceShareText(dm.PriceNum, dm.PriceCnt()), u"67%"_s);
        QCOMPARE(PriceShareText(0, 0), QString());
        QCOMPARE(PriceSumText(1234.5), u"$ 1234.50"_s);
        // Row 2 is Cheap once the bad rows are gone, so the current-row lookups give its id 15 and
        // its name.
        dm.tbPrices.setCurrentRow(2);
        QCOMPARE(dm.GetGameID(1), 15);
        QCOMPARE(dm.GetGameName(1), u"Cheap"_s);

        // A result loaded without "Price info" says what is missing.
        home.write(u"result.txt"_s, "id,name\r\n1,One\r\n");
        // After the failed load the count and sum are back to zero, so no prices from the earlier
        // file remain.
        QString error;
        QVERIFY(!dm.LoadPrices(file, &error));
        QCOMPARE(error, u"Field 'price' not found"_s);
        QCOMPARE(dm.PriceCnt(), 0);
        QCOMPARE(dm.PriceSum, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestPrices)
#include "tst_prices.moc"

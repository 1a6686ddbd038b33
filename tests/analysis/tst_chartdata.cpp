/*
 * Qt Test cases for the chart builders: category and numbers charts from game lists in comma text,
 * mark texts, the buying history over dates, and the node chart of designers with the grid that
 * places its boxes. Most cases share the small kGames list, whose first row names the columns.
 * Requests pick columns by index, so the indexes in the cases follow that header. The shared
 * Settings starts from defaults, and initTestCase sets its mechanic separator to ", " once before
 * any case runs.
 */
#include "analysis/datachart.h"
#include "analysis/historychart.h"
#include "analysis/nodechart.h"
#include "common/commatext.h"
#include "common/dates.h"
#include "settings/settings.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The chart's points as "label=y" texts.
QStringList Shown(const DataChartSeries &series)
{
    // Matching whole label lists checks both the categories and their order.
    QStringList out;
    for (const DataChartPoint &p : series.points)
        out.append(p.label + u'=' + QString::number(p.y));
    return out;
}

// The rows reach edge cases: a mechanic field with two values, a spelling that differs only in
// case, an empty mechanic, a year of 0, a non-numeric playing time, a rating of 0, and a double
// blank inside a name.
const QStringList kGames = {
    u"id,name,year,mechanic,playingtime,userrating,category"_s,
    u"1,\"Dice Tower\",2001,\"Dice Rolling, Hand Management\",60,8,Bluff"_s,
    u"2,\"Hand  Made\",2002,\"Hand Management\",90,0,card"_s,
    u"3,Action,0,\"dice rolling\",n/a,7.5,Action"_s,
    u"4,Deduce,2004,\"\",30,6,Deduction"_s,
};

} // namespace

class TestChartData : public QObject
{
    Q_OBJECT

    Settings settings = Settings::defaults(u"/nowhere/"_s);

private slots:
    void initTestCase() { settings.sepa_mechanic = u", "_s; }

    // Value 1 holds 60 and 90, which sum to 150 and average 75. Value 2 holds 480 and 0 and
    // averages 480, so the 0 is left out. An empty object averages 0.
    void categoryTotals()
    {
        TObjectIntData d;
        d.Add(60, 480);
        d.Add(90, 0);
        QCOMPARE(d.Average(1), 75.0);
        QCOMPARE(d.Average(2), 480.0);
        QCOMPARE(d.ValueToString(1), u"150"_s);
        QCOMPARE(TObjectIntData().Average(2), 0.0);
    }

    void categoryMode_data()
    {
        QTest::addColumn<QString>("horiz");
        QTest::addColumn<QString>("vert");
        QTest::addColumn<bool>("ratings");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("csv");
        // The multi-valued column splits at its separator; case is ignored
        // in grouping (the first spelling names the category); an empty
        // field is a category of its own.
        QTest::addRow("count per mechanic")
            << u"mechanic"_s << QString() << false
            << QStringList{u"=1"_s, u"Dice Rolling=2"_s, u"Hand Management=2"_s}
            << QStringList{u"\"\";1"_s, u"\"Dice Rolling\";2"_s, u"\"Hand Management\";2"_s};
        // Games of 60 and 90 minutes share Hand Management: the bar is the
        // average, the file the sum; "n/a" counts as 1.
        QTest::addRow("average playing time")
            << u"mechanic"_s << u"playingtime"_s << false
            << QStringList{u"=30"_s, u"Dice Rolling=30.5"_s, u"Hand Management=75"_s}
            << QStringList{u"\"\";30"_s, u"\"Dice Rolling\";61"_s, u"\"Hand Management\";150"_s};
        // Ratings 8 and 0 (unrated): 8.
        QTest::addRow("user ratings")
            << u"mechanic"_s << QString() << true
            << QStringList{u"=6"_s, u"Dice Rolling=7.75"_s, u"Hand Management=8"_s}
            << QStringList{u"\"\";6"_s, u"\"Dice Rolling\";15.5"_s, u"\"Hand Management\";8"_s};
        // A single-valued column keeps blanks inside the value.
        QTest::addRow("names as they are")
            << u"name"_s << QString() << false
            << QStringList{u"Action=1"_s, u"Deduce=1"_s, u"Dice Tower=1"_s, u"Hand  Made=1"_s}
            << QStringList{u"\"Action\";1"_s, u"\"Deduce\";1"_s, u"\"Dice Tower\";1"_s,
                           u"\"Hand  Made\";1"_s};
    }
    void categoryMode()
    {
        QFETCH(QString, horiz);
        QFETCH(QString, vert);
        QFETCH(bool, ratings);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, csv);
        // Columns are found by name in the header. An empty vert becomes -1, no vertical column,
        // which counts games; with no vertical column, the title and file name start with the
        // dash, as in "-mechanic".
        const QStringList header = SplitCommaText(kGames.first());
        DataChartRequest r;
        r.horiz = int(header.indexOf(horiz));
        r.vert = vert.isEmpty() ? -1 : int(header.indexOf(vert));
        r.userRatings = ratings;
        const DataChartSeries s = BuildDataChart(kGames, r, settings);
        QVERIFY(s.added);
        QCOMPARE(Shown(s), shown);
        QCOMPARE(s.csv, csv);
        QCOMPARE(s.title, vert + u'-' + horiz);
        QCOMPARE(s.csvName, u"chart_"_s + vert + u'-' + horiz + u".csv"_s);
    }

    void rangeAndSorting()
    {
        DataChartRequest r;
        r.horiz = 6; // category: Bluff, card, Action, Deduction
        r.horMin = u"B"_s;
        r.horMax = u"D"_s;
        // Deduction sorts after D, Action before B; "card" (lower case)
        // sorts after "D" in exact character order.
        QCOMPARE(Shown(BuildDataChart(kGames, r, settings)), QStringList{u"Bluff=1"_s});
        // With "d" as the upper bound, the upper-case names from B on and the lower-case "card"
        // all fit, but "Action" still falls below "B".
        r.horMax = u"d"_s;
        QCOMPARE(Shown(BuildDataChart(kGames, r, settings)),
                 (QStringList{u"Bluff=1"_s, u"card=1"_s, u"Deduction=1"_s}));

        DataChartRequest sorted;
        sorted.horiz = 1;
        sorted.vert = 4;
        // Column 4 values are 60, 90, "n/a" (read as 1) and 30; descending puts them in the order
        // 90, 60, 30, 1.
        sorted.sorting = ChartSorting::Descending;
        const DataChartSeries s = BuildDataChart(kGames, sorted, settings);
        QCOMPARE(Shown(s), (QStringList{u"Hand  Made=90"_s, u"Dice Tower=60"_s, u"Deduce=30"_s,
                                        u"Action=1"_s}));
        // x follows the sorted position, 0 to 3, not the row order.
        for (qsizetype i = 0; i < s.points.size(); ++i)
            QCOMPARE(s.points[i].x, double(i));
        sorted.sorting = ChartSorting::Ascending;
        QCOMPARE(Shown(BuildDataChart(kGames, sorted, settings)).first(), u"Action=1"_s);
    }

    void numbersMode()
    {
        DataChartRequest r;
        r.numbers = true;
        r.horiz = 2; // year
        r.vert = 4;  // playingtime
        const DataChartSeries s = BuildDataChart(kGames, r, settings);
        QVERIFY(s.added);
        // Game 3 has year 0 and no number of minutes: not plotted.
        QCOMPARE(s.points.size(), 3);
        QCOMPARE(s.points[1].label, u"Hand  Made"_s);
        QCOMPARE(s.points[1].x, 2002.0);
        QCOMPARE(s.points[1].y, 90.0);
        QCOMPARE(s.csv, (QStringList{u"\"Dice Tower\";2001;60"_s, u"\"Hand  Made\";2002;90"_s,
                                     u"\"Deduce\";2004;30"_s}));
        QCOMPARE(s.title, u"playingtime-year"_s);

        // Numbers read with "." in a comma locale too.
        r.vert = 5;
        const DataChartSeries german =
            BuildDataChart(kGames, r, settings, QLocale(QLocale::German));
        QCOMPARE(german.points.size(), 2); // ratings 8 and 6; game 2's rating is 0
        // Axes swapped: the rating is on x and the year on y. A csv row reads label, x, then y.
        r.horiz = 5;
        r.vert = 2;
        QCOMPARE(BuildDataChart(kGames, r, settings, QLocale(QLocale::German)).csv.value(0),
                 u"\"Dice Tower\";8;2001"_s);

        // Without a vertical column, or without a horizontal one, nothing.
        r.vert = -1;
        QVERIFY(!BuildDataChart(kGames, r, settings).added);
        r.numbers = false;
        r.horiz = -1;
        QVERIFY(!BuildDataChart(kGames, r, settings).added);
    }

    void fileNameStaysInItsFolder()
    {
        // A header cell that tries to climb folders becomes part of the csv name, which must hold
        // no slash.
        const QStringList games = {u"\"../../x\",name"_s, u"1,a"_s};
        DataChartRequest r;
        r.horiz = 0;
        QVERIFY(!BuildDataChart(games, r, settings).csvName.contains(u'/'));
    }

    void fiveThousandCategories()
    {
        QStringList games = {u"id,name,family"_s};
        // 20000 games spread over 5000 families, each also in "Shared". Each family gets 20000 /
        // 5000 = 4 games and Shared gets all 20000, giving 5001 categories, with Shared sorting
        // after every "Family" name.
        for (int i = 0; i < 20000; ++i)
            games.append(u"%1,Game%1,\"Family %2\\13\\Shared\""_s.arg(i).arg(i % 5000));
        Settings s = settings;
        s.sepa_family = u"\\13\\"_s;
        DataChartRequest r;
        r.horiz = 2;
        const DataChartSeries series = BuildDataChart(games, r, s);
        QCOMPARE(series.categories, 5001);
        QCOMPARE(series.points.size(), 5001);
        QCOMPARE(series.points.last().label, u"Shared"_s);
        QCOMPARE(series.points.last().y, 20000.0);
        QCOMPARE(series.points.first().y, 4.0);
    }

    void markTexts_data()
    {
        QTest::addColumn<int>("marks");
        QTest::addColumn<QString>("text");
        QTest::addRow("none") << 0 << QString();
        QTest::addRow("names") << 1 << u"Bluff"_s;
        QTest::addRow("percent") << 2 << u"25.0%"_s;
        QTest::addRow("values") << 3 << u"7.50"_s;
        QTest::addRow("names, %%") << 4 << u"Bluff, 25.0%"_s;
        QTest::addRow("names, val.") << 5 << u"Bluff, 7.50"_s;
        QTest::addRow("names, %%, val.") << 6 << u"Bluff, 25.0%, 7.50"_s;
    }
    void markTexts()
    {
        QFETCH(int, marks);
        QFETCH(QString, text);
        // 7.5 of a total of 30 is 25.0%. The percent has one decimal, the value two, and the parts
        // are joined by ", " in the order name, percent, value.
        QCOMPARE(ChartMarkText(ChartMarks(marks), u"Bluff"_s, 7.5, 30, QLocale::c()), text);
    }

    void buyingHistory()
    {
        const auto d = [](int y, int m, int day) {
            return JoinCommaText({ShortDate(QDate(y, m, day))});
        };
        const QStringList games = {
            u"id,name,st_owned,last_modified"_s,
            u"1,A,1,"_s + d(2020, 1, 10),
            u"2,B,1,"_s + d(2021, 3, 5),
            u"3,C,0,"_s + d(2020, 6, 1),
            u"4,D,x,"_s + d(2020, 6, 1), // status no integer
            u"5,E,1,yesterday"_s,        // no date
            u"6,F,1"_s,                  // too short
        };
        // Points come out in date order, not row order: B, the second game, gives the last point.
        const OwnedHistory h = BuyingHistory(games);
        QCOMPARE(h.Base, 1);
        const QList<HistoryPoint> points = h.UpdateChart();
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[0].date, QDate(2020, 1, 10));
        QCOMPARE(points[0].owned, 2);
        QCOMPARE(points[1].date, QDate(2020, 6, 1));
        QCOMPARE(points[1].owned, 1);
        QCOMPARE(points[2].date, QDate(2021, 3, 5));
        QCOMPARE(points[2].owned, 2);

        // A column missing: an empty history.
        QVERIFY(BuyingHistory({u"id,name,st_owned"_s, u"1,A,1"_s}).UpdateChart().isEmpty());

        // A locale whose short dates have two-digit years.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // A short date string with a two-digit year must still read back as the year 2024.
        QCOMPARE(ReadShortDate(us.toString(QDate(2024, 3, 15), QLocale::ShortFormat), us),
                 QDate(2024, 3, 15));
    }

    void nodePlacementOn720Pixels()
    {
        // Boxes are 80 pixels square on a 100-pixel step from a margin of 10. On 720 pixels, the
        // seventh box ends at 690. An eighth at 710 would end at 790, so it wraps to the next row.
        NodePlacer placer(720);
        QList<QPoint> corners;
        for (int i = 0; i < 9; ++i) {
            const QRect r = placer.next();
            QCOMPARE(r.size(), QSize(80, 80));
            corners.append(r.topLeft());
        }
        QCOMPARE(corners, (QList<QPoint>{{10, 10},
                                         {110, 10},
                                         {210, 10},
                                         {310, 10},
                                         {410, 10},
                                         {510, 10},
                                         {610, 10},
                                         {10, 110},
                                         {110, 110}}));
    }

    void connectorSides_data()
    {
        QTest::addColumn<QRect>("b");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        const int L = int(NodeSide::Left), R = int(NodeSide::Right), T = int(NodeSide::Top),
                  B = int(NodeSide::Bottom);
        // From the box at (110, 110).
        QTest::addRow("below") << QRect(110, 210, 80, 80) << B << T;
        QTest::addRow("above") << QRect(110, 10, 80, 80) << T << B;
        QTest::addRow("right on the row") << QRect(210, 110, 80, 80) << R << L;
        QTest::addRow("left on the row") << QRect(10, 110, 80, 80) << L << R;
        // dx and dy are both 100; the tie goes sideways.
        QTest::addRow("diagonal goes sideways") << QRect(210, 210, 80, 80) << R << L;
        // dx is -100 and dy is -200, so the larger vertical distance picks the top side.
        QTest::addRow("steeper goes up") << QRect(10, -90, 80, 80) << T << B;
    }
    void connectorSides()
    {
        QFETCH(QRect, b);
        QFETCH(int, from);
        QFETCH(int, to);
        const auto [a, z] = ConnectorSides(QRect(110, 110, 80, 80), b);
        QCOMPARE(int(a), from);
        QCOMPARE(int(z), to);
    }

    void nodeChartFromTables()
    {
        TempFolder folder;
        folder.write(
            u"tbDesigner.txt"_s,
            "id,name\r\n7,\"Ann Ay\"\r\n12,\"Bob Bee\"\r\n9,\"Cy Sea\"\r\n12,\"Bob Again\"\r\n"
            "bad\r\n");
        folder.write(u"tbGameDesi.txt"_s,
                     "game,designer\r\n100,7\r\n100,12\r\n100,9\r\n200,7\r\n300,7\r\n300,9\r\n"
                     "400,7\r\n400,12\r\n");
        // Game 400 is in the link table but not in the game list.
        const NodeGameMap games = NodeGames({u"id,name"_s, u"100,\"Three Makers\""_s, u"200,Solo"_s,
                                             u"300,Pair"_s, u"300,Other Name"_s});
        QCOMPARE(games.size(), size_t(3));
        QCOMPARE(games.at(u"300"_s), u"Pair"_s);

        const NodeKind &designer = NodeKinds().at(2);
        QCOMPARE(designer.item, u"Designer"_s);
        // The "bad" line makes no box. The repeated 12 takes the fourth grid slot, at (310, 10).
        const NodeLayout layout = LayoutNodeChart(folder.path(), designer, games, 720);
        // A repeated ID draws its box but is not an entry.
        QCOMPARE(layout.boxes.size(), 4);
        QCOMPARE(layout.boxes[3].caption, u"Bob Again"_s);
        QCOMPARE(layout.boxes[3].rect.topLeft(), QPoint(310, 10));

        // Entries in ID text order: 12, 7, 9 (boxes 1, 0, 2).
        QStringList links;
        for (const NodeLink &l : layout.links)
            links.append(
                u"%1-%2 %3"_s.arg(layout.boxes[l.from].id, layout.boxes[l.to].id, l.caption));
        // Game 100 links its three designers in pairs. Game 200 has one designer and makes no
        // link; game 300 makes 7-9; game 400 is not in the game list, so it makes none.
        QCOMPARE(links, (QStringList{u"12-7 Three Makers"_s, u"12-9 Three Makers"_s,
                                     u"7-9 Three Makers"_s, u"7-9 Pair"_s}));
        // Box 12 (110) to box 7 (10) on one row: left to right; offset 40.
        QCOMPARE(int(layout.links[0].fromSide), int(NodeSide::Left));
        QCOMPARE(int(layout.links[0].toSide), int(NodeSide::Right));
        QCOMPARE(layout.links[0].offset, 40);

        // A missing table draws nothing.
        QVERIFY(LayoutNodeChart(folder.path(), NodeKinds().at(0), games, 720).boxes.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestChartData)
#include "tst_chartdata.moc"

#include "analysis/playstats.h"
#include "common/textfile.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QRegularExpression>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

TObjectPlayStat Record(const QString &user, const QString &name, int score, int win = 0,
                       int players = 2)
{
    TObjectPlayStat r;
    r.Username = user;
    r.Name = name;
    r.Score = score;
    r.Win = win;
    r.Players = players;
    return r;
}

// A month page of the site's plays-by-game listing: one row per game in the
// shape the reader expects (the plays four lines and the unique players
// eight lines below the game link), tab-indented like the site's pages.
QByteArray ListingPage(const QList<YearPlaysRow> &rows)
{
    QByteArray page = "<html><body>\n<table class='forum_table'>\n";
    for (const YearPlaysRow &r : rows) {
        page += "<tr>\n\t<td class='collection_objectname'>\n";
        page +=
            "\t\t<a  href=\"/boardgame/" + r.id.toUtf8() + "/slug\" >" + r.name.toUtf8() + "</a>\n";
        page += "\t</td>\n\t<td class='collection_plays'>\n\t\t<div>\n";
        page += "\t\t\t" + QByteArray::number(r.plays) + "\n";
        page += "\t\t</div>\n\t</td>\n\t<td class='collection_plays'>\n";
        page += "\t\t<a href=\"/playstats/thing/" + r.id.toUtf8() + "\">" +
                QByteArray::number(r.unique) + "</a>\n";
        page += "\t</td>\n</tr>\n";
    }
    return page + "</table>\n</body></html>\n";
}

} // namespace

class TestPlayStats : public QObject
{
    Q_OBJECT

private slots:
    void scoreViews()
    {
        // A zero score is no score; a negative one pads to no integer, so
        // it has no bar but still counts in the line.
        const QList<TObjectPlayStat> records{Record(u"ann"_s, {}, 12, 1), Record(u"bob"_s, {}, 5),
                                             Record(u"cy"_s, {}, 0, 1), Record(u"ann"_s, {}, 12)};
        QCOMPARE(ScoreBars(records, false), (QList<ChartBar>{{u"5"_s, 1}, {u"12"_s, 2}}));
        QCOMPARE(ScoreMessage(SummariseScores(records, false), QLocale::c()),
                 u"Min: 5 - Max: 12 - Average: 9.66666666666667"_s);
        QCOMPARE(ScoreMessage(SummariseScores(records, false), QLocale(QLocale::German)),
                 u"Min: 5 - Max: 12 - Average: 9,66666666666667"_s);
        QCOMPARE(ScoreBars(records, true), (QList<ChartBar>{{u"12"_s, 1}}));
        QCOMPARE(ScoreMessage(SummariseScores(records, true), QLocale::c()),
                 u"Min: 12 - Max: 12 - Average: 12"_s);

        const QList<TObjectPlayStat> negative{Record(u"a"_s, {}, -3), Record(u"b"_s, {}, 4)};
        QCOMPARE(ScoreBars(negative, false), (QList<ChartBar>{{u"4"_s, 1}}));
        QCOMPARE(ScoreMessage(SummariseScores(negative, false), QLocale::c()),
                 u"Min: -3 - Max: 4 - Average: 0.5"_s);

        // Nothing to average: a plain line, not a division by zero.
        const QList<TObjectPlayStat> none{Record(u"a"_s, {}, 0)};
        QVERIFY(ScoreBars(none, false).isEmpty());
        QCOMPARE(ScoreMessage(SummariseScores(none, false), QLocale::c()),
                 u"No play with a score"_s);

        const QList<TObjectPlayStat> pairs{
            Record(u"a"_s, {}, 10, 0, 3), Record(u"b"_s, {}, 10, 0, 3), Record(u"c"_s, {}, 7, 0, 4),
            Record(u"d"_s, {}, 0, 0, 4)};
        QCOMPARE(ScorePlayerPoints(pairs), (QList<ScorePoint>{{7, 4, 1}, {10, 3, 2}}));
    }

    void usersView()
    {
        // The logged name stands in for an empty user name; both empty is
        // nobody; names meet ignoring case, the first form names the bar.
        const QList<TObjectPlayStat> records{Record(u"ann"_s, {}, 0), Record(u"bob"_s, {}, 3),
                                             Record(u"ANN"_s, {}, 0), Record({}, u"Carl"_s, 1),
                                             Record({}, {}, 4)};
        QCOMPARE(UserBars(records),
                 (QList<ChartBar>{{u"ann 2"_s, 2}, {u"bob 1"_s, 1}, {u"Carl 1"_s, 1}}));
    }

    void gatherFromResult()
    {
        TempFolder csv;
        const QByteArray header =
            "PlayID;UserID;Username;Name;Win;New;Score;Color;Players;Date;\r\n";
        csv.write(u"playt_000013.csv"_s,
                  header + "\"1\";\"7\";\"ann\";\"Ann\";1;0;12;\"red\";2;2024-01-02;\r\n");
        csv.write(u"playt_000014.csv"_s,
                  header + "\"2\";\"8\";\"bob\";\"Bob\";0;0;5;\"\";3;2024-01-03;\r\n"
                           "broken;line\r\n");
        const QStringList result{
            u"id,name,a,b,c,yearpublished"_s,
            u"13,Catan,x,x,x,1995"_s,
            u"14,CATAN,x,x,x,2015"_s, // same name: shown with its year
            u"15,Azul,x,x,x,2017"_s,  // no file
            u"16,Short,x"_s,          // too few fields
        };
        const PlayStatsInput input = GatherPlayStats(result, csv.path());
        QCOMPARE(input.games.size(), 2);
        QCOMPARE(input.games[0].line, u"Catan"_s);
        QCOMPARE(input.games[1].line, u"CATAN (2015)"_s);
        QCOMPARE(input.games[1].paddedId, u"000014"_s);
        QCOMPARE(input.data.size(), 2);
        QCOMPARE(RecordsOf(input.data, u"000014"_s).value(0).Score, 5);
    }

    void playDates_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("point");
        QTest::addRow("past") << u"2024-03-03;4"_s << true;
        QTest::addRow("today") << u"2024-06-15;1"_s << true;
        QTest::addRow("future") << u"2024-06-16;2"_s << false;
        QTest::addRow("month 00") << u"2024-00-10;2"_s << false;
        QTest::addRow("day 31 of April") << u"2024-04-31;2"_s << false;
        QTest::addRow("count not an integer") << u"2024-03-03;x"_s << false;
        QTest::addRow("one field") << u"2024-03-03"_s << false;
    }
    void playDates()
    {
        QFETCH(QString, line);
        QFETCH(bool, point);
        TempFolder dir;
        const QString file = dir.write(u"playd_000013.csv"_s, "Date;Plays\r\n" + line.toUtf8());
        const DatePoints points = ReadPlayDates(file, QDate(2024, 6, 15));
        QCOMPARE(points.size(), point ? 1 : 0);
    }

    void gatherDates()
    {
        TempFolder csv;
        csv.write(u"playd_000013.csv"_s, "Date;Plays\r\n2024-03-03;4\r\n2024-03-05;1\r\n");
        const QList<DateSeries> series = GatherPlayDates(
            {u"id,name"_s, u"13,Catan"_s, u"14,Azul"_s, u"x,Bad"_s}, csv.path(), QDate(2024, 6, 1));
        QCOMPARE(series.size(), 1);
        QCOMPARE(series[0].name, u"Catan"_s);
        QCOMPARE(series[0].points, (DatePoints{{QDate(2024, 3, 3), 4}, {QDate(2024, 3, 5), 1}}));
    }

    void yearPageNames()
    {
        SiteConfig site;
        site.base = u"https://site"_s;
        QCOMPARE(PlaysYearPageUrl(site, 2023, 2, 1),
                 u"https://site/plays/bygame/start/2023-2-01/end/2023-2-28/page/1"_s);
        QCOMPARE(PlaysYearPageFile(2023, 2, 1), u"2023_2_plays_page_1.html"_s);
        QVERIFY(PlaysYearPageUrl(SiteConfig{}, 2024, 2, 3).endsWith(u"/end/2024-2-29/page/3"_s));
        QVERIFY(PlaysYearPageUrl(SiteConfig{}, 2023, 12, 1)
                    .contains(u"start/2023-12-01/end/2023-12-31"_s));
    }

    void yearPageReading()
    {
        const QByteArray page = ListingPage(
            {{u"13"_s, u"Catan &amp; Co"_s, 10, 4}, {u"822"_s, u"Carcassonne"_s, 7, 3}});
        QStringList lines = SplitLines(QString::fromUtf8(page));
        // A link without the "/" after the ID yields nothing.
        lines.append(u"<a  href=\"/boardgame/99"_s);
        const QList<YearPlaysRow> rows = ParsePlaysYearPage(lines);
        QCOMPARE(rows, (QList<YearPlaysRow>{{u"13"_s, u"Catan & Co"_s, 10, 4},
                                            {u"822"_s, u"Carcassonne"_s, 7, 3}}));
        // Counts past the end of the page read 0.
        const QList<YearPlaysRow> cut =
            ParsePlaysYearPage({u"<a  href=\"/boardgame/5/x\" >Five</a>"_s});
        QCOMPARE(cut, (QList<YearPlaysRow>{{u"5"_s, u"Five"_s, 0, 0}}));
    }

    void yearRun()
    {
        TempFolder home;
        Session session(home.path());
        session.site.base = u"https://site"_s;
        FakeRunControl run;
        FakeDownloader site;
        // January has two pages, March one; every other month fails.
        const QString jan = PlaysYearPageUrl(session.site, 2023, 1, 1);
        site.bodies[jan] = ListingPage({{u"13"_s, u"Catan"_s, 10, 4}, {u"9"_s, u"Nine"_s, 1, 1}});
        site.bodies[PlaysYearPageUrl(session.site, 2023, 1, 2)] =
            ListingPage({{u"822"_s, u"Carcassonne"_s, 2, 2}});
        site.bodies[PlaysYearPageUrl(session.site, 2023, 1, 3)] = ListingPage({});
        site.bodies[PlaysYearPageUrl(session.site, 2023, 3, 1)] =
            ListingPage({{u"13"_s, u"Catan (renamed)"_s, 5, 5}});

        const PlaysYearOutcome done = RunPlaysYear(session, run, site, 2023);
        QCOMPARE(done.status, PlaysYearOutcome::Status::Done);
        QCOMPARE(done.games, 3);
        // Sorted by ID text; January and March of game 13 are one line.
        QCOMPARE(LoadTextFile(home.file(u"all_plays_2023.csv"_s)),
                 (QStringList{u"ID,Game,Plays,Unique"_s, u"13;\"Catan\";15;9"_s,
                              u"822;\"Carcassonne\";2;2"_s, u"9;\"Nine\";1;1"_s}));
        QVERIFY(QFile::exists(home.file(u"geeklist/2023_1_plays_page_2.html"_s)));
        QCOMPARE(run.busyChanges, (QList<bool>{true, false}));
        const auto asked = [&] {
            QStringList urls;
            for (const auto &r : site.requests)
                urls.append(r.url);
            return urls;
        };
        QVERIFY(
            asked().contains(u"https://site/plays/bygame/start/2023-2-01/end/2023-2-28/page/1"_s));
        QCOMPARE(asked().size(), 3 + 1 + 1 + 10); // Jan 3 pages, Mar 1 + its empty end, others 1

        // A cached month page is never fetched again, not even the failed ones
        // that left no file: those are asked again.
        site.requests.clear();
        RunPlaysYear(session, run, site, 2023);
        QCOMPARE(asked().size(), 11); // the missing March page 2 and ten months
        QVERIFY(!asked().contains(jan));

        // Stop: the year's file is not rewritten.
        QFile::remove(home.file(u"all_plays_2023.csv"_s));
        FakeRunControl stopping;
        stopping.stopAtProcessEvents = 2;
        QCOMPARE(RunPlaysYear(session, stopping, site, 2023).status,
                 PlaysYearOutcome::Status::Stopped);
        QVERIFY(!QFile::exists(home.file(u"all_plays_2023.csv"_s)));
    }
};

QTEST_GUILESS_MAIN(TestPlayStats)
#include "tst_playstats.moc"

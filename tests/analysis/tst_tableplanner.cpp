/*
 * Tests the table planner and its helpers without a network. The site object answers from bodies
 * the tests set per URL and keeps a list of the requests made. Builders produce the planner's CSV
 * game list, the site's rated-collection XML and its plays pages. The Planner fixture wires a
 * session in a temporary home to the planner, fixes today's date and runs Execute with a seeded
 * generator, so repeated runs draw the same plans. The first tests cover the history record,
 * played percentages, line IDs, settings and gamer lists. The later ones run whole plans and check
 * vote limits, seating rules, playing time, cached downloads, history parsing, scores and the
 * played report.
 */
#include "analysis/tableplanner.h"
#include "common/dates.h"
#include "common/textfile.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QDir>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A fixed day keeps the day counts and the ShortDate values stable: a play on 2024-06-10 is 6 days
// back, counting both ends.
const QDate kToday(2024, 6, 15);

// A result line's planner columns: ID, name, time and the player-count
// markers as "3B 4R" (3 players best, 4 recommended; the rest "N").
struct Game
{
    // Written both as the ID column and into the image path img/<id>.jpg.
    qint64 id;
    QString name;
    int time;
    QString markers;
    // "Y" together with a base ID makes an expansion row, as in expansionLoggedWithBase; the
    // defaults "N" and 0 make a plain game.
    QString exp = u"N"_s;
    qint64 base = 0;
};

// Each marker token is a player count from 1 to 20 followed by one letter. For "3B", chopped(1)
// gives "3", so index 2 of the 20 "N" marks becomes "B".
QStringList ResultList(const QList<Game> &games)
{
    // Six fixed columns come before the 20 per-count columns, so a count n lands in column 6 + n -
    // 1 of a row.
    QStringList header{u"id"_s, u"name"_s, u"image"_s, u"exp"_s, u"basegame"_s, u"playingtime"_s};
    for (int n = 1; n <= 20; ++n)
        header.append(QString::number(n) + u"player"_s);
    QStringList list{header.join(u',')};
    for (const Game &g : games) {
        QStringList marks(20, u"N"_s);
        for (const QString &m : g.markers.split(u' ', Qt::SkipEmptyParts))
            marks[m.chopped(1).toInt() - 1] = m.right(1);
        // The name is wrapped in double quotes so that the list's CSV reader keeps it as one
        // field.
        list.append(QString::number(g.id) + u",\""_s + g.name + u"\",img/"_s +
                    QString::number(g.id) + u".jpg,"_s + g.exp + u',' + QString::number(g.base) +
                    u',' + QString::number(g.time) + u',' + marks.join(u','));
    }
    return list;
}

// A rated collection of the site (version 2 with stats): game ID, rating.
QByteArray VoteDocument(const QList<QPair<int, QString>> &ratings)
{
    // totalitems matches the number of items written. Each item varies only in objectid and the
    // rating text, which is copied as given, so tests can pass "4.5" or any other string.
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
                     "<items totalitems=\"" +
                     QByteArray::number(ratings.size()) + "\" termsofuse=\"x\">\n";
    for (const auto &[id, rating] : ratings)
        doc += "<item objecttype=\"thing\" objectid=\"" + QByteArray::number(id) +
               "\" subtype=\"boardgame\" collid=\"1\"><name sortindex=\"1\">G</name>"
               "<stats minplayers=\"2\" maxplayers=\"4\"><rating value=\"" +
               rating.toUtf8() +
               "\"><usersrated value=\"10\" /><average value=\"7.1\" /></rating></stats>"
               "<status own=\"1\" /></item>\n";
    return doc + "</items>\n";
}

// A page of a user's plays: (game ID, name, date, quantity attribute or
// empty for none).
struct LoggedPlay
{
    int id;
    QString name;
    QString date;
    QString quantity = u"1"_s;
};
QByteArray PlaysDocument(const QString &user, const QList<LoggedPlay> &plays)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<plays username=\"" +
                     user.toUtf8() + "\" userid=\"7\" total=\"" + QByteArray::number(plays.size()) +
                     "\" page=\"1\">\n";
    // Play IDs run from 1 in document order and are unique within one page.
    int playId = 1;
    for (const LoggedPlay &p : plays) {
        doc += "<play id=\"" + QByteArray::number(playId++) + "\" date=\"" + p.date.toUtf8() + "\"";
        // An empty quantity leaves the attribute out, which lets historyReading check the case of
        // a missing quantity.
        if (!p.quantity.isEmpty())
            doc += " quantity=\"" + p.quantity.toUtf8() + "\"";
        doc += " length=\"0\" incomplete=\"0\" nowinstats=\"0\" location=\"\"><item name=\"" +
               p.name.toUtf8() + "\" objecttype=\"thing\" objectid=\"" + QByteArray::number(p.id) +
               "\"><subtypes><subtype value=\"boardgame\" /></subtypes></item></play>\n";
    }
    return doc + "</plays>\n";
}
// A page with no plays. Tests serve it after the last real page, and cachedFilesReadOnce shows
// that fetching stops once it arrives.
const QByteArray kNoPlays = PlaysDocument(u"x"_s, {});

// Members are built in declaration order. home must exist before session takes its path, and
// session, run and site must exist before planner takes references to them, so reordering these
// fields would hand the planner objects that are not yet built.
struct Planner
{
    TempFolder home;
    Session session{home.path()};
    FakeRunControl run;
    FakeDownloader site;
    TablePlanner planner{session, run, site};
    TableSettings settings;
    // A fixed seed makes the planner's random draws repeat from run to run; sevenGamersTwoTables
    // reseeds it to try other draws.
    QRandomGenerator rng{20240615};

    Planner()
    {
        // The base must match the prefix used by voteUrl and playsUrl, or the bodies set for those
        // URLs would never be found.
        session.site.base = u"https://site"_s;
        planner.setToday(kToday);
    }
    QString voteUrl(const QString &user) const
    {
        return u"https://site/xmlapi2/collection?username="_s + user + u"&rated=1&stats=1"_s;
    }
    QString playsUrl(const QString &user, int page) const
    {
        // Pages are padded to three digits, so page 2 becomes "page=002".
        return u"https://site/xmlapi2/plays?username="_s + user + u"&subtype=boardgame&page="_s +
               QString::number(page).rightJustified(3, u'0');
    }
    // Serves one page of plays followed by an empty page 2, which is the sequence that ends the
    // history download.
    void servePlays(const QString &user, const QList<LoggedPlay> &plays)
    {
        site.bodies[playsUrl(user, 1)] = PlaysDocument(user, plays);
        site.bodies[playsUrl(user, 2)] = kNoPlays;
    }
    // Only the first list is looked up on the site; cachedFilesReadOnce shows requests for ann but
    // none for Carl.
    PlanOutcome plan(const QStringList &bgg, const QStringList &other = {})
    {
        return planner.Execute(bgg, other, settings, rng);
    }
    // Request URLs in the order they were made, so tests can check the order of fetches as well as
    // which ones happened.
    QStringList urls() const
    {
        QStringList out;
        for (const auto &r : site.requests)
            out.append(r.url);
        return out;
    }
};

// Checks a plan against the rules every plan obeys: every gamer seated
// once, no game twice, and the last table's game best for its size.
void CheckPlan(const Plan &plan, const QStringList &gamers, const PlannerGames &games,
               const QString &best)
{
    QStringList seated;
    QList<int> rows;
    for (const PlanTable &t : plan.tables) {
        seated += t.gamers;
        // A row is a game's line in the list, so finding the same row at two tables would mean one
        // game was used twice.
        QVERIFY(!rows.contains(t.row));
        rows.append(t.row);
    }
    // Both lists are sorted so that seating order does not matter, while a gamer seated twice or
    // left out still makes the comparison fail.
    seated.sort();
    QStringList all = gamers;
    all.sort();
    QCOMPARE(seated, all);
    const PlanTable &last = plan.tables.last();
    // The marker is read at the last table's real head count, so a table that ends up with more or
    // fewer gamers than its game suits fails here.
    QCOMPARE(games.marker(last.row, int(last.gamers.size())), best);
}

} // namespace

class TestTablePlanner : public QObject
{
    Q_OBJECT

private slots:
    void history()
    {
        TObjectHist h;
        // An empty record starts from the int maximum and from 0, so the first date added sets
        // both year bounds.
        QCOMPARE(h.Year_min(), 2147483647);
        QCOMPARE(h.Year_max(), 0);
        h.Date_add(QDate(2024, 3, 3), 2);
        // A second add on the same date merges into that date's entry, giving 2 + 1 = 3, instead
        // of creating a new entry.
        h.Date_add(QDate(2024, 3, 3), 1);
        h.Date_add(QDate(2019, 11, 20), 4);
        h.slDates.append({u"20x1-01-01"_s, TObjectInteger(9)}); // left out by the years
        // The 2024 entry is still first after the 2019 date is added later.
        QCOMPARE(h.slDates.first().first, u"2024-03-03"_s);
        QCOMPARE(h.slDates.first().second.Number, 3);
        QCOMPARE(h.Year_get(2024), 3);
        QCOMPARE(h.Year_get(2023), 0);
        QCOMPARE(h.Year_min(), 2019);
        QCOMPARE(h.Year_max(), 2024);
    }

    void playedCounts_data()
    {
        QTest::addColumn<int>("played");
        QTest::addColumn<int>("unplayed");
        QTest::addColumn<QString>("percent");
        // Percentages are rounded to whole numbers: 7 of 10 gives 70%, and 1 of 3 is 33.3, which
        // gives 33%.
        QTest::addRow("7 of 10") << 7 << 3 << u"70%"_s;
        QTest::addRow("1 of 3") << 1 << 2 << u"33%"_s;
        // 1 of 8 is exactly 12.5, and it is expected to round to the even 12 rather than up to 13.
        QTest::addRow("1 of 8, half to even") << 1 << 7 << u"12%"_s;
        // When there are no games at all, the percentage is an empty string instead of a division
        // by zero.
        QTest::addRow("none") << 0 << 0 << QString();
    }
    void playedCounts()
    {
        QFETCH(int, played);
        QFETCH(int, unplayed);
        QFETCH(QString, percent);
        const PlayedCounts c = CountPlayed(played, unplayed);
        QCOMPARE(c.total, played + unplayed);
        QCOMPARE(c.percent, percent);
    }

    void playedLineIds()
    {
        QCOMPARE(PlayedLineId(u"00010-001 Catan (13) - 1/2/24"_s), 13);
        QCOMPARE(PlayedLineId(u"Azul (230802)"_s), 230802);
        // 0 is expected even though "(13)" follows: a first group in parentheses that is not a
        // number is not skipped over.
        QCOMPARE(PlayedLineId(u"Catan (2nd ed.) (13)"_s), 0);
        QCOMPARE(PlayedLineId(u"Nothing here"_s), 0);
    }

    void settingsAndGamers()
    {
        TempFolder home;
        const QString ini = home.write(u"tabulon.ini"_s, "[main]\nuser=ann\n[table]\nbalance=12\n");
        TableSettings t = ReadTableSettings(ini);
        QCOMPARE(t.balance, 5); // out of range: the default
        t.table_number = 3;
        t.user_vote = false;
        t.time_max = 90;
        QVERIFY(WriteTableSettings(ini, t));
        const TableSettings back = ReadTableSettings(ini);
        QCOMPARE(back.table_number, 3);
        QCOMPARE(back.user_vote, false);
        QCOMPARE(back.time_max, 90);
        QVERIFY(LoadTextFile(ini).contains(u"user=ann"_s));

        GamerLists lists;
        // Names joined by "+" are split into separate users and added as site gamers.
        lists.addUsers(u"zoe + Ann"_s);
        // The surrounding spaces are trimmed, so "bob" is the name stored.
        QVERIFY(lists.add(u"  bob "_s, true));
        QVERIFY(!lists.add(u"ANN"_s, false)); // in the other list already
        QVERIFY(!lists.add(u"   "_s, false));
        QVERIFY(lists.add(u"Carl"_s, false));
        // The list is expected in alphabetical order, not in the order the names were added.
        QCOMPARE(lists.bgg, (QStringList{u"Ann"_s, u"bob"_s, u"zoe"_s}));
        // The save and load round trip goes through the home folder and has to restore both lists.
        QVERIFY(lists.save(home.path(), false));
        GamerLists again;
        again.load(home.path());
        QCOMPARE(again.bgg, lists.bgg);
        QCOMPARE(again.other, QStringList{u"Carl"_s});
    }

    void oneAttemptWithoutSiteData()
    {
        Planner p;
        p.planner.setList(
            ResultList({{13, u"Catan"_s, 60, u"4B"_s}, {14, u"Azul"_s, 30, u"2R"_s}}));
        // With neither votes nor history in use, nothing is downloaded and a single attempt is
        // expected to be enough.
        p.settings.user_vote = false;
        p.settings.user_hist = false;
        // Four gamers give one table of 4. Only Catan is marked for 4 players, since Azul is
        // marked "R" for 2 only, so Catan is expected.
        const PlanOutcome out = p.plan({u"ann"_s, u"bob"_s}, {u"Carl"_s, u"Dora"_s});
        QCOMPARE(out.status, PlanOutcome::Status::Done);
        QCOMPARE(out.attempts, 1);
        QVERIFY(p.site.requests.isEmpty());
        QCOMPARE(out.plan.tables.size(), 1);
        QCOMPARE(out.plan.tables[0].name, u"Catan"_s);
        QCOMPARE(p.planner.log().value(0), u"Players: 4, tables: 1"_s);
        QCOMPARE(p.planner.log().value(1), u"Table n° 1"_s);
        QCOMPARE(p.planner.log().value(2), u"  Game: Catan (ID:13)"_s);
        QVERIFY(p.planner.log().value(3).startsWith(u"  Players (4): "_s));
    }

    void votesDecide_data()
    {
        QTest::addColumn<QString>("annVote");
        QTest::addColumn<QString>("bobVote");
        QTest::addColumn<bool>("found");
        // Votes of 4 and 3.5 average to 3.75, which is below 4.5.
        QTest::addRow("both below 4.5") << u"4"_s << u"3.5"_s << false;
        // Votes of 7 and 3 average to 5, which is above 4.5, so the draw finds a plan.
        QTest::addRow("average above") << u"7"_s << u"3"_s << true;
        // An average equal to 4.5 scores 0, and the NoSolution result shows that 0 is not enough.
        QTest::addRow("exactly 4.5 scores 0") << u"4.5"_s << u"4.5"_s << false;
    }
    void votesDecide()
    {
        QFETCH(QString, annVote);
        QFETCH(QString, bobVote);
        QFETCH(bool, found);
        Planner p;
        p.planner.setList(ResultList({{13, u"Catan"_s, 60, u"2B"_s}}));
        p.settings.user_hist = false;
        p.site.bodies[p.voteUrl(u"ann"_s)] = VoteDocument({{13, annVote}});
        p.site.bodies[p.voteUrl(u"bob"_s)] = VoteDocument({{13, bobVote}});
        const PlanOutcome out = p.plan({u"ann"_s, u"bob"_s});
        // With votes in use, all 100 attempts run, even in the row where a plan is found.
        QCOMPARE(out.attempts, 100);
        QCOMPARE(out.status, found ? PlanOutcome::Status::Done : PlanOutcome::Status::NoSolution);
        QCOMPARE(p.planner.log().contains(u"Sorry, I didn't find any valid solution"_s), !found);
        QVERIFY(p.planner.log().contains(u"Downloading votes for ann..."_s));
        QVERIFY(p.planner.log().contains(u"Checking votes for bob..."_s));
    }

    void sevenGamersTwoTables()
    {
        // Only a 4-player game is best for what the last table can get
        // after a first table of 3; the 3-player game is best for 3.
        const QList<Game> games{{1, u"Trio"_s, 30, u"3B"_s},
                                {2, u"Quad"_s, 30, u"4B"_s},
                                {3, u"Duo"_s, 30, u"2B 5R"_s},
                                {4, u"Penta"_s, 30, u"5B"_s}};
        const QStringList gamers{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s};
        // With bestrec 1 the first table may also use a game marked "R"; the last table must be
        // "B" either way, as CheckPlan checks.
        for (int bestrec : {0, 1}) {
            // Twenty seeds run different draws. Every split that can be reached has a game: first
            // table 3 with Quad for 4, 2 with Penta for 5, 5 with Duo for 2, or 4 with Trio for 3.
            for (quint32 seed = 1; seed <= 20; ++seed) {
                Planner p;
                p.rng.seed(seed);
                p.planner.setList(ResultList(games));
                p.settings.user_vote = false;
                p.settings.user_hist = false;
                p.settings.table_number = 2;
                p.settings.bestrec = bestrec;
                // All gamers are in the second list, so nothing is looked up on the site.
                const PlanOutcome out = p.plan({}, gamers);
                QCOMPARE(out.status, PlanOutcome::Status::Done);
                QCOMPARE(out.plan.tables.size(), 2);
                CheckPlan(out.plan, gamers, p.planner.games(), u"B"_s);
                const PlanTable &first = out.plan.tables.first();
                const QString firstMark =
                    p.planner.games().marker(first.row, int(first.gamers.size()));
                QVERIFY(firstMark == u"B"_s || (bestrec == 1 && firstMark == u"R"_s));
                // Sizes reachable by the moves from the base size 3.
                QVERIFY(first.gamers.size() >= 1 && first.gamers.size() <= 5);
            }
        }
    }

    void sizeLimitsAndDuplicates()
    {
        // One game best for 2: two tables of 2 would need it twice.
        Planner p;
        p.planner.setList(ResultList({{1, u"Duo"_s, 30, u"2B"_s}}));
        p.settings.user_vote = false;
        p.settings.user_hist = false;
        p.settings.table_number = 2;
        QCOMPARE(p.plan({}, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}).status,
                 PlanOutcome::Status::NoSolution);
        // The most gamers per table rule out a table of 4.
        Planner q;
        q.planner.setList(ResultList({{1, u"Quad"_s, 30, u"4B"_s}}));
        q.settings.user_vote = false;
        q.settings.user_hist = false;
        q.settings.ptab_max = 3;
        QCOMPARE(q.plan({}, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}).status,
                 PlanOutcome::Status::NoSolution);
        // A header alone: nothing to draw from.
        Planner h;
        h.planner.setList(ResultList({}));
        h.settings.user_vote = false;
        h.settings.user_hist = false;
        QCOMPARE(h.plan({}, {u"a"_s}).status, PlanOutcome::Status::NoSolution);
        // With no list set at all, as opposed to h's header-only list, the result is EmptyList and
        // a message passed to run, not NoSolution.
        Planner e;
        QCOMPARE(e.plan({}, {u"a"_s}).status, PlanOutcome::Status::EmptyList);
        QCOMPARE(e.run.messages, QStringList{u"The game list is empty"_s});
    }

    void playingTime_data()
    {
        QTest::addColumn<int>("timeMin");
        QTest::addColumn<int>("timeMax");
        QTest::addColumn<bool>("found");
        // The game's time is 0, so it only fits when the minimum is 0.
        QTest::addRow("minimum 0") << 0 << 60 << true;
        QTest::addRow("minimum 1") << 1 << 60 << false;
        // Given as 60 and 0, the limits are expected to act as the range 0 to 60, so the 0-minute
        // game still fits.
        QTest::addRow("exchanged limits") << 60 << 0 << true;
    }
    void playingTime()
    {
        QFETCH(int, timeMin);
        QFETCH(int, timeMax);
        QFETCH(bool, found);
        Planner p;
        p.planner.setList(ResultList({{1, u"Untimed"_s, 0, u"2B"_s}}));
        p.settings.user_vote = false;
        p.settings.user_hist = false;
        p.settings.time_min = timeMin;
        p.settings.time_max = timeMax;
        QCOMPARE(p.plan({}, {u"a"_s, u"b"_s}).status,
                 found ? PlanOutcome::Status::Done : PlanOutcome::Status::NoSolution);
    }

    void expansionLoggedWithBase()
    {
        Planner p;
        p.planner.setList(ResultList({{926, u"Seafarers"_s, 60, u"3B"_s, u"Y"_s, 13}}));
        p.settings.user_vote = false;
        p.settings.user_hist = false;
        const PlanOutcome out = p.plan({}, {u"a"_s, u"b"_s, u"c"_s});
        // The log writes an expansion's ID as base/own ID.
        QVERIFY(p.planner.log().contains(u"  Game: Seafarers (ID:13/926)"_s));
        QCOMPARE(out.plan.tables[0].id, 926); // its picture opens its own page
        // A second run is set apart from the first by a ruler line.
        p.plan({}, {u"a"_s, u"b"_s, u"c"_s});
        // The ruler is 64 "=" characters long.
        QVERIFY(p.planner.log().contains(QString(64, u'=')));
    }

    void cachedFilesReadOnce()
    {
        Planner p;
        p.planner.setList(ResultList({{13, u"Catan"_s, 60, u"2B"_s}}));
        p.site.bodies[p.voteUrl(u"ann"_s)] = VoteDocument({{13, u"8"_s}});
        p.servePlays(u"ann"_s, {{14, u"Azul"_s, u"2024-06-01"_s}});
        QCOMPARE(p.plan({u"ann"_s}, {u"Carl"_s}).status, PlanOutcome::Status::Done);
        // The first run fetches ann's votes, then plays page 1, then the empty page 2 that ends
        // the history.
        QCOMPARE(p.urls(), (QStringList{p.voteUrl(u"ann"_s), p.playsUrl(u"ann"_s, 1),
                                        p.playsUrl(u"ann"_s, 2)}));
        // The same window again: no file read or fetched.
        p.site.requests.clear();
        // Only log lines added after this mark are searched, so the first run's "Checking" lines
        // do not count.
        const qsizetype logged = p.planner.log().size();
        p.plan({u"ann"_s}, {u"Carl"_s});
        QVERIFY(p.site.requests.isEmpty());
        QVERIFY(!p.planner.log().mid(logged).join(u'\n').contains(u"Checking"_s));

        // A new window on another day reads the cached files, fetching none.
        TablePlanner later(p.session, p.run, p.site);
        p.run.setInProgress(true);
        later.setList(ResultList({{13, u"Catan"_s, 60, u"2B"_s}}));
        later.setToday(kToday.addDays(3));
        QVERIFY(later.LoadUserVotes(u"ann"_s));
        QVERIFY(later.LoadUserHistory(u"ann"_s));
        QVERIFY(p.site.requests.isEmpty());
        // Votes are keyed as "user|gameID" and read back as numbers.
        QCOMPARE(later.slUserVote.value(u"ann|13"_s), 8.0);

        // "Clear user data" fetches both again.
        later.setClearData(true);
        later.forgetLoaded();
        QVERIFY(later.LoadUserVotes(u"ann"_s));
        QVERIFY(later.LoadUserHistory(u"ann"_s));
        QCOMPARE(p.site.requests.size(), 3);
    }

    void historyReading()
    {
        Planner p;
        p.site.bodies[p.playsUrl(u"ann"_s, 1)] =
            PlaysDocument(u"ann"_s, {{13, u"Catan"_s, u"2024-06-01"_s, u"2"_s},
                                     {13, u"Catan"_s, u"2024-06-10"_s, u"x"_s}, // not an integer: 1
                                     {13, u"Catan"_s, u"2024-06-10"_s, QString()}, // absent: 0
                                     {14, u"Azul"_s, u"2023-02-30"_s},             // no such day
                                     {0, u"Nothing"_s, u"2024-01-01"_s}});
        p.site.bodies[p.playsUrl(u"ann"_s, 2)] =
            PlaysDocument(u"ann"_s, {{14, u"Azul"_s, u"2022-05-05"_s, u"3"_s}});
        // Page 2 has plays, so the reader goes on to page 3; the empty page 3 ends it.
        p.site.bodies[p.playsUrl(u"ann"_s, 3)] = kNoPlays;
        p.run.setInProgress(true);
        QVERIFY(p.planner.LoadUserHistory(u"ann"_s));
        const TObjectHist catan = p.planner.slUserHist.value(u"ann|13"_s);
        QCOMPARE(catan.GG, 6); // 2024-06-10 to 2024-06-15, plus one
        QCOMPARE(catan.Name, u"Catan"_s);
        QCOMPARE(catan.Year_get(2024), 3);
        // Azul's invalid date on page 1 adds nothing, so its only 2022 plays are the 3 from page
        // 2.
        QCOMPARE(p.planner.slUserHist.value(u"ann|14"_s).Year_get(2022), 3);
        // A play whose item ID is 0 is not stored under any key.
        QVERIFY(!p.planner.slUserHist.contains(u"ann|0"_s));
        QVERIFY(p.planner.log().contains(u"Downloading history for ann (page 2)"_s));
        QVERIFY(p.planner.log().contains(u"Checking history for ann (page3)..."_s));
        QVERIFY(p.planner.slHistLoaded.contains(u"ann"_s));

        // A failed download is logged and leaves the gamer without history.
        QVERIFY(!p.planner.LoadUserHistory(u"bob"_s));
        QVERIFY(p.planner.log().contains(u"BGG history for bob not downloaded!"_s));
    }

    void historyScore()
    {
        // ann played Catan yesterday: the history part prefers Azul.
        Planner p;
        p.planner.setList(
            ResultList({{13, u"Catan"_s, 60, u"2B"_s}, {14, u"Azul"_s, 30, u"2B"_s}}));
        p.settings.user_vote = false;
        // A play on the 14th is 2 days back, counting both ends. The history part then scores
        // Catan -5, so Azul is chosen.
        p.servePlays(u"ann"_s, {{13, u"Catan"_s, u"2024-06-14"_s}});
        const PlanOutcome out = p.plan({u"ann"_s}, {u"Carl"_s});
        QCOMPARE(out.status, PlanOutcome::Status::Done);
        QCOMPARE(out.plan.tables[0].name, u"Azul"_s);
        Plan catan;
        catan.tables.append({1, 13, u"Catan"_s, {}, false, 0, {}});
        // -10 / 2 days, weighted by the balance 5 / 5.
        QCOMPARE(p.planner.TableScore(catan, {u"ann"_s}, p.settings), -5.0);
    }

    void historyReportOfTwoGamers()
    {
        Planner p;
        p.planner.setList(ResultList({{13, u"Catan"_s, 60, u"2B"_s},
                                      {14, u"Azul"_s, 30, u"2B"_s},
                                      {15, u"Brass"_s, 120, u"3B"_s}}));
        // From 06-06 to 06-15 is 9 days, plus one gives 10.
        p.servePlays(u"ann"_s, {{13, u"Catan"_s, u"2024-06-06"_s}}); // GG 10
        // From 05-17 to 06-15 is 29 days, plus one gives 30.
        p.servePlays(u"bob"_s, {{13, u"Catan"_s, u"2024-05-17"_s},   // GG 30
                                {15, u"Brass"_s, u"2024-06-15"_s}}); // GG 1
        PlayedReport report;
        QVERIFY(p.planner.History({u"ann"_s, u"bob"_s}, report));
        // Sorted by the rounded average of the days, dated by their sum.
        QCOMPARE(report.played,
                 (QStringList{u"00001-001 Brass (15) - "_s + ShortDate(kToday),
                              u"00020-002 Catan (13) - "_s + ShortDate(kToday.addDays(-39))}));
        // Azul is in no one's history, so it is listed as unplayed.
        QCOMPARE(report.unplayed, QStringList{u"Azul (14)"_s});

        YearGridData grid;
        QVERIFY(p.planner.YearGrid(u"ann"_s, grid));
        // ann's only plays are in 2024, so the grid starts and ends with that year.
        QCOMPARE(grid.first, 2024);
        QCOMPARE(grid.last, 2024);
        QCOMPARE(grid.rows.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTablePlanner)
#include "tst_tableplanner.moc"

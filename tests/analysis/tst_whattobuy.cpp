#include "analysis/whattobuy.h"
#include "common/commatext.h"
#include "common/textfile.h"
#include "listloaderfixture.h"
#include "loader/sidefiles.h"
#include "sitepages.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

using Votes = QList<QPair<QString, QString>>; // user, rating as the site writes it

// The person "me" and a small site: four rated games and one unrated in the
// ID list, the votes of five other users on them, and two collections.
struct Advice : ListLoaderFixture
{
    QMap<qint64, Votes> votes;
    QMap<QString, QList<QPair<int, QString>>> collections; // game ID, rating
    QStringList votePages; // the games whose votes were asked for, in order

    Advice()
    {
        Settings &s = session.settings;
        s.user = u"me"_s;
        s.action = ListAction::Add;
        s.games_pool_top = 2;
        s.games_pool_bot = 2;
        s.users_pool = 2;
        s.tobuy_pool = 2;
        s.tag_own = TriState::Grayed;
        s.recobest = true;
        session.idList = {u"000001,9,\"\",\"\",\"\",000011,me"_s,
                          u"000002,8"_s,
                          u"000003,2"_s,
                          u"000004,N/A"_s,
                          u"000005,1"_s,
                          u"000006"_s};
        votes[1] = {{u"ann"_s, u"9"_s}, {u"bob"_s, u"3"_s}, {u"cat"_s, u"8"_s}, {u"ME"_s, u"10"_s}};
        votes[2] = {{u"ann"_s, u"8"_s}, {u"bob"_s, u"4"_s}};
        votes[3] = {{u"ann"_s, u"2"_s}, {u"dan"_s, u"1"_s}, {u"eve"_s, u"9"_s}};
        votes[5] = {{u"dan"_s, u"2"_s}, {u"eve"_s, u"10"_s}};
        collections[u"dan"_s] = {
            {1, u"7"_s}, {10, u"9"_s}, {11, u"6"_s}, {12, u"N/A"_s}, {6, u"10"_s}};
        collections[u"ann"_s] = {
            {10, u"8"_s}, {11, u"10"_s}, {4, u"10"_s}, {13, u"3"_s}, {6, u"10"_s}};
        static const QRegularExpression ratings(u"/xmlapi2/thing\\?id=(\\d+)&ratingcomments"_s);
        static const QRegularExpression collection(u"/xmlapi/collection/([^?&]+)"_s);
        site.serve = [this](const QString &url, int) -> std::optional<QByteArray> {
            if (const auto m = ratings.match(url); m.hasMatch()) {
                votePages.append(m.captured(1));
                return RatingsPage(m.captured(1).toLongLong(),
                                   votes.value(m.captured(1).toLongLong()));
            }
            if (const auto m = collection.match(url); m.hasMatch())
                return CollectionDocument(collections.value(m.captured(1)));
            return std::nullopt;
        };
    }

    WhatToBuyOutcome advise() { return RunWhatToBuy(session, run, site); }
    QStringList report() const { return LoadTextFile(home.file(u"whattobuy.txt"_s)); }
};

} // namespace

class TestWhatToBuy : public QObject
{
    Q_OBJECT

private slots:
    void accumulator()
    {
        TObjectAverage top;
        top.Start(8, true);
        top.Add(6);
        QCOMPARE(top.Total(), 14.0);
        QCOMPARE(top.Number(), 2);
        QCOMPARE(top.Average(4), 6.25);
        QCOMPARE(top.Average(0), 0.0);

        TObjectAverage bottom;
        bottom.Start(3, false);
        bottom.Add(2);
        QVERIFY(bottom.Reverse());
        QCOMPARE(bottom.Total(), 17.0);

        // The pool a user first shows up in decides how every later vote
        // counts: 9 on a top game, then 2 on a bottom game, is 9 + 2.
        ScoredList users;
        GatherVotes(users, {u"\"ann\";9;\"\";000001"_s}, u"ME"_s, true, nullptr);
        GatherVotes(users, {u"\"ann\";2;\"\";000003"_s, u"\"bob\";2;\"\";000003"_s}, u"ME"_s, false,
                    nullptr);
        GatherVotes(users, {u"\"bob\";4;\"\";000005"_s}, u"ME"_s, false, nullptr);
        QCOMPARE(users.at(u"ann"_s).Total(), 11.0);
        QCOMPARE(users.at(u"ann"_s).Average(3), 5.5);
        QCOMPARE(users.at(u"bob"_s).Total(), 16.0);
    }

    void gatherSkips()
    {
        const QStringList rows = {u"\"Me\";10;\"\";000001"_s,
                                  u"\"ann\";N/A;\"\";000001"_s,
                                  u"\"bob\""_s,
                                  u"\"Cat\";7.5;\"\";000001"_s,
                                  u"\"dan\";6;\"a b\";000001"_s,
                                  u"\"CAT\";5;\"\";000002"_s};
        ScoredList users;
        GatherVotes(users, rows, u"ME"_s, true, nullptr);
        // Not the person, not a vote that is no number, not a row without one;
        // "Cat" and "CAT" are one user.
        QCOMPARE(users.size(), size_t(2));
        QCOMPARE(users.at(u"cat"_s).Number(), 2);
        QCOMPARE(users.at(u"cat"_s).Total(), 12.5);

        const QSet<QString> buddies{u"dan"_s};
        ScoredList onlyBuddies;
        GatherVotes(onlyBuddies, rows, u"ME"_s, true, &buddies);
        QCOMPARE(onlyBuddies.size(), size_t(1));
        QVERIFY(onlyBuddies.count(u"DAN"_s) == 1);
    }

    void selectBest_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<double>>("votes"); // one vote each, top pool
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("chosen");
        QTest::addRow("best first") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QList<double>{5, 9, 7}
                                    << 2 << QStringList{u"b"_s, u"c"_s};
        QTest::addRow("ties by name, case ignored")
            << QStringList{u"Bea"_s, u"al"_s, u"cy"_s} << QList<double>{8, 8, 8} << 2
            << QStringList{u"al"_s, u"Bea"_s};
        QTest::addRow("fewer than the pool: no empty names")
            << QStringList{u"a"_s, u"b"_s} << QList<double>{3, 4} << 5
            << QStringList{u"b"_s, u"a"_s};
        QTest::addRow("pool of none")
            << QStringList{u"a"_s} << QList<double>{3} << 0 << QStringList{};
        QTest::addRow("negative pool")
            << QStringList{u"a"_s} << QList<double>{3} << -2 << QStringList{};
    }
    void selectBest()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<double>, votes);
        QFETCH(int, n);
        QFETCH(QStringList, chosen);
        ScoredList list;
        for (qsizetype i = 0; i < names.size(); ++i)
            list[names[i]].Start(votes[i], true);
        QCOMPARE(SelectBest(list, n), chosen);
    }

    void selectBestCountsMissingVotesAsNeutral()
    {
        // One 10 among three votes' worth: (10 + 2 x 5.5) / 3 = 7 loses to
        // 8, 8, 8 = 8, though the single vote is higher.
        ScoredList list;
        list[u"one"_s].Start(10, true);
        list[u"three"_s].Start(8, true);
        list[u"three"_s].Add(8);
        list[u"three"_s].Add(8);
        QCOMPARE(SelectBest(list, 2), (QStringList{u"three"_s, u"one"_s}));
    }

    void ratedGamesOrder()
    {
        const RatedGames games =
            ReadRatedGames({u"000822,10"_s, u"13,7.5"_s, u"000005,7.5"_s, u"2,N/A"_s, u"77"_s,
                            u"1234567,7.12345"_s, u"000009,7.1234"_s, u"x,8"_s});
        QStringList order;
        for (const RatedGame &game : games.ordered)
            order.append(game.paddedId);
        // By the vote's value, equal votes by ID, seven-digit IDs and long
        // decimals included; unrated and ID-less lines are not rated games,
        // yet theirs are games never to buy.
        QCOMPARE(order,
                 (QStringList{u"000009"_s, u"1234567"_s, u"000005"_s, u"000013"_s, u"000822"_s}));
        QCOMPARE(games.exclusion,
                 (QSet<QString>{u"000822"_s, u"000013"_s, u"000005"_s, u"000002"_s, u"000077"_s,
                                u"1234567"_s, u"000009"_s, u"00000x"_s}));
    }

    void adviceFromVotesAndCollections()
    {
        Advice a;
        const WhatToBuyOutcome outcome = a.advise();
        QCOMPARE(outcome.status, WhatToBuyOutcome::Status::Done);
        // dan disagreed on the low games (scored 10 + 9), ann agreed on all
        // three she rated (19 over 3); cat ties with ann and comes after
        // her name; "ME" is the person, in another letter case.
        QCOMPARE(outcome.users, (QStringList{u"dan"_s, u"ann"_s}));
        // 10 (9 and 8) before 11 (6 and 10); 1, 4 and 6 (10 and 10) are the
        // person's own: 4 although unrated, 6 although only a bare ID.
        QCOMPARE(a.session.idList, (QStringList{u"000010"_s, u"000011"_s}));
        QVERIFY(outcome.startLoad);
        QCOMPARE(a.report(), (QStringList{u"Highest voted games:"_s, u"2"_s, u"1"_s, QString(),
                                          u"Lowest voted games:"_s, u"5"_s, u"3"_s, QString(),
                                          u"Users:"_s, u"dan"_s, u"ann"_s}));
        // The user box, list action and export choice are as they were.
        QCOMPARE(a.session.settings.user, u"me"_s);
        QCOMPARE(a.session.settings.action, ListAction::Add);
        QVERIFY(a.session.settings.recobest);
        // Only the two chosen collections were asked for, no exports.
        QStringList collections;
        for (const auto &request : std::as_const(a.site.requests))
            if (!request.url.contains(u"ratingcomments"_s))
                collections.append(request.url.section(u'/', -1).section(u'?', 0, 0));
        QCOMPARE(collections, (QStringList{u"dan"_s, u"ann"_s}));
        // The pool games' votes files are there for later runs.
        const QStringList votes =
            LoadTextFile(CsvFolder(a.session.settings) + u"votes_000001.csv"_s);
        QCOMPARE(votes.value(1), u"\"ann\";9;\"\";000001"_s);
    }

    void progressCountsThroughBothPools()
    {
        Advice a;
        a.session.settings.games_pool_top = 5;
        a.session.settings.games_pool_bot = 5;
        a.session.idList = {u"000001,9"_s, u"000002,8"_s, u"000003,2"_s};
        QStringList shown;
        a.run.onProcessEvents = [&](int) {
            const QString text = a.run.status.value(StatusField::Current);
            if (text.startsWith(u"Download info"_s) && (shown.isEmpty() || shown.last() != text))
                shown.append(text);
        };
        a.advise();
        QCOMPARE(shown, (QStringList{u"Download info for game ID #3 (1/10)"_s,
                                     u"Download info for game ID #2 (2/10)"_s,
                                     u"Download info for game ID #1 (3/10)"_s,
                                     u"Download info for game ID #3 (6/10)"_s,
                                     u"Download info for game ID #2 (7/10)"_s,
                                     u"Download info for game ID #1 (8/10)"_s}));
    }

    void noUsersFound_data()
    {
        QTest::addColumn<QStringList>("idList");
        QTest::addColumn<bool>("buddiesPool");
        QTest::addRow("no rated games") << QStringList{u"000001,N/A"_s, u"000002"_s} << false;
        QTest::addRow("only the person's own votes") << QStringList{u"000007,9"_s} << false;
        QTest::addRow("no buddy among the voters") << QStringList{u"000001,9"_s} << true;
    }
    void noUsersFound()
    {
        QFETCH(QStringList, idList);
        QFETCH(bool, buddiesPool);
        Advice a;
        a.votes[7] = {{u"Me"_s, u"9"_s}};
        a.session.idList = idList;
        a.session.settings.buddies_pool = buddiesPool;
        a.session.settings.buddies_user = u"zed"_s; // the site knows no buddies of zed
        const WhatToBuyOutcome outcome = a.advise();
        QCOMPARE(outcome.status, WhatToBuyOutcome::Status::NoUsers);
        QVERIFY(!outcome.startLoad);
        QCOMPARE(a.run.messages, QStringList{u"No users/geekbuddies found"_s});
        QCOMPARE(a.session.idList, idList);
        const QStringList report = a.report();
        QVERIFY(!report.contains(u"Users:"_s));
        QCOMPARE(report.first(), u"Highest voted games:"_s);
        QVERIFY(report.contains(u"Lowest voted games:"_s));
    }

    void buddiesOnly()
    {
        Advice a;
        a.session.settings.buddies_pool = true;
        a.session.settings.buddies_user = u"me"_s;
        a.site.bodies.clear();
        const auto serve = a.site.serve;
        a.site.serve = [serve](const QString &url, int call) -> std::optional<QByteArray> {
            if (url.contains(u"buddies=1"_s))
                return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><user id=\"1\" "
                                  "name=\"me\"><buddies total=\"2\" page=\"1\"><buddy id=\"2\" "
                                  "name=\"Bob\" /><buddy id=\"3\" name=\"eve\" "
                                  "/></buddies></user>\n");
            return serve(url, call);
        };
        const WhatToBuyOutcome outcome = a.advise();
        // Only bob and eve may count, though dan and ann agree better.
        QCOMPARE(outcome.users, (QStringList{u"bob"_s, u"eve"_s}));
    }

    void stopDuringTheVotesWritesNothing()
    {
        Advice a;
        a.home.write(u"whattobuy.txt"_s, "old report\r\n");
        const QStringList before = a.session.idList;
        // Stop while the second game's votes come.
        a.run.onProcessEvents = [&](int) {
            if (a.votePages.size() == 2)
                a.run.setInProgress(false);
        };
        const WhatToBuyOutcome outcome = a.advise();
        QCOMPARE(outcome.status, WhatToBuyOutcome::Status::Stopped);
        QVERIFY(!outcome.startLoad);
        QCOMPARE(a.session.idList, before);
        QCOMPARE(a.session.settings.user, u"me"_s);
        QCOMPARE(a.session.settings.action, ListAction::Add);
        QCOMPARE(a.report(), QStringList{u"old report"_s});
        QVERIFY(a.run.messages.isEmpty());
        // No votes file either, and the window is idle again.
        QStringList csv;
        QDirIterator it(a.home.path(), {u"votes_*"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            csv.append(it.next());
        QVERIFY2(csv.isEmpty(), qPrintable(csv.join(u' ')));
        QCOMPARE(a.run.busyChanges.last(), false);
    }

    void stopDuringTheCollectionsRestoresEverything()
    {
        Advice a;
        const QStringList before = a.session.idList;
        a.run.onProcessEvents = [&](int) {
            if (a.run.status.value(StatusField::Current).startsWith(u"Loading data for user"_s))
                a.run.setInProgress(false);
        };
        QCOMPARE(a.advise().status, WhatToBuyOutcome::Status::Stopped);
        QCOMPARE(a.session.idList, before);
        QCOMPARE(a.session.settings.user, u"me"_s);
        QCOMPARE(a.session.settings.action, ListAction::Add);
        QVERIFY(!QFileInfo::exists(a.home.file(u"whattobuy.txt"_s)));
    }
};

QTEST_GUILESS_MAIN(TestWhatToBuy)
#include "tst_whattobuy.moc"

/*
 * Loads user ann's collection through CollectionLoader from two fixture files, the collection XML
 * and the CSV export. GameLoader then runs offline over two game files written under home/xml. The
 * test checks that collection values such as plays, weight, wish priority and rating, plus the
 * player-count marks derived with use_brief off, reach the result rows. The header row maps field
 * names to positions in each row.
 */
#include "common/commatext.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "lists/collectionloader.h"
#include "loader/gameloader.h"
#include "loader/sidedata.h"
#include "site/downloader.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Player range varies per game. The suggested_numplayers poll is empty with zero votes, so these
// documents give no player-count votes.
QByteArray gameDocument(int id, const QByteArray &name, int minPlayers, int maxPlayers)
{
    return "<boardgames termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
           "<boardgame objectid=\"" +
           QByteArray::number(id) + "\">\n<yearpublished>2011</yearpublished>\n<minplayers>" +
           QByteArray::number(minPlayers) + "</minplayers>\n<maxplayers>" +
           QByteArray::number(maxPlayers) +
           "</maxplayers>\n<playingtime>60</playingtime>\n<age>10</age>\n"
           "<name primary=\"true\" sortindex=\"1\">" +
           name +
           "</name>\n<poll name=\"suggested_numplayers\" title=\"\" totalvotes=\"0\">\n"
           "</poll>\n<statistics page=\"1\"><ratings><usersrated>12</usersrated>"
           "<average>7.25</average></ratings></statistics>\n</boardgame>\n</boardgames>\n";
}

} // namespace

// A user's collection loaded from the site, then the games: the collection
// lines and the export reach the result.
class TestUserLoadGames : public QObject
{
    Q_OBJECT
private slots:
    void collectionDataReachesTheResult()
    {
        TempFolder home;
        Session session(home.path());
        Settings &s = session.settings;
        s.user = u"ann"_s;
        s.recobest = true;
        s.use_brief = false; // player counts from the export, not the polls
        s.persnam = true;
        s.price = false;
        session.idList = {u"000099"_s};

        FakeRunControl run;
        FakeDownloader site;
        const QString base = session.site.base;
        site.bodies.insert(base + u"/xmlapi/collection/ann?own=1"_s,
                           fixture(u"lists/ann_v1.xml"_s));
        site.bodies.insert(
            base + u"/geekcollection.php?action=exportcsv&subtype=boardgame&username=ann&all=1"_s,
            fixture(u"lists/ann_export.csv"_s));
        CollectionLoader collections(session, run, site);
        QCOMPARE(collections.RunLoadUser().status, ListLoadOutcome::Status::Done);
        QVERIFY(run.messages.isEmpty());
        // The list holds two lines after the load, and result rows 1 and 2 below are games 13 and
        // 2.
        QCOMPARE(session.idList.size(), 2);

        home.write(u"xml/000013.xml"_s, gameDocument(13, "Harbour Lights", 2, 5));
        home.write(u"xml/000002.xml"_s, gameDocument(2, "Islands", 1, 4));
        s.airplane_mode = true;
        OfflineDownloader offline;
        GameSideData side;
        GameLoader games(session, run, offline, side);
        const LoadOutcome outcome = games.run(false);
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        QCOMPARE(session.slResult.size(), 3);

        const QStringList header = SplitCommaText(session.slResult[0]);
        auto field = [&](int row, const QString &name) {
            const int at = int(header.indexOf(name));
            // A missing header name returns a visible "<no field name>" text, so a failing compare
            // shows which column was absent instead of an empty string.
            return at < 0 ? u"<no field "_s + name + u'>'
                          : SplitCommaText(session.slResult[row]).value(at);
        };
        // Joins the 1player to 6player fields into one six-letter string, one letter per count.
        auto marks = [&](int row) {
            QString out;
            for (int count = 1; count <= 6; ++count)
                out += field(row, QString::number(count) + u"player"_s);
            return out;
        };

        QCOMPARE(field(1, u"id"_s), u"13"_s);
        QCOMPARE(field(1, u"name"_s), u"Hafenlichter"_s); // the user's own name
        QCOMPARE(field(1, u"numplays"_s), u"7"_s);
        QCOMPARE(field(1, u"userweight"_s), u"3.5"_s);
        QCOMPARE(field(1, u"wishpriority"_s), u"0"_s);
        QCOMPARE(field(1, u"userrating"_s), u"7.5"_s);
        // Recommended 3, 4, 5 and best 4, within 2 to 5 players.
        QCOMPARE(marks(1), u"NPRBRN"_s);

        QCOMPARE(field(2, u"id"_s), u"2"_s);
        QCOMPARE(field(2, u"name"_s), u"Islands"_s);
        QCOMPARE(field(2, u"numplays"_s), u"0"_s);
        QCOMPARE(field(2, u"wishpriority"_s), u"2"_s);
        // "morethan2" recommends from 2 up; no best count; 1 to 4 players.
        QCOMPARE(marks(2), u"PRRRNN"_s);
    }
};

QTEST_GUILESS_MAIN(TestUserLoadGames)
#include "tst_userloadgames.moc"

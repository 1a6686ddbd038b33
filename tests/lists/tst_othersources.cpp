/*
 * Tests the other list sources against FakeSite, a local server whose documents and request log
 * each test sets and reads. The sources covered are the XML game search, copying a column of the
 * game list into the ID list under each list action, the bulk ranked listing read page by page
 * with its folder of saved pages, and the crowdfunding pages. Each site test builds a Run, a
 * SiteSession aimed at that server with its crowdfunding base moved under "/ks". init() clears the
 * request log and rules before every test, so the request counts checked in each test start at
 * zero.
 */
#include "common/textfile.h"
#include "fakesite.h"
#include "listloaderfixture.h"
#include "lists/othersources.h"
#include "site/internet.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A page of the bulk ranked listing in the site's older layout: base games
// linked without quotes, expansions with three blanks, the year on the line
// after the link, the page's own number in bold at its foot (left out when
// confirmed is false, as in a page cut short).
QByteArray allPage(int page, const QList<QPair<QString, int>> &games, bool confirmed = true)
{
    // Each game becomes a table row with its link on one line and, unless year is 0, the year in
    // brackets on the next.
    QByteArray out = "<html><body><table>\n";
    for (const auto &[link, year] : games) {
        out += "<tr><td class='collection_objectname'>\n\t" + link.toUtf8() + "\n";
        if (year != 0)
            out += "\t<span class='smallerfont dull'>(" + QByteArray::number(year) + ")</span>\n";
        out += "</td></tr>\n";
    }
    out += "</table>\n<div class='pages'>1 2 ";
    if (confirmed)
        out += "<b>" + QByteArray::number(page) + "</b>";
    out += " 4</div>\n</body></html>\n";
    return out;
}

QString base(int id)
{
    // Unquoted link to a base game, the ID right after "/boardgame/".
    return u"<a href=/boardgame/"_s + QString::number(id) + u"/game>Game</a>"_s;
}

QString expansion(int id)
{
    // Quoted link after three blanks, for an expansion.
    return u"<a   href=\"/boardgameexpansion/"_s + QString::number(id) + u"/exp\">Exp</a>"_s;
}

// Three entries: Catan with a primary name and a year, Seafarers with two names and no year, and
// one without objectid, which the search leaves out, so two hits come back.
const QByteArray kSearchAnswer =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<boardgames termsofuse=\"x\">\n"
    "\t<boardgame objectid=\"13\">\n\t\t<name primary=\"true\">Catan</name>\n"
    "\t\t<name>Die Siedler von Catan</name>\n\t\t<yearpublished>1995</yearpublished>\n"
    "\t</boardgame>\n"
    "\t<boardgame objectid=\"926\">\n\t\t<name>Seafarers</name>\n"
    "\t\t<name>Seefahrer</name>\n\t</boardgame>\n"
    "\t<boardgame>\n\t\t<name>no id</name>\n\t</boardgame>\n"
    "</boardgames>\n";

} // namespace

// The search, the extraction from the game list, the bulk ranked listing
// and the crowdfunding pages.
class TestOtherSources : public QObject
{
    Q_OBJECT

    FakeSite m_site;

    struct Run : SiteSession
    {
        explicit Run(const FakeSite &site) : SiteSession(site)
        {
            // Moves the crowdfunding pages onto the test server so their requests reach m_site.
            session.site.crowdfunding_base = site.base() + u"/ks"_s;
        }
    };

private slots:
    void initTestCase()
    {
        // Every later test needs the server running; its own error text explains a failed start.
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        // The path holds the query percent-encoded, the blank as %20 and the ampersand as %26, so
        // search() must send its text encoded the same way to be answered.
        m_site.setDocument(u"/xmlapi/search?search=catan%20seafarers%26x"_s, kSearchAnswer);
    }
    void init()
    {
        m_site.clearRequests();
        m_site.setRules({});
    }

    void search()
    {
        Run r(m_site);
        const auto hits = SearchGames(r.session, r.run, *r.net, u"catan seafarers&x"_s);
        QVERIFY(hits);
        QCOMPARE(hits->size(), 2);
        QCOMPARE(hits->at(0).entry(), u"Catan (1995)"_s);
        QCOMPARE(hits->at(0).id, u"13"_s);
        // Two names, neither primary: the last one; no year, no brackets.
        QCOMPARE(hits->at(1).entry(), u"Seefahrer"_s);
        // The answer is kept as search.xml in the session's home folder.
        QVERIFY(QFile::exists(r.home.file(u"search.xml"_s)));
        // A search the site cannot answer gives nothing.
        QVERIFY(!SearchGames(r.session, r.run, *r.net, u"nothing"_s));
    }

    void extraction_data()
    {
        // The action travels as an int and is cast back to ListAction in extraction().
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // 926 is an expansion in both game list rows; 999 appears in neither.
        const QStringList list{u"000926"_s, u"000013,8"_s, u"000999"_s};
        QTest::addRow("Rep") << int(ListAction::Rep) << list
                             << QStringList{u"000926"_s, u"000927"_s, u"001001"_s};
        // 926 is already listed, so only 927 and 1001 are appended, padded to six digits.
        QTest::addRow("Add, a listed one not again")
            << int(ListAction::Add) << list
            << QStringList{u"000926"_s, u"000013,8"_s, u"000999"_s, u"000927"_s, u"001001"_s};
        QTest::addRow("Mer as Add")
            << int(ListAction::Mer) << list
            << QStringList{u"000926"_s, u"000013,8"_s, u"000999"_s, u"000927"_s, u"001001"_s};
        QTest::addRow("Sub") << int(ListAction::Sub) << list
                             << QStringList{u"000013,8"_s, u"000999"_s};
        QTest::addRow("And: the former IDs that are expansions")
            << int(ListAction::And) << list << QStringList{u"000926"_s};
        QTest::addRow("Mis") << int(ListAction::Mis) << list
                             << QStringList{u"000927"_s, u"001001"_s};
    }
    void extraction()
    {
        QFETCH(int, action);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        TempFolder home;
        Session session(home.path());
        FakeRunControl run;
        // A header and two rows; the expansions field holds backslash-separated IDs.
        session.slResult = {u"id,name,expansions,accessories"_s,
                            u"13,\"Catan\",\"926\\13\\927\",\"\""_s,
                            u"822,\"Carcassonne\",\"1001\\13\\926\",\"5\""_s};
        session.settings.action = static_cast<ListAction>(action);
        session.idList = before;
        QVERIFY(ExtractGameListColumn(session, run, kExpansionsColumn));
        QCOMPARE(session.idList, after);
        // The count in the status matches the final list length.
        QCOMPARE(run.status.value(StatusField::Count1), QString::number(after.size()));
    }

    void extractionRefusals()
    {
        TempFolder home;
        Session session(home.path());
        FakeRunControl run;
        session.settings.action = ListAction::Rep;
        session.idList = {u"000013"_s};
        // Without a game list, and then with one lacking the column, the extraction refuses; each
        // refusal reports one message and leaves idList untouched.
        QVERIFY(!ExtractGameListColumn(session, run, kAccessoriesColumn));
        session.slResult = {u"id,name"_s, u"13,Catan"_s};
        QVERIFY(!ExtractGameListColumn(session, run, kAccessoriesColumn));
        QCOMPARE(run.messages, (QStringList{u"The game list is empty"_s,
                                            u"The game list has no column accessories"_s}));
        QCOMPARE(session.idList, QStringList{u"000013"_s});
    }

    void allTwice()
    {
        // Page 1 lists game 13 twice, the second time without a year, and 822 without a year.
        m_site.setDocument(
            u"/browse/boardgame/page/1?sort=bggrating&sortdir=desc"_s,
            allPage(1, {{base(13), 1995}, {expansion(926), 1997}, {base(822), 0}, {base(13), 0}}));
        // Page 2 lists 822 again with its year, and is cut short.
        m_site.setDocument(u"/browse/boardgame/page/2?sort=bggrating&sortdir=desc"_s,
                           allPage(2, {{base(822), 2000}, {base(30549), 2010}}, false));
        Run r(m_site);
        r.session.idList = {u"old"_s};
        // The queued answer "2" is the number of pages to read.
        r.run.textAnswers.enqueue(u"2"_s);
        QCOMPARE(DownloadAllRanked(r.session, r.run, *r.net).status, ListLoadOutcome::Status::Done);
        // Each line holds the ID, B or E for base game or expansion, and the year; 822 takes its
        // year from page 2, "old" is gone, and the lines run in text order rather than page order.
        const QStringList expected{u"13,B,1995"_s, u"30549,B,2010"_s, u"822,B,2000"_s,
                                   u"926,E,1997"_s};
        QCOMPARE(r.session.idList, expected);
        QCOMPARE(m_site.requestCount(), 2);
        QVERIFY(QFile::exists(AllPageFile(r.session, 1)));
        // Page 2 lacked its bold page number, so it was not kept in the folder.
        QVERIFY(!QFile::exists(AllPageFile(r.session, 2)));

        // The confirmed page is read from the folder; the other is asked again.
        m_site.clearRequests();
        QCOMPARE(DownloadAllRankedPages(r.session, r.run, *r.net, 2).status,
                 ListLoadOutcome::Status::Done);
        QCOMPARE(m_site.requestCount(), 1);
        QCOMPARE(m_site.requests().first().key,
                 u"/browse/boardgame/page/2?sort=bggrating&sortdir=desc"_s);
        QCOMPARE(r.session.idList, expected);

        // No answer, or not a number: nothing happens; page 0 empties the list.
        r.run.textAnswers.enqueue(u"two"_s);
        // "two" is not a number, so the load is refused and the list kept.
        QCOMPARE(DownloadAllRanked(r.session, r.run, *r.net).status,
                 ListLoadOutcome::Status::Refused);
        QCOMPARE(r.session.idList, expected);
        // Zero pages ends as Done with an empty list.
        QCOMPARE(DownloadAllRankedPages(r.session, r.run, *r.net, 0).status,
                 ListLoadOutcome::Status::Done);
        QVERIFY(r.session.idList.isEmpty());
    }

    void crowdfundingPages()
    {
        // Pages 1 to 9 are served; page 10 is not.
        for (int page = 1; page <= 9; ++page)
            m_site.setDocument(
                u"/ks/discover/advanced?category_id=12&woe_id=23424853&sort=most_funded&page="_s +
                    QString::number(page),
                "<html>projects</html>");
        Run r(m_site);
        r.session.idList = {u"000013"_s};
        const ListLoadOutcome outcome = DownloadCrowdfundingPages(r.session, r.run, *r.net);
        QCOMPARE(outcome.status, ListLoadOutcome::Status::Done);
        // Ten requests: nine served pages and the tenth, which counts in usersFailed while the
        // load still ends as Done and the ID list stays as it was.
        QCOMPARE(m_site.requestCount(), 10);
        QCOMPARE(outcome.usersFailed, 1); // page 10 is not served
        QVERIFY(QFile::exists(CrowdfundingPageFile(r.session, 9)));
        QCOMPARE(r.session.idList, QStringList{u"000013"_s});
    }
};

QTEST_GUILESS_MAIN(TestOtherSources)
#include "tst_othersources.moc"

/*
 * Tests the listing-page loaders. The URL builders for ranking, advanced, designer, publisher and
 * category searches are checked, along with the readers that pick game IDs out of page lines and
 * SearchPageLoader fetching pages from a FakeSite. initTestCase serves four ranking pages and four
 * designer-77 pages once. init clears the recorded requests and rules before every test, so
 * requested() and requestCount() count only that test's requests. Addresses built with pathOnly()
 * have an empty base, so they match the keys the site serves under. m_plain keeps the default base
 * for checking full addresses.
 */
#include "common/textfile.h"
#include "fakesite.h"
#include "listloaderfixture.h"
#include "lists/pagescan.h"
#include "lists/searchpages.h"
#include "site/internet.h"
#include "sitepages.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The game ranked r: every page of the stand-in ranking lists its hundred
// games in rank order.
int rankedGame(int rank)
{
    // Ties each rank to a game ID: rank 150 is game 10150. ranks150To320 builds its expected list
    // from this.
    return 10000 + rank;
}

// A search page listing the games, each link in the three-blank form.
QByteArray searchPage(const QList<int> &ids)
{
    QStringList links;
    for (int id : ids)
        links.append(ListingLink(id, 3));
    return ListingPage(links);
}

// A site whose addresses are the path alone: the stand-in site's keys.
SiteConfig pathOnly()
{
    SiteConfig site;
    site.base.clear();
    return site;
}

// Writes each ID as six digits with leading zeros, the form the ID list holds: 13 becomes 000013.
QStringList padded(const QList<int> &ids)
{
    QStringList out;
    for (int id : ids)
        out.append(QString::number(id).rightJustified(6, u'0'));
    return out;
}

} // namespace

// The listing-page loaders against the stand-in site, and their page readers.
class TestSearchPages : public QObject
{
    Q_OBJECT

    FakeSite m_site;

    // loader() builds a new SearchPageLoader over this run's session, run control and network on
    // each call.
    struct Run : SiteSession
    {
        explicit Run(const FakeSite &site) : SiteSession(site) {}
        SearchPageLoader loader() { return SearchPageLoader(session, run, *net); }
    };

    // Keys of the requests the site recorded since the last init, in the order they were made.
    QStringList requested() const
    {
        QStringList keys;
        for (const FakeSite::Request &r : m_site.requests())
            keys.append(r.key);
        return keys;
    }

    const SiteConfig m_plain; // addresses on the default base

private slots:
    void initTestCase()
    {
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        // Serves ranking pages 1 to 4 under their plain paths, so rank-page loads find them.
        for (int page = 1; page <= 4; ++page)
            m_site.setDocument(u"/browse/boardgame/page/"_s + QString::number(page),
                               RankingPage(page));
        // Designer 77 has exactly three full pages; the fourth lists nothing.
        for (int page = 1; page <= 4; ++page) {
            QList<int> ids;
            // The page < 4 test leaves page 4 empty. Page p lists IDs p*1000 to p*1000+99, so page
            // 3 holds 3000 to 3099.
            for (int i = 0; page < 4 && i < 100; ++i)
                ids.append(page * 1000 + i);
            m_site.setDocument(DesignerPageUrl(pathOnly(), 77, {}, page), searchPage(ids));
        }
    }
    void init()
    {
        m_site.clearRequests();
        m_site.setRules({});
    }

    // --- addresses ------------------------------------------------------------

    void addresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        const QString base = u"https://boardgamegeek.com"_s;
        // Sort {0,false} adds no query at all. A descending sort appends ?&sortdir=desc even when
        // no sort key comes first.
        QTest::addRow("rank, ascending") << RankPageUrl(m_plain, Genre::Boardgames, 2, {0, false})
                                         << base + u"/browse/boardgame/page/2"_s;
        QTest::addRow("rank, descending") << RankPageUrl(m_plain, Genre::Boardgames, 2, {0, true})
                                          << base + u"/browse/boardgame/page/2?&sortdir=desc"_s;
        // Sort 1 adds sort=title, and the descending flag follows after a doubled ampersand.
        QTest::addRow("alphabetical, descending")
            << RankPageUrl(m_plain, Genre::Videogames, 1, {1, true})
            << base + u"/browse/videogame/page/1?sort=title&&sortdir=desc"_s;
        // Accessories use the boardgameaccessory path, and sort 4 becomes numvoters.
        QTest::addRow("accessories by voters")
            << RankPageUrl(m_plain, Genre::Accessories, 3, {4, false})
            << base + u"/browse/boardgameaccessory/page/3?sort=numvoters"_s;
        // Brace order fills the criteria. The expected address shows years 1990 to 2000, age 12,
        // weight 2.5 to 3.75 and designer 398, and sort 3 descending becomes
        // sort=avgrating&sortdir=desc.
        AdvancedCriteria every{1990, 2000, 12, 398, 2.5, 3.75, 50, {3, true}};
        QTest::addRow("advanced, every criterion")
            << AdvancedSearchUrl(m_plain, every, 4)
            << base + u"/search/boardgame/page/4?advsearch=1&q="
                      "&range%5Byearpublished%5D%5Bmin%5D=1990"
                      "&range%5Byearpublished%5D%5Bmax%5D=2000&range%5Bminage%5D%5Bmax%5D=12"
                      "&floatrange%5Bavgweight%5D%5Bmin%5D=2.5"
                      "&floatrange%5Bavgweight%5D%5Bmax%5D=3.75"
                      "&include%5Bdesignerid%5D=398&sort=avgrating&sortdir=desc&B1=Submit"_s;
        // Only the lowest weight is set: the other criteria add no parameter, and the default sort
        // comes out as rank.
        AdvancedCriteria weightOnly;
        weightOnly.lowestWeight = 2.5;
        QTest::addRow("advanced, weight start only")
            << AdvancedSearchUrl(m_plain, weightOnly, 1)
            << base + u"/search/boardgame/page/1?advsearch=1&q="
                      "&floatrange%5Bavgweight%5D%5Bmin%5D=2.5&sort=rank&B1=Submit"_s;
        // The designer ID goes into include[designerid], and sort 2 becomes bggrating.
        QTest::addRow("designer")
            << DesignerPageUrl(m_plain, 398, {2, false}, 1)
            << base + u"/search/boardgame/page/1?advsearch=1&q=&include%5Bdesignerid%5D=398"
                      "&sort=bggrating&B1=Submit"_s;
        QTest::addRow("publisher, descending")
            << PublisherPageUrl(m_plain, 39, {0, true}, 2)
            << base + u"/search/boardgame/page/2?advsearch=1&q=&include%5Bpublisherid%5D=39"
                      "&sort=rank&sortdir=desc&B1=Submit"_s;
        // The category ID goes into propertyids[0], 2010 gives a minimum year and -1 leaves the
        // other year out. Unlike the other search addresses, this one has no q= and no B1=Submit.
        QTest::addRow("category with a first year")
            << CategoryPageUrl(m_plain, 1021, 2010, -1, {1, false}, 1)
            << base + u"/search/boardgame/page/1?advsearch=1&propertyids%5B0%5D=1021"
                      "&range%5Byearpublished%5D%5Bmin%5D=2010&sort=title"_s;
    }
    void addresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(url, expected);
    }

    void weightHasAPointInAnyLocale()
    {
        // Italian writes 2.5 as 2,5. The default locale goes back to C before the check, so a
        // failing check leaves no locale set for later tests.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        AdvancedCriteria c;
        c.lowestWeight = 2.5;
        const QString url = AdvancedSearchUrl(m_plain, c, 1);
        QLocale::setDefault(QLocale::c());
        QVERIFY2(url.contains(u"%5Bmin%5D=2.5&"_s), qPrintable(url));
    }

    // --- page readers ---------------------------------------------------------

    void searchPageMarkers()
    {
        // One game linked in both forms on its line, an expansion in the
        // one-blank form, a two-blank link (not a search-page marker), a
        // link that names no number, and a row whose page ends early.
        const QString both = ListingLink(13, 3) + u" "_s + ListingLink(13, 1);
        const QByteArray page =
            ListingPage({both, ListingLink(926, 1, u"/boardgameexpansion/"_s), ListingLink(5, 2),
                         u"<a   href=\"/boardgame/catan/x\">"_s});
        QStringList lines = SplitLines(QString::fromUtf8(page));
        lines.append(kRowMarker.toString());
        // 13 is read twice, once for each link form on the same line, and 926 comes from the
        // expansion path. The two-blank link, the link with no number and the appended row marker
        // add nothing.
        QCOMPARE(SearchPageIds(lines), (QStringList{u"13"_s, u"13"_s, u"926"_s}));
    }

    void rankPageMarkers()
    {
        // Per row the first marker found wins: three, two, one blank, then
        // the expansion path with three blanks.
        const QString both = ListingLink(7, 1) + u" "_s + ListingLink(8, 2);
        const QByteArray page = ListingPage(
            {ListingLink(1, 2), both, ListingLink(3, 3, u"/boardgameexpansion/"_s),
             ListingLink(4, 1, u"/boardgameexpansion/"_s), ListingLink(5, 2, u"/rpg/"_s)});
        const QStringList lines = SplitLines(QString::fromUtf8(page));
        // Row 2 yields 8, its two-blank link, not 7, so blank count decides over position in the
        // line. The one-blank expansion row and the rpg row give empty entries, keeping one entry
        // per row.
        QCOMPARE(RankPageRowIds(lines, Genre::Boardgames),
                 (QStringList{u"1"_s, u"8"_s, u"3"_s, QString(), QString()}));
        // For RPGs only the rpg-path row yields an ID, so each genre reads only its own path.
        QCOMPARE(RankPageRowIds(lines, Genre::RPGs),
                 (QStringList{QString(), QString(), QString(), QString(), u"5"_s}));
    }

    // --- ranking pages --------------------------------------------------------

    void ranks150To320()
    {
        Run r(m_site);
        r.session.idList = {u"000001"_s};
        r.session.settings.action = ListAction::Rep;
        // With a hundred ranks per page, ranks 150 to 320 fall on pages 2 to 4, so three pages are
        // asked. 171 games are kept; rows before 150 and after 320 are dropped.
        const ListLoadOutcome outcome = r.loader().LoadRankPages(150, 320, {});
        QCOMPARE(outcome.status, ListLoadOutcome::Status::Done);
        QCOMPARE(requested(),
                 (QStringList{u"/browse/boardgame/page/2"_s, u"/browse/boardgame/page/3"_s,
                              u"/browse/boardgame/page/4"_s}));
        QList<int> expected;
        for (int rank = 150; rank <= 320; ++rank)
            expected.append(rankedGame(rank));
        // Rep replaced the starting 000001 entirely.
        QCOMPARE(r.session.idList, padded(expected));
        // The progress maximum is the number of pages to read, here 3.
        QCOMPARE(r.run.progressMaximum, 3);
        QCOMPARE(r.run.status.value(StatusField::Count1), u"171"_s);
        QVERIFY(r.run.messages.isEmpty());
    }

    void firstRankAfterLastReadsNothing()
    {
        Run r(m_site);
        r.session.idList = {u"000001"_s, u"000002"_s};
        r.session.settings.action = ListAction::Rep;
        // When the first rank is above the last, no page is asked, yet Rep still empties the list.
        QCOMPARE(r.loader().LoadRankPages(320, 150, {}).status, ListLoadOutcome::Status::Done);
        QCOMPARE(m_site.requestCount(), 0);
        QVERIFY(r.session.idList.isEmpty());

        // "Add" keeps the list as it is.
        r.session.idList = {u"000001"_s};
        r.session.settings.action = ListAction::Add;
        r.loader().LoadRankPages(5, 4, {});
        QCOMPARE(r.session.idList, QStringList{u"000001"_s});
    }

    void rankRowWithoutLinkIsToldOnce()
    {
        // The ranking of RPGs is not served in its own link form: every
        // row reads as no game; the page is asked for again and again.
        m_site.setDocument(u"/browse/rpg/page/1"_s, RankingPage(1));
        Run r(m_site);
        r.session.settings.genre = Genre::RPGs;
        r.session.idList = {u"000001"_s};
        r.session.settings.action = ListAction::Add;
        r.loader().LoadRankPages(1, 10, {});
        // A page whose rows read as no game is asked kRankPageAttempts times in all before the
        // loader gives up.
        QCOMPARE(m_site.requestCount(), kRankPageAttempts);
        // The one message is the padded empty ID, told once despite the retries and the many rows.
        QCOMPARE(r.run.messages, QStringList{u"000000"_s});
        QCOMPARE(r.session.idList, QStringList{u"000001"_s});
    }

    // --- search pages ---------------------------------------------------------

    void designerOfThreePagesAsksAFourth()
    {
        Run r(m_site);
        r.session.settings.action = ListAction::Add;
        r.session.idList = {u"999999"_s};
        // Designer pages are read until one lists nothing. Pages 1 to 3 give 300 IDs and the empty
        // page 4 ends the load: four requests in all.
        QCOMPARE(r.loader().LoadDesignerPages(77, {}).status, ListLoadOutcome::Status::Done);
        QCOMPARE(m_site.requestCount(), 4);
        // Add keeps 999999 first and appends the 300 IDs, so the second entry is 001000 and the
        // last is 003099.
        QCOMPARE(r.session.idList.size(), 301);
        QCOMPARE(r.session.idList.at(1), u"001000"_s);
        QCOMPARE(r.session.idList.last(), u"003099"_s);
    }

    void maxPageZeroReadsPageOne()
    {
        // The key is built with pathOnly() so it matches the address the loader asks for.
        const QString category = CategoryPageUrl(pathOnly(), 1021, -1, -1, {}, 1);
        m_site.setDocument(category, searchPage({13, 822}));
        Run r(m_site);
        r.session.settings.action = ListAction::Rep;
        // A maximum page of 0 still reads page 1 and asks for no second page.
        QCOMPARE(r.loader().LoadCategoryPages(1021, -1, -1, {}, 0).status,
                 ListLoadOutcome::Status::Done);
        QCOMPARE(requested(), QStringList{category});
        QCOMPARE(r.session.idList, padded({13, 822}));
        // An ID of 0 asks nothing.
        QCOMPARE(r.loader().LoadCategoryPages(0, -1, -1, {}, 0).status,
                 ListLoadOutcome::Status::Refused);
        QCOMPARE(m_site.requestCount(), 1);
    }

    void failedFirstPageKeepsTheList()
    {
        // Publisher 5 is not served: its first page is answered 404.
        Run r(m_site);
        r.session.settings.action = ListAction::Rep;
        r.session.idList = {u"000013"_s};
        // A failed first page leaves the list untouched even under Rep, and says so in one
        // message.
        QCOMPARE(r.loader().LoadPublisherPages(5, {}).status, ListLoadOutcome::Status::Failed);
        QCOMPARE(r.session.idList, QStringList{u"000013"_s});
        QCOMPARE(r.run.messages,
                 QStringList{u"Page 1 could not be downloaded: the ID list is as it was"_s});
    }

    void stopKeepsTheList()
    {
        Run r(m_site);
        r.session.settings.action = ListAction::Rep;
        r.session.idList = {u"000013"_s};
        // Stop while the second page is shown.
        int shown = 0;
        // Called as the loader processes events. The first time Count1 shows Page: 2 it clears
        // in-progress; shown stops it from firing again.
        r.run.onProcessEvents = [&](int) {
            if (r.run.status.value(StatusField::Count1) == u"Page: 2"_s && ++shown == 1)
                r.run.setInProgress(false);
        };
        // Only page 1 was fetched. A stopped load neither applies Rep's replacement nor raises a
        // message.
        QCOMPARE(r.loader().LoadDesignerPages(77, {}).status, ListLoadOutcome::Status::Stopped);
        QCOMPARE(m_site.requestCount(), 1);
        QCOMPARE(r.session.idList, QStringList{u"000013"_s});
        QVERIFY(r.run.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSearchPages)
#include "tst_searchpages.moc"

/*
 * Checks each address builder against the exact text it should produce for one site setting. The
 * data function fills one row per builder call, pairing the built address with its expected
 * string, and the test function only compares the two, so a new builder is covered by adding a
 * row. The site base carries a trailing slash while expected addresses are written from the base
 * without it, and a separate crowdfunding base is set for the one builder that uses it.
 */
#include "site/endpoints.h"

#include <QTest>

using namespace tabulon;
using namespace Qt::StringLiterals;

class TestEndpoints : public QObject
{
    Q_OBJECT
private slots:
    // Every row is built up front from one SiteConfig, and each row is named after the case it
    // covers, so a failing row names the address that changed.
    void addresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // A trailing slash on the base must not double the path's own.
        SiteConfig site;
        site.base = u"https://site.example/"_s;
        site.crowdfunding_base = u"https://fund.example"_s;
        // Expected addresses are written from this slash-free base, so a doubled slash after the
        // host shows up as a mismatch.
        const QString b = u"https://site.example"_s;
        // Board games and video games both expect the v1 boardgame path with stats=1; the last
        // argument only adds pricehistory=1, and the batch row shows ids joined by a comma passing
        // through unchanged.
        QTest::addRow("game") << GameDocumentUrl(site, Genre::Boardgames, u"13"_s, false)
                              << b + u"/xmlapi/boardgame/13?stats=1"_s;
        QTest::addRow("game batch, prices")
            << GameDocumentUrl(site, Genre::Videogames, u"1,2"_s, true)
            << b + u"/xmlapi/boardgame/1,2?stats=1&pricehistory=1"_s;
        // RPGs go to the v2 family query instead, with the id as a query value rather than a path
        // step.
        QTest::addRow("rpg family") << GameDocumentUrl(site, Genre::RPGs, u"13"_s, false)
                                    << b + u"/xmlapi2/family?id=13&stats=1"_s;
        QTest::addRow("ratings")
            << RatingCommentsUrl(site, 13, 2)
            << b + u"/xmlapi2/thing?id=13&ratingcomments=1&pagesize=100&page=2"_s;
        QTest::addRow("versions") << VersionsUrl(site, 13)
                                  << b + u"/xmlapi2/thing?id=13&versions=1"_s;
        QTest::addRow("game plays")
            << GamePlaysUrl(site, 13, 1) << b + u"/xmlapi2/plays?id=13&page=1"_s;
        QTest::addRow("user plays")
            << UserPlaysUrl(site, u"ann"_s, 3) << b + u"/xmlapi2/plays?username=ann&page=3"_s;
        QTest::addRow("user board game plays")
            << UserBoardgamePlaysUrl(site, u"ann"_s, 3)
            << b + u"/xmlapi2/plays?username=ann&subtype=boardgame&page=3"_s;
        QTest::addRow("rated") << RatedCollectionUrl(site, u"ann"_s)
                               << b + u"/xmlapi2/collection?username=ann&rated=1"_s;
        QTest::addRow("collection v1")
            << CollectionV1Url(site, u"ann"_s) << b + u"/xmlapi/collection/ann"_s;
        // The filter text lands after subtype= as given, so one argument carries both the subtype
        // and further terms such as own=1.
        QTest::addRow("collection v2")
            << CollectionV2Url(site, u"ann"_s, u"rpgitem&own=1"_s)
            << b + u"/xmlapi2/collection?username=ann&stats=1&subtype=rpgitem&own=1"_s;
        QTest::addRow("geeklist") << GeeklistUrl(site, u"99"_s, false)
                                  << b + u"/xmlapi/geeklist/99"_s;
        QTest::addRow("geeklist comments")
            << GeeklistUrl(site, u"99"_s, true) << b + u"/xmlapi/geeklist/99?comments=1"_s;
        // Names that would read as path steps stay names.
        QTest::addRow("collection v1 of '..'")
            << CollectionV1Url(site, u".."_s) << b + u"/xmlapi/collection/%2E%2E"_s;
        // A lone '.' name is encoded as %2E the same way, while the query text passed after it is
        // kept as given.
        QTest::addRow("collection pages of '.'") << CollectionPageUrl(site, u"."_s, u"?page=1"_s)
                                                 << b + u"/collection/user/%2E?page=1"_s;
        QTest::addRow("geeklist '..'")
            << GeeklistUrl(site, u".."_s, false) << b + u"/xmlapi/geeklist/%2E%2E"_s;
        QTest::addRow("family") << FamilyUrl(site, u"8374"_s) << b + u"/xmlapi2/family?id=8374"_s;
        QTest::addRow("search") << SearchUrl(site, u"cat"_s) << b + u"/xmlapi/search?search=cat"_s;
        QTest::addRow("guild") << GuildMembersUrl(site, u"5"_s, 2)
                               << b + u"/xmlapi2/guild?members=1&id=5&page=2"_s;
        QTest::addRow("user") << UserUrl(site, u"ann"_s, false)
                              << b + u"/xmlapi2/user?name=ann&top=1"_s;
        QTest::addRow("user buddies")
            << UserUrl(site, u"ann"_s, true) << b + u"/xmlapi2/user?name=ann&top=1&buddies=1"_s;
        QTest::addRow("tags") << TagsUrl(site, 13)
                              << b + u"/api/tags?objectid=13&objecttype=thing"_s;
        // The extra text is appended raw after the user name and brings its own ampersand; the
        // page, search and browse builders likewise take their query part with its leading ? or &.
        QTest::addRow("csv")
            << CollectionCsvUrl(site, u"boardgame"_s, u"ann"_s, u"&all=1"_s)
            << b + u"/geekcollection.php?action=exportcsv&subtype=boardgame&username=ann&all=1"_s;
        QTest::addRow("collection page") << CollectionPageUrl(site, u"ann"_s, u"?own=1"_s)
                                         << b + u"/collection/user/ann?own=1"_s;
        QTest::addRow("advanced search") << AdvancedSearchPageUrl(site, 4, u"&range=1"_s)
                                         << b + u"/search/boardgame/page/4?advsearch=1&range=1"_s;
        QTest::addRow("browse") << BrowsePageUrl(site, u"boardgame"_s, 2, u"?sort=rank"_s)
                                << b + u"/browse/boardgame/page/2?sort=rank"_s;
        QTest::addRow("plays by game")
            << PlaysByGamePageUrl(site, u"2024-01-01"_s, u"2024-01-31"_s, 5)
            << b + u"/plays/bygame/start/2024-01-01/end/2024-01-31/page/5"_s;
        // Only this builder reads crowdfunding_base; its query values are fixed, and only the page
        // number, 7 here, comes from the call.
        QTest::addRow("crowdfunding")
            << CrowdfundingPageUrl(site, 7)
            << u"https://fund.example/discover/advanced?category_id=12&woe_id=23424853&sort="
               "most_funded&page=7"_s;
        QTest::addRow("game page") << GamePageUrl(site, 13) << b + u"/boardgame/13"_s;
    }
    // Runs once per data row; QFETCH reads the two columns by the names given in addresses_data.
    void addresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(url, expected);
    }
};

QTEST_GUILESS_MAIN(TestEndpoints)
#include "tst_endpoints.moc"

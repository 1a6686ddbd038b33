/*
 * Checks that texts taken from the site, holding blanks, commas, double quotes and line breaks,
 * never add items to a line. A FakeDownloader serves one collection and one geeklist document to
 * CollectionLoader and GeeklistLoader, which append their lines to session.idList. GameLoader then
 * runs offline over game files written under home/xml and builds slResult. Every result row must
 * split into as many items as the header, and chosen fields must keep their inner commas and
 * blanks.
 */
#include "common/commatext.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "lists/collectionloader.h"
#include "lists/geeklistloader.h"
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

// Every value the site hands over holds what could split a line: blanks,
// commas, double quotes and line breaks.
const QByteArray kCollection =
    "<items totalitems=\"1\" termsofuse=\"https://example.invalid/xmlapi/termsofuse\">\n"
    "<item objecttype=\"thing\" objectid=\"13\" subtype=\"boardgame\" collid=\"95 038\">\n"
    "<name sortindex=\"1\">Harbour, \"Lights\"</name>\n"
    "<image>https://img.example/a, b\n\"c\".jpg</image>\n"
    "<thumbnail>\n  https://img.example/t b.jpg\n</thumbnail>\n"
    "<stats minplayers=\"2\"><rating value=\"7, 5\"/></stats>\n"
    "<status own=\"1\" prevowned=\"0\" fortrade=\"0\" want=\"0\" wanttoplay=\"0\" "
    "wanttobuy=\"0\" wishlist=\"0\" preordered=\"0\" lastmodified=\"2022-06-16 09:32:51\"/>\n"
    "<comment>Mint, \"sleeved\"\nsecond line</comment>\n"
    "</item>\n</items>\n";

// Its item has attributes with blanks and commas, a single-quoted currency holding double quotes,
// and a body of two lines.
const QByteArray kGeeklist =
    "<geeklist id=\"77\" termsofuse=\"https://example.invalid/xmlapi/termsofuse\">\n"
    "<title>Spring, \"auction\"</title>\n"
    "<item id=\"1\" objectid=\"2\" objectname=\"Islands\" objecttype=\"thing\" "
    "subtype=\"boardgame\" username=\"Mara K\" thumbs=\"1 2\" sold=\"0,1\" price=\"12,50\" "
    "currency='E \"U\" R'>\n"
    "<body>Like new, \"boxed\"\nPick-up, only</body>\n"
    "<comment username=\"b, c\">Mine \"please\"</comment>\n"
    "</item>\n</geeklist>\n";

// A game document with fixed year and player counts; only the ID and name vary.
QByteArray gameDocument(int id, const QByteArray &name)
{
    return "<boardgames termsofuse=\"https://example.invalid/xmlapi/termsofuse\">\n"
           "<boardgame objectid=\"" +
           QByteArray::number(id) +
           "\">\n<yearpublished>2011</yearpublished>\n<minplayers>2</minplayers>\n"
           "<maxplayers>4</maxplayers>\n<name primary=\"true\" sortindex=\"1\">" +
           name + "</name>\n</boardgame>\n</boardgames>\n";
}

} // namespace

// Texts taken from the site never split a line of the ID list or of the
// result: every line has as many items as its layout (or the header) says.
class TestSiteTextLines : public QObject
{
    Q_OBJECT
private slots:
    void siteTextsKeepTheItemCount()
    {
        TempFolder home;
        Session session(home.path());
        Settings &s = session.settings;
        s.user = u"ann"_s;
        s.recobest = false;
        s.price = false;
        s.exp_status = true;
        s.exp_users = true;
        s.geeklist_extra = true;
        s.action = ListAction::Add;
        s.from_date = QDate(2000, 1, 1);

        FakeRunControl run;
        FakeDownloader site;
        const QString base = session.site.base;
        // Keys are full addresses on session.site.base, so each loader must build exactly these
        // URLs to be served.
        site.bodies.insert(base + u"/xmlapi/collection/ann?own=1"_s, kCollection);
        site.bodies.insert(base + u"/xmlapi/geeklist/77?comments=1"_s, kGeeklist);

        CollectionLoader collections(session, run, site);
        QCOMPARE(collections.RunLoadUser().status, ListLoadOutcome::Status::Done);
        s.geeklist = u"77"_s;
        GeeklistLoader geeklists(session, run, site);
        QCOMPARE(geeklists.RunLoadGeeklist().status, ListLoadOutcome::Status::Done);
        QVERIFY2(run.messages.isEmpty(), qPrintable(run.messages.join(u'\n')));

        // Collection layout with the status: 16 items; geeklist layout with
        // the extra data: 13.
        QCOMPARE(session.idList.size(), 2);
        const QStringList collection = SplitCommaText(session.idList[0]);
        QCOMPARE(collection.size(), 16);
        // The rating 7, 5 keeps its comma and blank, collid 95 038 keeps its blank, and
        // lastmodified is cut to its date digits, 20220616.
        QCOMPARE(collection[1], u"7, 5"_s);
        QCOMPARE(collection[5], u"95 038"_s);
        QCOMPARE(collection[15], u"20220616"_s);
        const QStringList geeklist = SplitCommaText(session.idList[1]);
        QCOMPARE(geeklist.size(), 13);
        // The currency's double quotes are each written as \34\, so no quote can end the field
        // early.
        QCOMPARE(geeklist.mid(8), (QStringList{u"1 2"_s, u"0,1"_s, u"12,50"_s,
                                               u"E \\34\\U\\34\\ R"_s, u"Mara K"_s}));

        home.write(u"xml/000013.xml"_s, gameDocument(13, "Harbour Lights"));
        home.write(u"xml/000002.xml"_s, gameDocument(2, "Islands"));
        // Airplane mode with OfflineDownloader makes GameLoader read the two xml files written
        // just above.
        s.airplane_mode = true;
        OfflineDownloader offline;
        GameSideData side;
        GameLoader games(session, run, offline, side);
        QCOMPARE(games.run(false).status, LoadOutcome::Status::Completed);
        // One header row, then one row for each ID in the list.
        QCOMPARE(session.slResult.size(), 3);
        const QStringList header = SplitCommaText(session.slResult[0]);
        for (int row = 1; row < session.slResult.size(); ++row)
            QCOMPARE(SplitCommaText(session.slResult[row]).size(), header.size());
        auto field = [&](int row, const QString &name) {
            // A name missing from the header gives index -1, and value() then returns an empty
            // string.
            return SplitCommaText(session.slResult[row]).value(header.indexOf(name));
        };
        QCOMPARE(field(1, u"userrating"_s), u"7, 5"_s);
        QCOMPARE(field(2, u"user_GL"_s), u"Mara K"_s);
        QCOMPARE(field(2, u"price_GL"_s), u"12,50"_s);
        QCOMPARE(field(2, u"currency_GL"_s), u"E \\34\\U\\34\\ R"_s);
        QCOMPARE(field(2, u"thumbs_GL"_s), u"1 2"_s);
    }
};

QTEST_GUILESS_MAIN(TestSiteTextLines)
#include "tst_sitetextlines.moc"

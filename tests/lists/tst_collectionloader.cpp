/*
 * Tests CollectionLoader and the free functions that build its request addresses, split the user
 * box and read game ids from large-collection pages. Each test builds a fresh Fixture, which
 * extends ListLoaderFixture. The fixture provides the session, the run hooks, the fake site and
 * the temporary home, and records what was shown. A load call copies the user text into the
 * settings and runs a new loader against that shared state. Checks then read the requests the fake
 * site recorded, the session's id list and the run's messages, status fields and busy changes.
 * Answers come from fixture files keyed by address, or from a serve callback that sees the address
 * and the call count.
 */
#include "common/commatext.h"
#include "common/textfile.h"
#include "listloaderfixture.h"
#include "lists/collectionloader.h"
#include "site/downloader.h"
#include "sitepages.h"

#include <QFileInfo>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Every expected address starts with this base; exportAndPageAddresses shows that a default
// SiteConfig produces it.
const QString kSite = u"https://boardgamegeek.com"_s;
// The loader shows this text when a placeholder answer for ann makes it wait;
// placeholderIsWaitedOut looks for it in what was shown.
const QString kScheduled = u"Data for ann are scheduled for download from BGG, please wait..."_s;

// Board games, own checked and the other boxes grayed (the defaults).
QString collectionUrl(const QString &user, const QString &query = u"?own=1"_s)
{
    // For example, collectionUrl("ann") gives kSite + "/xmlapi/collection/ann?own=1". An empty
    // query gives the all-grayed address. The name is pasted as given, so callers pass it already
    // encoded, as in "ann%20lee".
    return kSite + u"/xmlapi/collection/"_s + user + query;
}
// Mirrors CollectionExportUrl for board games; the user is not encoded, so it only suits plain
// names such as "ann".
QString exportUrl(const QString &user, bool brief = true)
{
    // brief adds "&all=1&brief=1", otherwise only "&all=1", matching the two export forms in
    // exportAndPageAddresses.
    return kSite + u"/geekcollection.php?action=exportcsv&subtype=boardgame&username="_s + user +
           (brief ? u"&all=1&brief=1"_s : u"&all=1"_s);
}

// Builds a minimal collection answer with one owned board game per id, unrated and named "G". For
// {30, 13} it writes two items with collid 9030 and 9013, in that order.
QByteArray collectionOf(const QList<int> &ownedIds)
{
    // Items are concatenated in the order of the list, so the loader sees them in that order.
    QByteArray items;
    for (int id : ownedIds) {
        items += "<item objecttype=\"thing\" objectid=\"" + QByteArray::number(id) +
                 "\" subtype=\"boardgame\" collid=\"" + QByteArray::number(9000 + id) +
                 "\"><name sortindex=\"1\">G</name><stats><rating value=\"N/A\"/></stats>"
                 "<status own=\"1\" prevowned=\"0\" fortrade=\"0\" want=\"0\" wanttoplay=\"0\" "
                 "wanttobuy=\"0\" wishlist=\"0\" preordered=\"0\" "
                 "lastmodified=\"2022-01-01 00:00:00\"/></item>\n";
    }
    // totalitems is the size of the list, so a repeated id is counted twice.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<items totalitems=\"" +
           QByteArray::number(ownedIds.size()) + "\">\n" + items + "</items>\n";
}

// Turns recobest off, so a load requests only the collection addresses that most tests compare
// against. exportIsFetchedAndWaitedFor and airplaneMode turn it back on to bring in the export.
struct Fixture : ListLoaderFixture
{
    Fixture()
    {
        session.settings.recobest = false;
        // Both bodies sit at the default "?own=1" address; a test that changes the boxes must
        // insert a body at its own address or set serve.
        site.bodies.insert(collectionUrl(u"ann"_s), fixture(u"lists/ann_v1.xml"_s));
        site.bodies.insert(collectionUrl(u"bob"_s), fixture(u"lists/bob_v1.xml"_s));
    }
    // A new loader is made for each call, so anything kept from one load to the next lives in
    // session, run or site. A test can pass another downloader, such as OfflineDownloader, in
    // place of the fake site.
    ListLoadOutcome loadUser(const QString &box, Downloader *downloader = nullptr)
    {
        session.settings.user = box;
        // The optional pointer picks the downloader; without one the fixture's fake site answers.
        CollectionLoader loader(session, run, downloader ? *downloader : site);
        return loader.RunLoadUser();
    }
    // Same as loadUser, but the text goes into large_coll and the paged HTML loader runs.
    ListLoadOutcome loadLarge(const QString &user)
    {
        session.settings.large_coll = user;
        CollectionLoader loader(session, run, site);
        return loader.RunLoadLargeCollection();
    }
    // Lists the recorded addresses in request order. Requests accumulate over every load on the
    // same fixture, so a second load's first request is at index 1.
    QStringList requestedUrls() const
    {
        QStringList out;
        for (const auto &request : site.requests)
            out.append(request.url);
        return out;
    }
};

} // namespace

// Each slot is an independent QtTest case; the _data slots feed rows to the slot of the same name.
class TestCollectionLoader : public QObject
{
    Q_OBJECT
private slots:
    // Board games (genre 0) use the old "/xmlapi/collection/<name>" path, with a query only for
    // boxes that are not grayed. The other genres use xmlapi2 with username, stats=1 and subtype;
    // genres 1 and 2 both map to rpgitem.
    void requestAddresses_data()
    {
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("boxes"); // 1 checked, 0 unchecked, 2 grayed
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("url");
        QTest::addRow("board games, all grayed")
            << 0 << u"22222222"_s << u"ann"_s << kSite + u"/xmlapi/collection/ann"_s;
        // Box positions map to parameters in a fixed order: own, prevowned, trade, want,
        // wanttoplay, wanttobuy, wishlist, preordered. So "12222202" sets the first to 1 and the
        // seventh to 0, giving own=1&wishlist=0.
        QTest::addRow("board games, owned, not on the wishlist")
            << 0 << u"12222202"_s << u"ann"_s
            << kSite + u"/xmlapi/collection/ann?own=1&wishlist=0"_s;
        QTest::addRow("RPGs, owned")
            << 1 << u"12222222"_s << u"ann"_s
            << kSite + u"/xmlapi2/collection?username=ann&stats=1&subtype=rpgitem&own=1"_s;
        QTest::addRow("RPG items, all grayed")
            << 2 << u"22222222"_s << u"ann"_s
            << kSite + u"/xmlapi2/collection?username=ann&stats=1&subtype=rpgitem"_s;
        // "10101010" traces through all eight positions in that order, alternating 1 and 0 from
        // own to preordered.
        QTest::addRow("videogames, every box set")
            << 3 << u"10101010"_s << u"ann"_s
            << kSite + u"/xmlapi2/collection?username=ann&stats=1&subtype=videogame&own=1"
                       "&prevowned=0&trade=1&want=0&wanttoplay=1&wanttobuy=0&wishlist=1"
                       "&preordered=0"_s;
        QTest::addRow("accessories, unchecked only")
            << 4 << u"02222222"_s << u"ann"_s
            << kSite + u"/xmlapi2/collection?username=ann&stats=1&subtype=boardgameaccessory"
                       "&own=0"_s;
        // The blank in the name is encoded as %20 in the path.
        QTest::addRow("blank in the name") << 0 << u"12222222"_s << u"ann lee"_s
                                           << kSite + u"/xmlapi/collection/ann%20lee?own=1"_s;
        // '&' and '+' would split or alter the query, so they go as %26 and %2B.
        QTest::addRow("query characters in the name")
            << 1 << u"22222222"_s << u"a&b+c"_s
            << kSite + u"/xmlapi2/collection?username=a%26b%2Bc&stats=1&subtype=rpgitem"_s;
        // Every character that could end the name or open another part is
        // encoded; the ones the site reads as typed stay; others go as UTF-8.
        QTest::addRow("delimiters, sub-delimiters and letters")
            << 0 << u"12222222"_s << u"a%#?/=b!$'()*,:;@[]c\"<>\\^`{|}~Jörg"_s
            << kSite +
                   u"/xmlapi/collection/a%25%23%3F%2F%3Db!$'()*,:;@[]c%22%3C%3E%5C%5E%60%7B%7C%7D~"
                   "J%C3%B6rg?own=1"_s;
    }
    // Checks the address function on its own, then checks that a real load with the same settings
    // requests exactly that address.
    void requestAddresses()
    {
        QFETCH(int, genre);
        QFETCH(QString, boxes);
        QFETCH(QString, user);
        QFETCH(QString, url);
        Fixture f;
        // The int column is cast to Genre; the rows use values 0 to 4.
        f.session.settings.genre = Genre(genre);
        f.session.settings.setOptionString(boxes);
        QCOMPARE(CollectionRequestUrl(f.session.site, f.session.settings, user), url);
        // The loader asks exactly that.
        f.site.serve = [](const QString &, int) {
            return std::optional<QByteArray>(fixture(u"lists/unknown_user.xml"_s));
        };
        f.loadUser(user);
        QCOMPARE(f.requestedUrls().value(0), url);
        // That first request carries deleteFirst set and noCache clear.
        QVERIFY(f.site.requests.value(0).deleteFirst);
        QVERIFY(!f.site.requests.value(0).noCache);
    }

    // Export addresses take the genre's subtype and the brief form. Large-collection page
    // addresses take only the non-grayed boxes, then page, objecttype, ff and subtype.
    void exportAndPageAddresses()
    {
        const SiteConfig site;
        QCOMPARE(CollectionExportUrl(site, Genre::Boardgames, u"ann lee"_s, true),
                 kSite + u"/geekcollection.php?action=exportcsv&subtype=boardgame&username="
                         "ann%20lee&all=1&brief=1"_s);
        QCOMPARE(CollectionExportUrl(site, Genre::RPGItems, u"ann"_s, false),
                 kSite + u"/geekcollection.php?action=exportcsv&subtype=rpgitem&username=ann"
                         "&all=1"_s);
        QCOMPARE(CollectionExportUrl(site, Genre::Accessories, u"ann"_s, false),
                 kSite + u"/geekcollection.php?action=exportcsv&subtype=boardgameaccessory"
                         "&username=ann&all=1"_s);
        Settings s;
        // "12222220" has own checked and preordered unchecked, giving "own=1&preordered=0" before
        // the page number.
        s.setOptionString(u"12222220"_s);
        QCOMPARE(LargeCollectionPageUrl(site, s, u"ann lee"_s, 3),
                 kSite + u"/collection/user/ann%20lee?own=1&preordered=0&page=3&objecttype=thing"
                         "&ff=1&subtype=boardgame"_s);
        s.setOptionString(u"22222222"_s);
        QCOMPARE(LargeCollectionPageUrl(site, s, u"ann"_s, 1),
                 kSite + u"/collection/user/ann?page=1&objecttype=thing&ff=1&subtype=boardgame"_s);
    }

    // A loaded line holds the zero-padded six-digit id, the rating, the quoted image and thumbnail
    // addresses, the quoted comment, the zero-padded collid and the quoted user. Quotes inside the
    // comment are written as \34\.
    void collectionLines()
    {
        Fixture f;
        // The default boxes keep owned games only.
        QCOMPARE(f.loadUser(u"ann"_s).status, ListLoadOutcome::Status::Done);
        // Owned only: the wishlist game stays out.
        const QString image = u"\"https://cf.geekdo-images.com/abc__original/img/x=/0x0/"
                              "filters:format(jpeg)/pic2419375.jpg\""_s;
        const QString thumb = u"\"https://cf.geekdo-images.com/abc__thumb/img/y=/fit-in/200x150/"
                              "filters:strip_icc()/pic2419375.jpg\""_s;
        QCOMPARE(f.session.idList,
                 (QStringList{u"000013,7.5,"_s + image + u","_s + thumb +
                                  u",\"Great game,\\13\\played it \\34\\twice\\34\\\",004711,"
                                  "\"ann\""_s,
                              u"000002,6.5,\"\",\"\",\"\",004712,\"ann\""_s}));
        QVERIFY(f.run.messages.isEmpty());
        QCOMPARE(f.shown.value(0), u"Loading data for user ann..."_s);
        QCOMPARE(f.run.status.value(StatusField::Current), QString());
        // Count1 holds the number of lines loaded, here 2, and Current is cleared when the load
        // ends.
        QCOMPARE(f.run.status.value(StatusField::Count1), u"2"_s);
        // Busy is set once at the start and cleared once at the end.
        QCOMPARE(f.run.busyChanges, (QList<bool>{true, false}));
        QCOMPARE(f.session.historyUsers, QStringList{u"ann"_s});

        // With the statuses exported: eight flags and the date follow.
        Fixture g;
        // exp_status appends eight 0/1 status flags and the lastmodified date as yyyymmdd, for
        // example 20220616.
        g.session.settings.exp_status = true;
        // With all boxes grayed, the query is empty and all three items come, including the
        // unowned 000822 rated N/A.
        g.session.settings.setOptionString(u"22222222"_s);
        // The body must sit at the query-less address that the all-grayed boxes produce.
        g.site.bodies.insert(collectionUrl(u"ann"_s, QString()), fixture(u"lists/ann_v1.xml"_s));
        g.loadUser(u"ann"_s);
        QCOMPARE(g.ids(), (QStringList{u"000013"_s, u"000822"_s, u"000002"_s}));
        QVERIFY(g.session.idList[0].endsWith(u",004711,\"ann\",1,0,0,0,1,0,0,0,20220616"_s));
        QCOMPARE(g.session.idList[1],
                 u"000822,N/A,\"\",\"\",\"\",004720,\"ann\",0,0,0,0,0,0,1,0,20210102"_s);
    }

    // A pretty-printed answer puts the addresses on lines of their own, and
    // the site escapes the entities of its texts twice.
    void siteTextsAndAddresses()
    {
        // The image and thumbnail addresses lose the whitespace around them. The doubly escaped
        // entities are decoded through both levels: "&amp;amp;" becomes '&', the quote becomes
        // \34\, and named entities become their characters, such as é.
        Fixture f;
        f.site.bodies.insert(
            collectionUrl(u"ann"_s),
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
            "<items totalitems=\"1\" termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
            "  <item objecttype=\"thing\" objectid=\"13\" subtype=\"boardgame\" collid=\"4711\">\n"
            "    <name sortindex=\"1\">Catan</name>\n"
            "    <image>\n      https://cf.geekdo-images.com/k__original/img/a=/0x0/pic1.jpg\n"
            "    </image>\n"
            "    <thumbnail>\n      https://cf.geekdo-images.com/k__thumb/img/b=/pic1.jpg\n"
            "    </thumbnail>\n"
            "    <stats minplayers=\"3\"><rating value=\"8\"/></stats>\n"
            "    <status own=\"1\" prevowned=\"0\" fortrade=\"0\" want=\"0\" wanttoplay=\"0\" "
            "wanttobuy=\"0\" wishlist=\"0\"  preordered=\"0\" "
            "lastmodified=\"2022-06-16 09:32:51\" />\n"
            "    <numplays>0</numplays>\n"
            "    <comment>I&amp;#039;m keeping it &amp;amp; the &amp;quot;big&amp;quot; box "
            "&amp;mdash; caf&amp;eacute;</comment>\n"
            "  </item>\n</items>\n");
        // Collid 4711 is padded to 004711 and rating 8 is kept as written.
        QCOMPARE(f.loadUser(u"ann"_s).status, ListLoadOutcome::Status::Done);
        QCOMPARE(f.session.idList,
                 QStringList{u"000013,8,\"https://cf.geekdo-images.com/k__original/img/a=/0x0/"
                             "pic1.jpg\",\"https://cf.geekdo-images.com/k__thumb/img/b=/pic1.jpg\","
                             "\"I'm keeping it & the \\34\\big\\34\\ box \u2014 caf\u00e9\","
                             "004711,\"ann\""_s});
    }

    // Each row keeps only the ann items whose status matches every non-grayed box; "preordered"
    // matches none of them.
    void statusBoxesSelectItems_data()
    {
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QStringList>("ids");
        QTest::addRow("all grayed")
            << u"22222222"_s << QStringList{u"000013"_s, u"000822"_s, u"000002"_s};
        QTest::addRow("not owned") << u"02222222"_s << QStringList{u"000822"_s};
        QTest::addRow("owned, not for trade") << u"12022222"_s << QStringList{u"000013"_s};
        QTest::addRow("want to play") << u"22221222"_s << QStringList{u"000013"_s};
        QTest::addRow("preordered") << u"22222221"_s << QStringList{};
    }
    // Because serve ignores the address, any selection by the boxes must come from the loader's
    // own filtering of the answer.
    void statusBoxesSelectItems()
    {
        // The site answers as asked, here with everything: the boxes also
        // select among the items themselves.
        QFETCH(QString, boxes);
        QFETCH(QStringList, ids);
        Fixture f;
        f.session.settings.setOptionString(boxes);
        f.site.serve = [](const QString &, int) {
            return std::optional<QByteArray>(fixture(u"lists/ann_v1.xml"_s));
        };
        f.loadUser(u"ann"_s);
        QCOMPARE(f.ids(), ids);
    }

    // Two placeholder answers come before the real one, so three requests are made. Each wait is
    // ten times settings.wait: 2 waits × 10 × 2500 = 50000 ms.
    void placeholderIsWaitedOut()
    {
        Fixture f;
        f.session.settings.wait = 2500;
        f.site.serve = [](const QString &, int call) {
            return std::optional<QByteArray>(call <= 2 ? fixture(u"lists/placeholder.xml"_s)
                                                       : fixture(u"lists/ann_v1.xml"_s));
        };
        QCOMPARE(f.loadUser(u"ann"_s).status, ListLoadOutcome::Status::Done);
        QCOMPARE(f.site.requests.size(), 3);
        QCOMPARE(f.run.waitedMs, 2 * 10 * 2500);
        QVERIFY(f.shown.contains(kScheduled));
        QCOMPARE(f.ids(), (QStringList{u"000013"_s, u"000002"_s}));
        QVERIFY(f.run.messages.isEmpty());
    }

    // auto_load is on and the list starts with one line, so the checks show that a Stop suppresses
    // both the game load and the list content.
    void stopDuringPlaceholderWait()
    {
        Fixture f;
        f.session.idList = {u"000001"_s};
        f.session.settings.auto_load = true;
        f.site.serve = [](const QString &, int) {
            return std::optional<QByteArray>(fixture(u"lists/placeholder.xml"_s));
        };
        // Stop is pressed during the second wait.
        f.run.onProcessEvents = [&f](int) {
            if (f.run.waitedMs >= 2 * 20000)
                f.run.setInProgress(false);
        };
        // Two users are named, but the Stop comes before bob's request is made.
        const ListLoadOutcome outcome = f.loadUser(u"ann + bob"_s);
        QCOMPARE(outcome.status, ListLoadOutcome::Status::Stopped);
        QVERIFY(!outcome.autoLoadGames);
        QCOMPARE(f.site.requests.size(), 2);
        // A Stop the person asked for is neither reported as a failure nor
        // followed by the version check.
        QVERIFY(f.run.messages.isEmpty());
        QVERIFY(f.session.settings.checkver && f.session.checkFirst);
        QVERIFY(!outcome.checkVersion);
        QVERIFY(f.session.idList.isEmpty()); // as after "Rep" emptied it
        QCOMPARE(f.run.status.value(StatusField::Current), QString());
        QCOMPARE(f.run.busyChanges, (QList<bool>{true, false}));
    }

    // A file name keeps the user's blank while the address encodes it as %20. The user column,
    // field 6 of the comma text, holds the plain name.
    void namesInFilesAndAddresses()
    {
        Fixture f;
        f.site.serve = [](const QString &, int) {
            return std::optional<QByteArray>(fixture(u"lists/ann_v1.xml"_s));
        };
        f.loadUser(u"ann lee"_s);
        QCOMPARE(f.requestedUrls(), QStringList{collectionUrl(u"ann%20lee"_s)});
        QCOMPARE(f.site.requests[0].fileName, f.home.file(u"user/ann lee.xml"_s));
        QVERIFY(QFileInfo::exists(f.home.file(u"user/ann lee.xml"_s)));
        QCOMPARE(SplitCommaText(f.session.idList.value(0)).value(6), u"ann lee"_s);

        // In the file name ':' and '/' become '_'. In the address '/' is encoded as %2F and ':'
        // stays as typed.
        f.loadUser(u"x:y/../z"_s);
        // This is the second load on the same fixture, so its request is at index 1.
        QCOMPARE(f.site.requests[1].fileName, f.home.file(u"user/x_y_.._z.xml"_s));
        QCOMPARE(f.site.requests[1].url, collectionUrl(u"x:y%2F..%2Fz"_s));
    }

    // An unknown user counts as a failed user but not a failed command. The status stays Done, and
    // with Add the list is left as it was.
    void unknownUser()
    {
        Fixture f;
        f.setAction(ListAction::Add);
        f.session.idList = {u"000001"_s};
        f.site.bodies.insert(collectionUrl(u"ghost"_s), fixture(u"lists/unknown_user.xml"_s));
        const ListLoadOutcome outcome = f.loadUser(u"ghost"_s);
        QCOMPARE(outcome.status, ListLoadOutcome::Status::Done);
        QCOMPARE(outcome.usersFailed, 1);
        QCOMPARE(f.run.messages, QStringList{u"Unknown user: ghost"_s});
        QCOMPARE(f.session.idList, QStringList{u"000001"_s});
    }

    // The user's plays are read into slPlayStatU, which ends with three entries although it
    // already held one. They are also written to csv/playu_<user>.csv with a header line first.
    void userPlaysAreReadAndWritten()
    {
        Fixture f;
        f.session.settings.down_play_user = true;
        f.session.settings.date_range = false;
        f.session.settings.user = u"ann"_s;
        // An entry left over from another user.
        f.session.slPlayStatU.append({u"1"_s, {}}); // from an earlier user
        f.site.bodies.insert(kSite + u"/xmlapi2/plays?username=ann&page=1"_s,
                             fixture(u"loader/side/userplays_ann_p1.xml"_s));
        CollectionLoader loader(f.session, f.run, f.site);
        QCOMPARE(loader.RunLoadUser().status, ListLoadOutcome::Status::Done);
        QCOMPARE(f.session.slPlayStatU.size(), 3);
        const QStringList lines = LoadTextFile(f.home.file(u"csv/playu_ann.csv"_s));
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(u"PlayID;Date;GameID;Game;Comments;"_s));
        QVERIFY(lines[3].startsWith(u"\"8102\";2024-06-03;\"822\";\"Carcassonne\";"_s));

        // Stopped while reading, the file of the last complete read stays.
        f.session.slPlayStatU.clear();
        // GamePlaysPage builds this page body; the first part of the test has already written the
        // CSV file.
        f.site.bodies.insert(kSite + u"/xmlapi2/plays?username=ann&page=1"_s,
                             GamePlaysPage(13, 1, 300));
        // Stops as soon as the Perc status shows the plays download, so this read never completes.
        f.run.onProcessEvents = [&](int) {
            if (f.run.status.value(StatusField::Perc).startsWith(u"Download plays"_s))
                f.run.setInProgress(false);
        };
        CollectionLoader(f.session, f.run, f.site).RunLoadUser();
        QCOMPARE(LoadTextFile(f.home.file(u"csv/playu_ann.csv"_s)), lines);
    }

    // OfflineDownloader makes the loader read cached files in the user folder. recobest is on, so
    // both the collection XML and the export CSV are needed.
    void airplaneMode()
    {
        Fixture f;
        f.session.settings.airplane_mode = true;
        f.session.settings.recobest = true;
        f.session.idList = {u"000001"_s};
        OfflineDownloader offline;

        // Nothing cached: given up at once, the list as after "Rep".
        ListLoadOutcome outcome = f.loadUser(u"ann"_s, &offline);
        QCOMPARE(outcome.usersFailed, 1);
        QCOMPARE(f.run.messages, QStringList{u"Can't start, BGG user data not downloaded"_s});
        QVERIFY(f.session.idList.isEmpty());

        // The cached collection is read; the missing export is told.
        f.run.messages.clear();
        // With only the XML cached, the ids load but the missing CSV is reported.
        f.home.write(u"user/ann.xml"_s, fixture(u"lists/ann_v1.xml"_s));
        outcome = f.loadUser(u"ann"_s, &offline);
        QCOMPARE(outcome.usersFailed, 0);
        QCOMPARE(f.ids(), (QStringList{u"000013"_s, u"000002"_s}));
        QCOMPARE(f.run.messages, QStringList{u"Can't start, BGG collection not downloaded"_s});

        f.run.messages.clear();
        f.home.write(u"user/ann.csv"_s, fixture(u"lists/ann_export.csv"_s));
        f.loadUser(u"ann"_s, &offline);
        QVERIFY(f.run.messages.isEmpty());
        QCOMPARE(f.run.waitedMs, 0);

        // A cached "accepted, try again later" answer cannot change without
        // the network: given up at once, not waited for.
        f.run.messages.clear();
        // Bounds the run at 200 more processEvents calls, so a loader that waited on a cached
        // placeholder would end instead of hanging.
        f.run.stopAtProcessEvents = f.run.processEventsCalls + 200; // a fault must not hang
        f.home.write(u"user/ann.xml"_s, fixture(u"lists/placeholder.xml"_s));
        outcome = f.loadUser(u"ann"_s, &offline);
        QCOMPARE(outcome.status, ListLoadOutcome::Status::Done);
        QCOMPARE(outcome.usersFailed, 1);
        QCOMPARE(f.run.messages, QStringList{u"Can't start, BGG user data not downloaded"_s});
        QCOMPARE(f.run.waitedMs, 0);
    }

    // The first export answer is a placeholder page, which costs one wait of 10 × 3000 = 30000 ms
    // before the export is asked again. The CSV that arrives is stored as user/ann.csv.
    void exportIsFetchedAndWaitedFor()
    {
        Fixture f;
        f.session.settings.recobest = true;
        f.session.settings.wait = 3000;
        int exportCalls = 0;
        // The collection and export addresses are answered; any other address gets no answer.
        f.site.serve = [&](const QString &url, int) -> std::optional<QByteArray> {
            if (url == collectionUrl(u"ann"_s))
                return fixture(u"lists/ann_v1.xml"_s);
            if (url == exportUrl(u"ann"_s))
                return ++exportCalls == 1 ? fixture(u"lists/export_placeholder.html"_s)
                                          : fixture(u"lists/ann_export.csv"_s);
            return std::nullopt;
        };
        f.loadUser(u"ann"_s);
        QCOMPARE(f.requestedUrls(),
                 (QStringList{collectionUrl(u"ann"_s), exportUrl(u"ann"_s), exportUrl(u"ann"_s)}));
        QCOMPARE(f.run.waitedMs, 10 * 3000);
        QVERIFY(f.shown.contains(u"Loading collection for user ann..."_s));
        QVERIFY(f.shown.contains(
            u"Collection for ann is scheduled for download from BGG, please wait..."_s));
        QCOMPARE(f.home.read(u"user/ann.csv"_s), fixture(u"lists/ann_export.csv"_s));
        QVERIFY(f.run.messages.isEmpty());

        // Without "brief", and for a user who has nothing of the genre: the
        // export is its header alone, which is ready, not a placeholder.
        Fixture g;
        g.session.settings.recobest = true;
        // Without use_brief the export address drops "&brief=1", so the body sits at
        // exportUrl(..., false).
        g.session.settings.use_brief = false;
        g.site.bodies.insert(exportUrl(u"ann"_s, false), fixture(u"lists/empty_export.csv"_s));
        g.loadUser(u"ann"_s);
        QCOMPARE(g.requestedUrls(),
                 (QStringList{collectionUrl(u"ann"_s), exportUrl(u"ann"_s, false)}));
        // The empty export is accepted on the first request, so nothing is waited for.
        QCOMPARE(g.run.waitedMs, 0);
        QVERIFY(g.run.messages.isEmpty());
    }

    // Rep with the duplicate option on replaces the list, and game 13, owned by both users, gets a
    // single line for "ann, bob". Each status flag counts the users that have it, so own reads 2.
    void twoUsersShareOneLine()
    {
        Fixture f;
        f.setAction(ListAction::Rep, true);
        f.session.settings.exp_status = true;
        // This line is dropped by Rep.
        f.session.idList = {u"000077"_s};
        f.loadUser(u"ann + bob"_s);
        QCOMPARE(f.requestedUrls(),
                 (QStringList{collectionUrl(u"ann"_s), collectionUrl(u"bob"_s)}));
        QCOMPARE(f.ids(), (QStringList{u"000013"_s, u"000002"_s, u"000030"_s}));
        const QStringList shared = SplitCommaText(f.session.idList[0]);
        QCOMPARE(shared.value(6), u"ann, bob"_s);
        QCOMPARE(shared.mid(7, 8),
                 (QStringList{u"2"_s, u"0"_s, u"1"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(shared.value(15), u"20220616"_s); // ann's line, updated
        QCOMPARE(SplitCommaText(f.session.idList[2]).value(6), u"bob"_s);

        // Without the duplicate option each user has a line of their own.
        Fixture g;
        // Without the option, bob's 13 follows ann's lines as a separate line.
        g.loadUser(u"ann + bob"_s);
        QCOMPARE(g.ids(), (QStringList{u"000013"_s, u"000002"_s, u"000013"_s, u"000030"_s}));
    }

    // And keeps the lines whose game is in either user's collection: 13 and 30 stay, and 99 goes.
    // Without the duplicate option 13 appears once per user; with it 13 gets one line for "ann,
    // bob".
    void andKeepsTheGamesOfEitherUser()
    {
        Fixture f;
        f.setAction(ListAction::And);
        f.session.idList = {u"000013,x"_s, u"000030"_s, u"000099"_s};
        f.loadUser(u"ann + bob"_s);
        QCOMPARE(f.ids(), (QStringList{u"000013"_s, u"000013"_s, u"000030"_s}));

        Fixture g;
        g.setAction(ListAction::And, true);
        g.session.idList = {u"000013,x"_s, u"000030"_s, u"000099"_s};
        g.loadUser(u"ann + bob"_s);
        QCOMPARE(g.ids(), (QStringList{u"000013"_s, u"000030"_s}));
        QCOMPARE(SplitCommaText(g.session.idList[0]).value(6), u"ann, bob"_s);
    }

    // Names are worked through from left to right: ann adds 13 and 2, bob removes a listed 13, and
    // carl adds 30 and 13.
    void signsAddAndRemoveUsers()
    {
        Fixture f;
        f.setAction(ListAction::Add);
        f.site.bodies.insert(collectionUrl(u"carl"_s), collectionOf({30, 13}));
        f.session.idList = {u"000013,mine"_s};
        f.loadUser(u"ann - bob + carl"_s);
        QCOMPARE(f.requestedUrls(), (QStringList{collectionUrl(u"ann"_s), collectionUrl(u"bob"_s),
                                                 collectionUrl(u"carl"_s)}));
        // bob's games go: the first line of 13 (the one that was listed).
        QCOMPARE(f.session.idList.value(0).left(9), u"000013,7."_s);
        QCOMPARE(f.ids(), (QStringList{u"000013"_s, u"000002"_s, u"000030"_s, u"000013"_s}));
    }

    // Mer only updates lines that are already listed. "13,typed by hand" is matched as game 13 and
    // becomes ann's full padded line. The later "000013,second" and the unknown 000500 are left as
    // they were, and ann's game 2 is not added.
    void mergeUpdatesAndAddsNothing()
    {
        Fixture f;
        f.setAction(ListAction::Mer, true);
        f.session.idList = {u"000500"_s, u"13,typed by hand"_s, u"000013,second"_s};
        f.loadUser(u"ann"_s);
        QCOMPARE(f.session.idList.size(), 3);
        QCOMPARE(f.session.idList[0], u"000500"_s);
        QVERIFY(f.session.idList[1].startsWith(u"000013,7.5,"_s));
        QCOMPARE(f.session.idList[2], u"000013,second"_s);
    }

    // A name of blanks only is refused by both loaders before anything starts: no requests, no
    // busy change and the list unchanged.
    void emptyUserName()
    {
        Fixture f;
        f.session.idList = {u"000001"_s};
        QCOMPARE(f.loadUser(u"  "_s).status, ListLoadOutcome::Status::Refused);
        QCOMPARE(f.loadLarge(u"  "_s).status, ListLoadOutcome::Status::Refused);
        QCOMPARE(f.run.messages, (QStringList{u"You must specify an username"_s,
                                              u"You must specify an username"_s}));
        QVERIFY(f.site.requests.isEmpty());
        QVERIFY(f.run.busyChanges.isEmpty());
        QCOMPARE(f.session.idList, QStringList{u"000001"_s});
    }

    // A DownloadError raised by the downloader ends the whole command as Failed, with the error
    // text as the only message. bob is never requested, and busy is still cleared.
    void downloadErrorEndsTheCommand()
    {
        Fixture f;
        f.site.serve = [](const QString &, int) -> std::optional<QByteArray> {
            throw DownloadError(u"HTTP error 500"_s);
        };
        const ListLoadOutcome outcome = f.loadUser(u"ann + bob"_s);
        QCOMPARE(outcome.status, ListLoadOutcome::Status::Failed);
        QCOMPARE(f.run.messages, QStringList{u"HTTP error 500"_s});
        QCOMPARE(f.site.requests.size(), 1);
        QCOMPARE(f.run.busyChanges, (QList<bool>{true, false}));
    }

    // Cut-off XML fails the command on the first user with a single "Error Code" message.
    void unreadableAnswerEndsTheCommand()
    {
        Fixture f;
        f.site.serve = [](const QString &, int) {
            return std::optional<QByteArray>(
                "<?xml version=\"1.0\"?>\n<items><item objectid=\"1\">\n");
        };
        const ListLoadOutcome outcome = f.loadUser(u"ann + bob"_s);
        QCOMPARE(outcome.status, ListLoadOutcome::Status::Failed);
        QCOMPARE(f.run.messages.size(), 1);
        QVERIFY2(f.run.messages[0].startsWith(u"Error Code"_s), qPrintable(f.run.messages[0]));
        QCOMPARE(f.site.requests.size(), 1);
    }

    // userpath points below an ordinary file, so the folder cannot be made and both loaders stop
    // before any request.
    void userFolderCannotBeMade()
    {
        Fixture f;
        f.session.settings.userpath = f.home.write(u"blocker"_s, "a file") + u"/user"_s;
        f.session.idList = {u"000001"_s};
        f.loadUser(u"ann"_s);
        f.loadLarge(u"ann"_s);
        QCOMPARE(f.run.messages, (QStringList{u"Can't start, user files cache path is invalid"_s,
                                              u"Can't start, user files cache path is invalid"_s}));
        QVERIFY(f.site.requests.isEmpty());
        // The list is emptied all the same, so the Rep emptying comes before this check.
        QVERIFY(f.session.idList.isEmpty()); // as after "Rep" emptied it
    }

    // Only a '+' or '-' with blanks on both sides separates users. Names are trimmed but keep
    // inner blanks, a hyphen inside a name stays, and a trailing "+ " with no name after it stays
    // part of the last name.
    void userSegments()
    {
        auto names = [](const QString &box) {
            QStringList out;
            for (const UserSegment &s : UserSegments(box))
                out.append((s.remove ? u"-"_s : u"+"_s) + s.name);
            return out;
        };
        QCOMPARE(names(u"ann"_s), QStringList{u"+ann"_s});
        QCOMPARE(names(u"ann lee"_s), QStringList{u"+ann lee"_s});
        QCOMPARE(names(u"  a - b + c  "_s), (QStringList{u"+a"_s, u"-b"_s, u"+c"_s}));
        QCOMPARE(names(u"ann lee +  bo b"_s), (QStringList{u"+ann lee"_s, u"+bo b"_s}));
        QCOMPARE(names(u"ann + "_s), (QStringList{u"+ann +"_s}));
        QCOMPARE(names(u"a-b + c-d"_s), (QStringList{u"+a-b"_s, u"+c-d"_s}));
    }

    // The name is trimmed, and ':' becomes '_' in the page file names, which end _lc<page>.html.
    // Pages are fetched until page 3 brings no games. Ids are listed in page order with duplicates
    // kept: 13, 13, 4001 and 822 from page 1, then 2.
    void largeCollection()
    {
        Fixture f;
        f.setAction(ListAction::Rep);
        const QString user = u"ann:lee"_s;
        auto page = [&](int n) {
            return LargeCollectionPageUrl(f.session.site, f.session.settings, user, n);
        };
        f.site.bodies.insert(page(1), fixture(u"lists/lc_page1.html"_s));
        f.site.bodies.insert(page(2), fixture(u"lists/lc_page2.html"_s));
        f.site.bodies.insert(page(3), fixture(u"lists/lc_empty.html"_s));
        f.session.idList = {u"000001"_s};
        QCOMPARE(f.loadLarge(u"  "_s + user + u" "_s).status, ListLoadOutcome::Status::Done);
        QCOMPARE(f.requestedUrls(), (QStringList{page(1), page(2), page(3)}));
        QCOMPARE(f.site.requests[0].fileName, f.home.file(u"user/ann_lee_lc1.html"_s));
        QCOMPARE(f.site.requests[2].fileName, f.home.file(u"user/ann_lee_lc3.html"_s));
        QCOMPARE(f.session.idList,
                 (QStringList{u"000013"_s, u"000013"_s, u"004001"_s, u"000822"_s, u"000002"_s}));
        QVERIFY(f.shown.contains(u"Loading data for user ann:lee, page 2..."_s));
        QCOMPARE(f.run.status.value(StatusField::Current), QString());

        // Duplicates removed; "Sub" takes the first line of each game.
        f.setAction(ListAction::Rep, true);
        f.loadLarge(user);
        QCOMPARE(f.session.idList,
                 (QStringList{u"000013"_s, u"004001"_s, u"000822"_s, u"000002"_s}));
        f.session.idList = {u"000013,a"_s, u"000050"_s, u"000013,b"_s};
        f.setAction(ListAction::Sub);
        // The pages list 13 twice, and both listed lines of 13 go, leaving only 000050.
        f.loadLarge(user);
        QCOMPARE(f.session.idList, (QStringList{u"000050"_s}));
        QVERIFY(f.run.messages.isEmpty());
    }

    // A site that answers every later page with the last one again: the
    // paging ends at the first page that adds no game, and in any case at
    // the bound.
    void largeCollectionPagingEnds()
    {
        // Pages 2 and 3 have the same body, so page 3 adds no new game and paging stops after
        // three requests.
        Fixture f;
        f.setAction(ListAction::Rep);
        const QByteArray last = fixture(u"lists/lc_page2.html"_s);
        f.site.serve = [&](const QString &url, int) -> std::optional<QByteArray> {
            return url.contains(u"page=1&"_s) ? fixture(u"lists/lc_page1.html"_s) : last;
        };
        QCOMPARE(f.loadLarge(u"ann"_s).status, ListLoadOutcome::Status::Done);
        QCOMPARE(f.site.requests.size(), 3);
        QCOMPARE(f.session.idList,
                 (QStringList{u"000013"_s, u"000013"_s, u"004001"_s, u"000822"_s, u"000002"_s}));

        // Every page new: the bound ends it.
        f.site.requests.clear();
        f.site.serve = [](const QString &, int call) -> std::optional<QByteArray> {
            // The call count makes each page link a new game id, in the link form that
            // LargeCollectionPageIds reads.
            return "<a  href=\"/boardgame/" + QByteArray::number(call + 1) + "/x\">\n";
        };
        QCOMPARE(f.loadLarge(u"ann"_s).status, ListLoadOutcome::Status::Done);
        // With every page new, only kMaxLargeCollectionPages ends the paging, with one line per
        // page.
        QCOMPARE(f.site.requests.size(), kMaxLargeCollectionPages);
        QCOMPARE(f.session.idList.size(), kMaxLargeCollectionPages);
    }

    // An empty first page ends the paging after one request. Add then leaves the list unchanged,
    // and Rep empties it.
    void largeCollectionWithoutGames()
    {
        Fixture f;
        f.site.serve = [](const QString &, int) {
            return std::optional<QByteArray>(fixture(u"lists/lc_empty.html"_s));
        };
        f.session.idList = {u"000001"_s};
        f.setAction(ListAction::Add);
        f.loadLarge(u"ann"_s);
        QCOMPARE(f.site.requests.size(), 1);
        QCOMPARE(f.session.idList, QStringList{u"000001"_s});
        f.setAction(ListAction::Rep);
        f.loadLarge(u"ann"_s);
        QVERIFY(f.session.idList.isEmpty());

        // In airplane mode a page that is not cached gives up.
        f.session.settings.airplane_mode = true;
        f.session.idList = {u"000001"_s};
        f.setAction(ListAction::Add);
        // With no serve and nothing cached under bob, the offline path gives up with a message and
        // the list stays as Add leaves it.
        f.site.serve = nullptr;
        f.loadLarge(u"bob"_s);
        QCOMPARE(f.run.messages, QStringList{u"Can't start, BGG user data not downloaded"_s});
        QCOMPARE(f.session.idList, QStringList{u"000001"_s});
    }

    // Ids are taken from the board game links in page order, duplicates included. A non-numeric
    // id, or a link without its closing part, yields nothing.
    void pageIds()
    {
        QCOMPARE(LargeCollectionPageIds(
                     SplitLines(QString::fromUtf8(fixture(u"lists/lc_page1.html"_s)))),
                 (QStringList{u"13"_s, u"13"_s, u"4001"_s, u"822"_s}));
        QCOMPARE(LargeCollectionPageIds(
                     {u"<a  href=\"/boardgame/abc/x\">"_s, u"<a  href=\"/boardgame/12"_s}),
                 QStringList{});
    }
};

// The loader tests need no widgets, so the GUI-less test main is enough.
QTEST_GUILESS_MAIN(TestCollectionLoader)
#include "tst_collectionloader.moc"

/*
 * Tests the loader that turns a geeklist or family XML document into lines of the session's ID
 * list, and the helpers that take a list ID out of a picker entry. A Fixture built on
 * ListLoaderFixture serves canned bodies for three URLs from a fake downloader. Its helpers set
 * the list field in the settings, build a fresh GeeklistLoader and run one load. Each test then
 * checks the outcome, the ID list, the recorded requests, the status fields, the busy changes and
 * the messages. Airplane mode swaps in an OfflineDownloader, and the last two tests drive the real
 * TDMInternet engine against a local FakeSite, skipping when it cannot start.
 */
#include "common/commatext.h"
#include "fakesite.h"
#include "listloaderfixture.h"
#include "lists/geeklistloader.h"
#include "site/curl.h"
#include "site/downloader.h"
#include "site/internet.h"

#include <QFileInfo>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

const QString kSite = u"https://boardgamegeek.com"_s;
const QString kGeeklistUrl = kSite + u"/xmlapi/geeklist/123456"_s;
// The geeklist with extra data is asked for with its comments, so it has a URL of its own; the
// fixture answers both URLs with the same body.
const QString kGeeklistExtraUrl = kGeeklistUrl + u"?comments=1"_s;
const QString kFamilyUrl = kSite + u"/xmlapi2/family?id=8374"_s;
// The messages expected when a load ends without the list's data, as in airplane mode with nothing
// usable cached.
const QString kNoGeeklist = u"Can't start, Geeklist data not downloaded"_s;
const QString kNoFamily = u"Can't start, family data not downloaded"_s;

// The item texts of the fixture list, after the clean-up (brackets and the
// line break escaped, the ampersand decoded).
const QString kText13 = u"Very good condition, \\91\\b\\93\\complete\\91\\/b\\93\\.\\13\\"
                        "Pick-up in Berlin & Potsdam"_s;
// Added to item 13's text only when extra data is asked for: each comment is a bracketed piece
// with its author, and inner quotes are escaped as \34\.
const QString kComments13 = u" (ann: 20 EUR and it's mine) (Which \\34\\edition\\34\\ is it?)"_s;

// Each test makes its own Fixture, so the canned bodies, the session and the request log start
// afresh; calling a helper twice runs two loads over the same session.
struct Fixture : ListLoaderFixture
{
    Fixture()
    {
        site.bodies.insert(kGeeklistUrl, fixture(u"lists/geeklist_123456.xml"_s));
        site.bodies.insert(kGeeklistExtraUrl, fixture(u"lists/geeklist_123456.xml"_s));
        site.bodies.insert(kFamilyUrl, fixture(u"lists/family_8374.xml"_s));
    }
    // A downloader passed in is used for this one load only; null keeps the fixture's fake site.
    ListLoadOutcome geeklist(const QString &field, Downloader *downloader = nullptr)
    {
        session.settings.geeklist = field;
        GeeklistLoader loader(session, run, downloader ? *downloader : site);
        return loader.RunLoadGeeklist();
    }
    // Same as geeklist() but for the family field and the family load.
    ListLoadOutcome family(const QString &field, Downloader *downloader = nullptr)
    {
        session.settings.family = field;
        GeeklistLoader loader(session, run, downloader ? *downloader : site);
        return loader.RunLoadFamily();
    }
};

} // namespace

class TestGeeklistLoader : public QObject
{
    Q_OBJECT
private slots:
    // The ID is taken from the last complete bracket pair, or else the trimmed field as it stands:
    // "Best of [2023] list [99]" gives 99, "a [x] [" falls back to x, "a ] [b" has no pair and
    // comes back whole, and "Title []" gives an empty ID.
    void idFromField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("id");
        QTest::addRow("bare ID") << u"123456"_s << u"123456"_s;
        QTest::addRow("picker entry") << u"Spring auction [123456]"_s << u"123456"_s;
        QTest::addRow("blanks around") << u"  77 "_s << u"77"_s;
        QTest::addRow("title with brackets of its own") << u"Best of [2023] list [99]"_s << u"99"_s;
        QTest::addRow("stray opening bracket after the pair") << u"a [x] ["_s << u"x"_s;
        QTest::addRow("closing before opening") << u"a ] [b"_s << u"a ] [b"_s;
        QTest::addRow("empty brackets") << u"Title []"_s << QString();
    }
    void idFromField()
    {
        QFETCH(QString, field);
        QFETCH(QString, id);
        QCOMPARE(ListIdFromField(field), id);
        // An entry written for the ID leads back to it (an ID with brackets
        // of its own cannot be told from its title).
        if (!id.isEmpty() && !id.contains(u'['))
            QCOMPARE(ListIdFromField(ListPickerEntry(field, id)), id);
    }

    // Without extra data a line has 8 items: the ID padded to six digits, N/A, five empty items
    // and the quoted text. With extra data 5 more follow: two numbers, a price, a currency and the
    // seller, quoted only when the seller contains a blank.
    void geeklistLines_data()
    {
        QTest::addColumn<bool>("extra");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("lines");
        // The "rpg" item (2000) is skipped; the one without a subtype (822)
        // is taken, its empty body a piece of its own.
        QTest::addRow("without extra")
            << false << kGeeklistUrl
            << QStringList{u"000013,N/A,,,,,,\""_s + kText13 + u'"', u"000822,N/A,,,,,,\"\""_s,
                           u"030549,N/A,,,,,,\"Sold, thanks!\""_s};
        // Item 822 has no comment of its own in the text, so its eighth item holds only the
        // bracketed comment; its price and currency stay empty.
        QTest::addRow("with extra")
            << true << kGeeklistExtraUrl
            << QStringList{u"000013,N/A,,,,,,\""_s + kText13 + kComments13 +
                               u"\",5,0,25.00,EUR,\"Mara K\""_s,
                           u"000822,N/A,,,,,,\" (bob: Still available?)\",0,0,,,seller1"_s,
                           u"030549,N/A,,,,,,\"Sold, thanks!\",12,1,18,USD,seller1"_s};
    }
    // The list starts with one unrelated line and the default action, so the result shows that the
    // load replaces what was there.
    void geeklistLines()
    {
        QFETCH(bool, extra);
        QFETCH(QString, url);
        QFETCH(QStringList, lines);
        Fixture f;
        f.session.settings.geeklist_extra = extra;
        // A user name is set so that the check below can show the load clears it.
        f.session.settings.user = u"ann"_s;
        f.session.idList = {u"000001"_s};

        const ListLoadOutcome outcome = f.geeklist(u"123456"_s);
        QCOMPARE(outcome.status, ListLoadOutcome::Status::Done);
        QCOMPARE(outcome.usersFailed, 0);
        QCOMPARE(f.session.idList, lines);
        // 13 items is the 8 basic items plus the 5 extra ones; the comma splitter must keep quoted
        // commas, as in "Sold, thanks!".
        for (const QString &line : std::as_const(lines))
            QCOMPARE(SplitCommaText(line).size(), extra ? 13 : 8);
        QVERIFY(f.run.messages.isEmpty());
        QVERIFY(f.session.settings.user.isEmpty());

        // One request only: the file goes into the geeklist folder under the home, an old copy is
        // removed first and the cache is bypassed.
        QCOMPARE(f.site.requests.size(), 1);
        QCOMPARE(f.site.requests[0].url, url);
        QCOMPARE(f.site.requests[0].fileName, f.home.file(u"geeklist/geeklist_123456.xml"_s));
        QVERIFY(f.site.requests[0].deleteFirst);
        QVERIFY(f.site.requests[0].noCache);
        QCOMPARE(f.shown.value(0), u"Loading geeklist 123456..."_s);
        // When the load ends the Current field is empty, Count1 holds the number of lines, and
        // busy goes on and off once.
        QCOMPARE(f.run.status.value(StatusField::Current), QString());
        QCOMPARE(f.run.status.value(StatusField::Count1), u"3"_s);
        QCOMPARE(f.run.busyChanges, (QList<bool>{true, false}));
    }

    // After a load by bare ID the field is rewritten as "title [id]" and that entry is appended to
    // the history.
    void titleGoesToFieldAndHistory()
    {
        Fixture f;
        // With character replacement off, the ampersand stays in the title as it was decoded.
        f.session.settings.field_char_replace = false;
        f.session.historyGeeklists = {u"Other list [5]"_s};
        f.geeklist(u"123456"_s);
        const QString entry = u"Spring auction & trade 2023 [EU] [123456]"_s;
        QCOMPARE(f.session.settings.geeklist, entry);
        QCOMPARE(f.session.historyGeeklists, (QStringList{u"Other list [5]"_s, entry}));

        // Picking the entry again loads the same list; the history keeps
        // one entry.
        f.setAction(ListAction::Add);
        // The entry has two bracket pairs; only the last, [123456], is taken as the ID, so [EU] in
        // the title does no harm.
        f.geeklist(entry);
        QCOMPARE(f.site.requests.size(), 2);
        QCOMPARE(f.site.requests[1].url, kGeeklistUrl);
        // Add appends the 3 lines to the 3 left by the first load: 6.
        QCOMPARE(f.session.idList.size(), 6);
        QCOMPARE(f.session.settings.geeklist, entry);
        QCOMPARE(f.session.historyGeeklists.size(), 2);
    }

    // And keeps only the lines whose game is in the geeklist. A 7-item collection line gets the
    // geeklist item's data appended as items 8 to 13.
    void andRewritesKeptCollectionLines()
    {
        Fixture f;
        f.session.settings.geeklist_extra = true;
        f.setAction(ListAction::And, true);
        // A 16-item line already has items past the seventh, so And keeps it without appending
        // geeklist data.
        const QString withStatus =
            u"000822,7,\"\",\"\",\"\",004712,\"ann\",1,0,0,0,0,0,0,0,20220101"_s;
        f.session.idList = {u"000013,8,\"img\",\"th\",\"Nice\",004711,\"ann\""_s,
                            u"000077,6,\"\",\"\",\"\",004713,\"ann\""_s, withStatus, u"030549"_s};
        f.geeklist(u"123456"_s);
        // Game 77 is not listed; a line of 7 items takes the item's data
        // into items 8 to 13; one of 16 items and a bare ID stay as they are.
        QCOMPARE(f.session.idList, (QStringList{u"000013,8,img,th,Nice,004711,ann,\""_s + kText13 +
                                                    kComments13 + u"\",5,0,25.00,EUR,\"Mara K\""_s,
                                                withStatus, u"030549"_s}));
    }

    // Family lines are bare six-digit IDs. Add appends them even where the game already has a
    // line, as 13 does here.
    void family()
    {
        Fixture f;
        f.setAction(ListAction::Add);
        f.session.settings.user = u"ann"_s;
        f.session.idList = {u"000013,8"_s, u"000001"_s};
        QCOMPARE(f.family(u"8374"_s).status, ListLoadOutcome::Status::Done);
        QCOMPARE(f.session.idList,
                 (QStringList{u"000013,8"_s, u"000001"_s, u"000013"_s, u"000822"_s, u"030549"_s}));
        QCOMPARE(f.site.requests[0].url, kFamilyUrl);
        QCOMPARE(f.site.requests[0].fileName, f.home.file(u"geeklist/family_8374.xml"_s));
        QVERIFY(f.site.requests[0].noCache);
        QCOMPARE(f.shown.value(0), u"Loading family 8374..."_s);
        const QString entry = u"Country: Germany & Austria [8374]"_s;
        QCOMPARE(f.session.settings.family, entry);
        QCOMPARE(f.session.historyFamilies, QStringList{entry});
        QVERIFY(f.session.settings.user.isEmpty());

        // "Sub" takes away the last line of each of its games.
        f.setAction(ListAction::Sub);
        f.family(entry);
        QCOMPARE(f.session.idList, (QStringList{u"000013,8"_s, u"000001"_s}));
        // Second Sub: game 13's last line is now "000013,8", so it goes, and 000001 is not in the
        // family and stays.
        f.family(entry);
        QCOMPARE(f.session.idList, QStringList{u"000001"_s});
    }

    // A document for an unknown family is no error: status Done and no message, while the list,
    // the field as typed and the history stay unchanged.
    void unknownListChangesNothing()
    {
        Fixture f;
        f.site.bodies.insert(kSite + u"/xmlapi2/family?id=999"_s,
                             fixture(u"lists/family_unknown.xml"_s));
        f.session.idList = {u"000001"_s}; // "Rep"
        const ListLoadOutcome outcome = f.family(u"999"_s);
        QCOMPARE(outcome.status, ListLoadOutcome::Status::Done);
        QCOMPARE(f.session.idList, QStringList{u"000001"_s});
        QCOMPARE(f.session.settings.family, u"999"_s);
        QVERIFY(f.session.historyFamilies.isEmpty());
        QVERIFY(f.run.messages.isEmpty());
    }

    // The first two answers are placeholders and the third carries the list. The waited time, 2 ×
    // 10 × 2500 = 50000 ms, matches one wait of ten times the wait setting after each placeholder.
    void placeholderThenData()
    {
        Fixture f;
        f.session.settings.wait = 2500;
        f.site.serve = [](const QString &, int call) {
            return std::optional<QByteArray>(call <= 2 ? fixture(u"lists/placeholder.xml"_s)
                                                       : fixture(u"lists/geeklist_123456.xml"_s));
        };
        QCOMPARE(f.geeklist(u"123456"_s).status, ListLoadOutcome::Status::Done);
        QCOMPARE(f.site.requests.size(), 3);
        QCOMPARE(f.run.waitedMs, 2 * 10 * 2500);
        QVERIFY(f.shown.contains(
            u"Data for geeklist 123456 are scheduled for download from BGG, please wait..."_s));
        QCOMPARE(f.ids(), (QStringList{u"000013"_s, u"000822"_s, u"030549"_s}));
        QVERIFY(f.run.messages.isEmpty());
    }

    // Every answer is a placeholder; the hook ends the run once 40000 ms have been waited, which
    // the request count shows comes after the second request.
    void stopDuringPlaceholderWait()
    {
        Fixture f;
        f.session.settings.auto_load = true;
        f.session.idList = {u"000001"_s}; // "Rep"
        f.site.serve = [](const QString &, int) {
            return std::optional<QByteArray>(fixture(u"lists/placeholder.xml"_s));
        };
        f.run.onProcessEvents = [&f](int) {
            if (f.run.waitedMs >= 2 * 20000)
                f.run.setInProgress(false);
        };
        const ListLoadOutcome outcome = f.family(u"8374"_s);
        QCOMPARE(outcome.status, ListLoadOutcome::Status::Stopped);
        // Automatic game loading is on in the settings, but a stopped load does not ask for it.
        QVERIFY(!outcome.autoLoadGames);
        QCOMPARE(f.site.requests.size(), 2);
        // A Stop is no failure: no message, no version check.
        QVERIFY(f.run.messages.isEmpty());
        // The pending version check stays set in settings and session; only the outcome does not
        // call for it.
        QVERIFY(f.session.settings.checkver && f.session.checkFirst);
        QVERIFY(!outcome.checkVersion);
        // What the list held stays: "Rep" replaces only with what was had.
        QCOMPARE(f.session.idList, QStringList{u"000001"_s});
        QCOMPARE(f.session.settings.family, u"8374"_s);
        QCOMPARE(f.run.status.value(StatusField::Current), QString());
        QCOMPARE(f.run.busyChanges, (QList<bool>{true, false}));
    }

    // The offline downloader fetches nothing, so only a file already in the geeklist folder can be
    // read.
    void airplaneMode()
    {
        Fixture f;
        f.session.settings.airplane_mode = true;
        f.session.settings.auto_load = true;
        f.session.idList = {u"000001"_s};
        OfflineDownloader offline;

        // Nothing cached: given up at once, the list as it was.
        ListLoadOutcome outcome = f.geeklist(u"123456"_s, &offline);
        // With no cached file the load counts one failure and leaves the list as it was.
        QCOMPARE(outcome.usersFailed, 1);
        QVERIFY(!outcome.autoLoadGames);
        QCOMPARE(f.run.messages, QStringList{kNoGeeklist});
        QCOMPARE(f.session.idList, QStringList{u"000001"_s});

        // A cached placeholder can never turn into the list: no waiting
        // (Stop, pressed late, only ends a wait that should not be).
        f.run.messages.clear();
        f.home.write(u"geeklist/geeklist_123456.xml"_s, fixture(u"lists/placeholder.xml"_s));
        // The stop is armed 20 event-processing calls ahead; a waited time of 0 shows that no wait
        // happened.
        f.run.stopAtProcessEvents = f.run.processEventsCalls + 20;
        QCOMPARE(f.geeklist(u"123456"_s, &offline).status, ListLoadOutcome::Status::Done);
        f.run.stopAtProcessEvents = 0;
        QCOMPARE(f.run.messages, QStringList{kNoGeeklist});
        QCOMPARE(f.run.waitedMs, 0);

        // The cached list is read.
        f.run.messages.clear();
        f.home.write(u"geeklist/geeklist_123456.xml"_s, fixture(u"lists/geeklist_123456.xml"_s));
        outcome = f.geeklist(u"123456"_s, &offline);
        QCOMPARE(outcome.usersFailed, 0);
        QVERIFY(outcome.autoLoadGames);
        QCOMPARE(f.ids(), (QStringList{u"000013"_s, u"000822"_s, u"030549"_s}));
        QVERIFY(f.run.messages.isEmpty());
    }

    // A blank field and empty brackets both give no ID, so the load is refused before busy is set
    // and before any request is made.
    void refusals()
    {
        Fixture f;
        f.session.idList = {u"000001"_s};
        // Empty fields: told before anything starts.
        QCOMPARE(f.geeklist(u"  "_s).status, ListLoadOutcome::Status::Refused);
        QCOMPARE(f.family(u"Name []"_s).status, ListLoadOutcome::Status::Refused);
        QCOMPARE(f.run.messages, (QStringList{u"You must specify a geeklist ID"_s,
                                              u"You must specify a family ID"_s}));
        QVERIFY(f.run.busyChanges.isEmpty());
        QVERIFY(f.site.requests.isEmpty());

        // A folder that cannot be made: told, and the frame ends.
        f.run.messages.clear();
        // A plain file named blocker makes blocker/geeklist impossible to create. Busy does go on
        // and off here, so this check runs inside the busy frame, unlike the empty-ID check.
        f.home.write(u"blocker"_s, "a file");
        f.session.settings.geeklistspath = f.home.file(u"blocker/geeklist"_s);
        QCOMPARE(f.geeklist(u"123456"_s).status, ListLoadOutcome::Status::Refused);
        QCOMPARE(f.run.messages, QStringList{u"Can't start, user files cache path is invalid"_s});
        QCOMPARE(f.run.busyChanges, (QList<bool>{true, false}));
        QVERIFY(f.site.requests.isEmpty());
        QCOMPARE(f.session.idList, QStringList{u"000001"_s});
    }

    // The ID is used in the file name with slashes and question marks turned into underscores, and
    // percent-encoded in the URL, so "../" cannot move the file out of the geeklist folder.
    void idsStayInsideTheirFolder()
    {
        Fixture f;
        f.site.serve = [](const QString &, int) {
            return std::optional<QByteArray>(fixture(u"lists/family_unknown.xml"_s));
        };
        f.geeklist(u"../x?y"_s);
        QCOMPARE(f.site.requests[0].fileName, f.home.file(u"geeklist/geeklist_.._x_y.xml"_s));
        QCOMPARE(f.site.requests[0].url, kSite + u"/xmlapi/geeklist/..%2Fx%3Fy"_s);
        QVERIFY(QFileInfo::exists(f.home.file(u"geeklist/geeklist_.._x_y.xml"_s)));
        QVERIFY(!QFileInfo::exists(f.home.file(u"x?y.xml"_s)));
    }

    // The real download engine against the fake site: the site first
    // answers that the list is being prepared.
    void throughTheFakeSite()
    {
        FakeSite site;
        if (!site.start())
            QSKIP(qPrintable(u"fake site not available: "_s + site.error()));
        // The rule answers the first request for that path with a placeholder once; after that the
        // site serves the document set below.
        site.setRules({QJsonObject{{u"match"_s, u"/xmlapi/geeklist/123456?comments=1"_s},
                                   {u"placeholder"_s, true},
                                   {u"times"_s, 1}}});
        site.setDocument(u"/xmlapi/geeklist/123456?comments=1"_s,
                         fixture(u"lists/geeklist_123456.xml"_s));
        Fixture f;
        f.session.site.base = site.base();
        // The fake site sets no limit on the calls delay.
        f.session.settings.hiddenfeature = true;
        f.session.settings.wait = 0;
        f.session.settings.geeklist_extra = true;
        TDMInternet net(DownloadContextOf(f.session), f.run);
        net.setTokenSource([] { return u"0f8fad5b-d9cb-469f-a165-70867728950e"_s; });

        QCOMPARE(f.geeklist(u"123456"_s, &net).status, ListLoadOutcome::Status::Done);
        // Two requests, the placeholder and then the list, with no retries in between.
        QCOMPARE(site.requestCount(), 2);
        // The third line carries all 13 items from the document served by the fake site.
        QCOMPARE(f.session.idList.value(2),
                 u"030549,N/A,,,,,,\"Sold, thanks!\",12,1,18,USD,seller1"_s);
        QVERIFY(f.shown.contains(
            u"Data for geeklist 123456 are scheduled for download from BGG, please wait..."_s));
    }

    // An error page is never taken for "try later", whatever it says: after
    // a few tries the load ends with the site's answer, with either engine.
    void errorPageIsNotPolled_data()
    {
        QTest::addColumn<bool>("curl");
        QTest::addRow("built-in") << false;
        QTest::addRow("curl") << true;
    }
    void errorPageIsNotPolled()
    {
        QFETCH(bool, curl);
        if (curl && !TDMcurl::CurlPresent())
            QSKIP("curl is not installed");
        FakeSite site;
        if (!site.start())
            QSKIP(qPrintable(u"fake site not available: "_s + site.error()));
        site.setRules({QJsonObject{
            {u"status"_s, 500},
            {u"body"_s, u"<error>\n<message>\nServer busy\n</message>\n</error>\n"_s}}});
        Fixture f;
        f.session.site.base = site.base();
        f.session.settings.hiddenfeature = true;
        f.session.settings.wait = 0;
        f.session.settings.engine_alt = curl;
        TDMInternet net(DownloadContextOf(f.session), f.run);
        // Retries pause 5 ms each, so the test does not wait for the default pauses.
        net.setTransientPausesMs({5});
        QCOMPARE(f.geeklist(u"123456"_s, &net).status, ListLoadOutcome::Status::Failed);
        // The first request plus the default number of retries reach the site, and a 500 answer
        // never starts placeholder polling.
        QCOMPARE(site.requestCount(), 1 + TDMInternet::kDefaultTransientRetries);
        QVERIFY(f.run.messages.join(u'\n').contains(u"HTTP 500"_s));
        // A failed load leaves no file in the geeklist data folder.
        QVERIFY(!QFileInfo::exists(f.session.settings.dataFolder(f.session.settings.geeklistspath) +
                                   u"geeklist_123456.xml"_s));
    }
};

QTEST_GUILESS_MAIN(TestGeeklistLoader)
#include "tst_geeklistloader.moc"

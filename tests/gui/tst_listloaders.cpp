/*
 * Drives the main window's list loaders (a user's collection, large-collection pages, a geeklist
 * and a family) through their actions. The network is replaced by a scripted fake, and each test
 * checks the resulting ID list, the widgets, the history files and the prompter's messages. Each
 * test writes settings and starting lists into a TempFolder, builds the window on that folder, and
 * then installs a Site. Site's SharedFake sends every download to the fake's serve callback, which
 * can also snapshot the window with look() while the load is still running. A request the callback
 * declines is added to Site::unanswered and ends the load, so each test first asserts that this
 * list is empty.
 */
#include "common/textfile.h"
#include "fakedownloader.h"
#include "guitest.h"
#include "tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The window's engine answers from a fake, so a test sees every request of
// a command and what followed it.
// A failed download is asked again until Stop: an address the fake does not
// answer stops the run at once and is kept for the test to report.
class SharedFake : public Downloader
{
public:
    // Keeps references, not copies, to the fake, the window and the unanswered list, so these must
    // stay alive as long as the window can still download through this object.
    SharedFake(FakeDownloader &fake, gui::TfrmMain &w, QStringList &unanswered)
        : m_fake(fake), m_w(w), m_unanswered(unanswered)
    {
    }
    bool GetInetFile(const QString &url, const QString &fileName, bool deleteFirst,
                     bool noCache) override
    {
        // A true result means the fake's serve callback supplied a body for this URL, so the
        // engine continues as it would after a real download.
        if (m_fake.GetInetFile(url, fileName, deleteFirst, noCache))
            return true;
        // Recording the URL lets QVERIFY2 print which address went unserved, instead of only
        // reporting a wrong list later.
        m_unanswered.append(url);
        // Clearing the in-progress flag is what makes the engine stop asking again, the same as a
        // Stop would.
        m_w.setInProgress(false);
        return false;
    }

private:
    FakeDownloader &m_fake;
    gui::TfrmMain &m_w;
    QStringList &m_unanswered;
};

// Create a Site after the window and before any action is triggered, because its constructor
// replaces the window's downloader for the rest of the test.
struct Site
{
    explicit Site(gui::TfrmMain &w)
    {
        // The window takes ownership of the SharedFake, while the test keeps reading the fake's
        // requests and the unanswered list through Site's own members.
        w.setDownloader(std::make_unique<SharedFake>(fake, w, unanswered));
    }
    FakeDownloader fake;
    QStringList unanswered;
};

// Two owned games and a wished one, which the default status boxes (owned
// checked, the rest grayed) leave out.
const QByteArray kAnnCollection =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
    "<items totalitems=\"3\" termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
    "\t<item objecttype=\"thing\" objectid=\"13\" subtype=\"boardgame\" collid=\"4711\">\n"
    "\t\t<name sortindex=\"1\">Harbour Lanterns</name>\n"
    "\t\t<stats minplayers=\"2\"\t\tmaxplayers=\"4\"><rating value=\"7.5\"></rating></stats>\n"
    "\t\t<status own=\"1\" prevowned=\"0\" fortrade=\"0\" want=\"0\" wanttoplay=\"0\" "
    "wanttobuy=\"0\" wishlist=\"0\"  preordered=\"0\" lastmodified=\"2022-06-16 09:32:51\" />\n"
    "\t</item>\n"
    "\t<item objecttype=\"thing\" objectid=\"822\" subtype=\"boardgame\" collid=\"4720\">\n"
    "\t\t<stats><rating value=\"N/A\"></rating></stats>\n"
    "\t\t<status own=\"0\" prevowned=\"0\" fortrade=\"0\" want=\"0\" wanttoplay=\"0\" "
    "wanttobuy=\"0\" wishlist=\"1\"  preordered=\"0\" lastmodified=\"2021-01-02 17:00:00\" />\n"
    "\t</item>\n"
    "\t<item objecttype=\"thing\" objectid=\"2301\" subtype=\"boardgame\" collid=\"4712\">\n"
    "\t\t<stats><rating value=\"N/A\"></rating></stats>\n"
    "\t\t<status own=\"1\" prevowned=\"0\" fortrade=\"0\" want=\"0\" wanttoplay=\"0\" "
    "wanttobuy=\"0\" wishlist=\"0\"  preordered=\"0\" lastmodified=\"2020-12-31 23:59:59\" />\n"
    "\t</item>\n"
    "</items>\n";
// Expected ID-list line for game 13 of the collection: objectid 13 becomes "000013", the rating is
// 7.5, and collid 4711 becomes "004711".
const QString kLine13 = u"000013,7.5,\"\",\"\",\"\",004711,\"ann\""_s;
// Game 2301 has no rating in the collection, so the literal "N/A" is kept in the rating field;
// collid 4712 becomes "004712".
const QString kLine2301 = u"002301,N/A,\"\",\"\",\"\",004712,\"ann\""_s;

// Body served for the export request that "Use rec./best info" adds after the collection.
const QByteArray kAnnExport = "objectname,objectid,rating,numplays\n"
                              "\"Harbour Lanterns\",\"13\",\"7.5\",\"3\"\n"
                              "\"Tile Town\",\"2301\",\"\",\"0\"\n";

// Reply the site gives while it is still preparing a collection; the loader waits and asks again,
// which is what the stop test relies on.
const QByteArray kPlaceholder =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<message>\n"
    "\tYour request for this collection has been accepted and will be processed.  Please try "
    "again later for access.\n</message>\n";

// Only the two boardgame items become lines (13 and 822), and the videogame item 77 is dropped;
// the item's body becomes the last quoted field of its line.
const QByteArray kGeeklist =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<geeklist id=\"123456\" termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
    "\t<username>Mara K</username>\n"
    "\t<title>Spring trade &amp; sale</title>\n"
    "\t<item id=\"9001\" objecttype=\"thing\" subtype=\"boardgame\" objectid=\"13\" "
    "objectname=\"Harbour Lanterns\" username=\"Mara K\" thumbs=\"5\">\n"
    "\t\t<body>Very good condition</body>\n"
    "\t</item>\n"
    "\t<item id=\"9002\" objecttype=\"thing\" subtype=\"videogame\" objectid=\"77\" "
    "objectname=\"Skipped\" username=\"Mara K\" thumbs=\"0\"><body/></item>\n"
    "\t<item id=\"9003\" objecttype=\"thing\" subtype=\"boardgame\" objectid=\"822\" "
    "objectname=\"Tile Town\" username=\"Mara K\" thumbs=\"0\"><body/></item>\n"
    "</geeklist>\n";

// The two inbound links become IDs 13 and 30549, padded to "000013" and "030549"; the primary
// name, together with the ID, becomes the picker's new entry.
const QByteArray kFamily =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<items termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
    "\t<item type=\"boardgamefamily\" id=\"8374\">\n"
    "\t\t<name type=\"primary\" sortindex=\"1\" value=\"Country: Germany\" />\n"
    "\t\t<link type=\"boardgamefamily\" id=\"13\" value=\"Harbour Lanterns\" inbound=\"true\"/>\n"
    "\t\t<link type=\"boardgamefamily\" id=\"30549\" value=\"Pandemic\" inbound=\"true\"/>\n"
    "\t</item>\n"
    "</items>\n";

// Takes each line's text up to its first comma, which is the ID column; for example "000013,7.5"
// gives "000013", and a line with no comma is kept whole.
QStringList firstFields(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out.append(line.section(u',', 0, 0));
    return out;
}

void chooseAction(gui::TfrmMain &w, int index)
{
    // The list actions are numbered radio buttons; in loadFromUser_data, indexes 0 to 3 are the
    // Rep, Add, Sub and And rows.
    named<QRadioButton>(&w, u"rgAction_"_s + QString::number(index))->click();
}

// What a person sees while the site is asked.
struct Seen
{
    QString progress;
    bool busy = false;
    bool stopShown = false;
    bool toolsDisabled = false;
};

// Reads the progress label, the busy flag and the Stop button; toolsDisabled is true only when all
// six list controls checked here are disabled at once.
Seen look(gui::TfrmMain &w)
{
    Seen seen;
    seen.progress = named<QLabel>(&w, u"labCurrent"_s)->text();
    seen.busy = w.isBusy();
    seen.stopShown = named<QPushButton>(&w, u"btnStop"_s)->isVisible();
    seen.toolsDisabled = !named<QPushButton>(&w, u"btnGListClear"_s)->isEnabled() &&
                         !named<QPushButton>(&w, u"btnLoad"_s)->isEnabled() &&
                         !named<QAction>(&w, u"actLoadUser"_s)->isEnabled() &&
                         !named<QAction>(&w, u"actLoadGeeklist"_s)->isEnabled() &&
                         !named<QAction>(&w, u"actFromResToList"_s)->isEnabled() &&
                         !named<QPlainTextEdit>(&w, u"meGList"_s)->isEnabled();
    return seen;
}

} // namespace

class TestListLoaders : public QObject
{
    Q_OBJECT
private slots:
    // Restores one override cursor after each test function, so that a cursor set during a load
    // does not carry into the next test.
    void cleanup() { QApplication::restoreOverrideCursor(); }

    // Starts from the list 000005 and "000013,7.5" and loads game 13 and game 2301: Rep replaces
    // the list with both games, and Add appends them and keeps the old line for game 13 next to
    // the new one.
    void loadFromUser_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("Rep") << 0 << QStringList{kLine13, kLine2301};
        QTest::addRow("Add") << 1 << QStringList{u"000005"_s, u"000013,7.5"_s, kLine13, kLine2301};
        // The first line of the game goes, and only the games of the
        // collection stay.
        QTest::addRow("Sub") << 2 << QStringList{u"000005"_s};
        // Game 13 is the only ID in both lists, and it survives with the collection's line rather
        // than the old "000013,7.5".
        QTest::addRow("And") << 3 << QStringList{kLine13};
    }
    void loadFromUser()
    {
        QFETCH(int, action);
        QFETCH(QStringList, expected);
        TempFolder home;
        // The starting ID list that Add, Sub and And combine with the collection.
        home.write(u"gamelist.txt"_s, "000005\r\n000013,7.5\r\n");
        home.write(u"history.txt"_s, "bob\r\ncarl\r\n");
        // Geeklist and family values are set up front so that the test can check that the user
        // load empties them.
        home.write(u"tabulon.ini"_s, "[main]\r\ngeeklist=Old list [1]\r\nfamily=9\r\n");
        WindowUnderTest w(home.path());
        w->show();
        Site site(*w.window);
        Seen seen;
        QStringList progress;
        // Each request first snapshots the window and records the progress label, so that the two
        // expected requests (collection, then export) leave two labels in order.
        site.fake.serve = [&](const QString &url, int) -> std::optional<QByteArray> {
            seen = look(*w.window);
            progress.append(seen.progress);
            // Only the owned-games URL is answered. The collection still contains the wished game
            // 822, and no expected list includes it, so the loader also drops it from the reply.
            if (url == u"https://boardgamegeek.com/xmlapi/collection/ann?own=1"_s)
                return kAnnCollection;
            // "Use rec./best info" (on by default) fetches the export too.
            if (url.endsWith(u"exportcsv&subtype=boardgame&username=ann&all=1&brief=1"_s))
                return kAnnExport;
            return std::nullopt;
        };

        chooseAction(*w.window, action);
        w.get<QComboBox>(u"cobUser"_s)->setCurrentText(u"ann"_s);
        w.get<QAction>(u"actLoadUser"_s)->trigger();
        // Checked first: a nonempty list means the load stopped early, and every later comparison
        // would fail for that reason alone.
        QVERIFY2(site.unanswered.isEmpty(), qPrintable(site.unanswered.join(u' ')));

        QCOMPARE(progress, (QStringList{u"Loading data for user ann..."_s,
                                        u"Loading collection for user ann..."_s}));
        // The snapshot comes from the last request, so the window was still busy, showing Stop and
        // with its tools disabled during the export download.
        QVERIFY(seen.busy && seen.stopShown && seen.toolsDisabled);

        // The expected value goes through three views: the session's list, the editor text joined
        // with newlines, and the count label.
        const QStringList &list = w->session().idList;
        QCOMPARE(list, expected);
        QCOMPARE(w.get<QPlainTextEdit>(u"meGList"_s)->toPlainText(), list.join(u'\n'));
        QCOMPARE(w.get<QLabel>(u"labCount1"_s)->text(), QString::number(list.size()));

        // The user joins the picker's list in order; the list sources of
        // the other loaders are emptied.
        QCOMPARE(w->session().historyUsers, (QStringList{u"ann"_s, u"bob"_s, u"carl"_s}));
        // The new user goes in front of the two users from history.txt, so the picker holds three
        // entries.
        QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->itemText(0), u"ann"_s);
        QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->count(), 3);
        QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->currentText(), u"ann"_s);
        QVERIFY(w.get<QComboBox>(u"cobGeeklist"_s)->currentText().isEmpty());
        QVERIFY(w.get<QComboBox>(u"cobFamily"_s)->currentText().isEmpty());

        QVERIFY(!w->isBusy() && w.get<QPushButton>(u"btnStop"_s)->isHidden());
        // The status line tells how the load ended.
        QCOMPARE(w.get<QLabel>(u"labCurrent"_s)->text(),
                 u"ID list: %1 lines"_s.arg(list.size()).replace(u"1 lines"_s, u"1 line"_s));
        QVERIFY(w.get<QPushButton>(u"btnGListClear"_s)->isEnabled() &&
                w.get<QAction>(u"actLoadUser"_s)->isEnabled());
        QVERIFY(w.prompter->messages.isEmpty());

        // Closing the window writes the user history, so history.txt must now start with the new
        // user, followed by the two old ones.
        w->close();
        QCOMPARE(LoadTextFile(home.file(u"history.txt"_s)),
                 (QStringList{u"ann"_s, u"bob"_s, u"carl"_s}));
    }

    // Tests a Stop that comes while the site keeps answering "try again later", and checks that
    // the window ends idle with the starting list.
    void stopWhileTheCollectionIsPrepared()
    {
        TempFolder home;
        home.write(u"gamelist.txt"_s, "000005\r\n000013,7.5\r\n");
        // "Rep": the list is emptied before the first download.
        // A version file to ask for: the stopped load must not ask.
        home.write(u"tabulon.ini"_s,
                   "[main]\r\naction=0\r\nuser=ann\r\nwait=2000\r\n"
                   "[site]\r\nversion_url=https://example.invalid/tabulon.ver\r\n");
        WindowUnderTest w(home.path());
        w->show();
        Site site(*w.window);
        // Every request gets the placeholder, so the loader never receives a collection and stays
        // in its waiting state until Stop.
        site.fake.serve = [](const QString &, int) {
            return std::optional<QByteArray>(kPlaceholder);
        };
        Seen waiting;
        // The single-shot fires from the event loop that the load runs while it waits; if this
        // Stop never came, the test would sit through the next wait.
        QTimer::singleShot(150, w.window.get(), [&] {
            waiting = look(*w.window);
            QTest::mouseClick(w.get<QPushButton>(u"btnStop"_s), Qt::LeftButton);
        });

        QElapsedTimer clock;
        clock.start();
        w.get<QAction>(u"actLoadUser"_s)->trigger();

        // The next ask was 20 seconds away: Stop ended the wait.
        QVERIFY(clock.elapsed() < 10000);
        // The one request is the first collection ask: there was no second ask, no export and no
        // version file.
        QCOMPARE(site.fake.requests.size(), 1);
        QCOMPARE(waiting.progress,
                 u"Data for ann are scheduled for download from BGG, please wait..."_s);
        QVERIFY(waiting.busy && waiting.stopShown);
        // A Stop is no failure: no message, and no version check (the one
        // request was the collection's).
        QVERIFY(w.prompter->messages.isEmpty());
        // Rep empties the list before the first download, yet after the stopped load the two
        // starting lines are back.
        QCOMPARE(w->session().idList, (QStringList{u"000005"_s, u"000013,7.5"_s}));
        QCOMPARE(w.get<QPlainTextEdit>(u"meGList"_s)->toPlainText(), u"000005\n000013,7.5"_s);
        QCOMPARE(w.get<QLabel>(u"labCount1"_s)->text(), u"2"_s);
        QVERIFY(!w->isBusy() && w.get<QPushButton>(u"btnStop"_s)->isHidden());
        QCOMPARE(w.get<QLabel>(u"labCurrent"_s)->text(), u"Stopped: the ID list is as it was"_s);
        QVERIFY(w.get<QAction>(u"actLoadUser"_s)->isEnabled());
    }

    // With auto_load set, a collection load is followed by a version check and then by the game
    // loader on the new ID list.
    void autoLoadGamesAfterTheCollection()
    {
        TempFolder home;
        copyDemo(home.path(), "user=ann\r\nauto_load=1\r\nimages=0\r\n"
                              "[site]\r\nversion_url=https://example.invalid/tabulon.ver\r\n");
        WindowUnderTest w(home.path());
        w->show();
        Site site(*w.window);
        // Answers the collection, the export and the version file; the version body ends in CRLF,
        // and the title shows it as "1.29".
        site.fake.serve = [](const QString &url, int) -> std::optional<QByteArray> {
            if (url.contains(u"/xmlapi/collection/ann"_s))
                return kAnnCollection;
            if (url.contains(u"exportcsv"_s))
                return kAnnExport;
            if (url == u"https://example.invalid/tabulon.ver"_s)
                return QByteArray("1.29\r\n");
            return std::nullopt;
        };

        w.get<QAction>(u"actLoadUser"_s)->trigger();
        QVERIFY2(site.unanswered.isEmpty(), qPrintable(site.unanswered.join(u' ')));

        // Game 822 is wished, not owned, so only 13 and 2301 reach the list.
        QCOMPARE(firstFields(w->session().idList), (QStringList{u"000013"_s, u"002301"_s}));
        // The version check ran after the load, then the games were loaded
        // from the list the collection left.
        QCOMPARE(site.fake.requests.value(2).url, u"https://example.invalid/tabulon.ver"_s);
        QCOMPARE(w->windowTitle(), u"Tabulon64 - Ver 1.29 (this version is up-to-date)"_s);
        // The first row of the result starts with "id" and the later rows start with unpadded IDs;
        // mid(1) below skips that first row in result.txt.
        QCOMPARE(firstFields(w->session().slResult), (QStringList{u"id"_s, u"13"_s, u"2301"_s}));
        QCOMPARE(w.get<QLabel>(u"labCount2"_s)->text(), u"2"_s);
        QCOMPARE(firstFields(LoadTextFile(home.file(u"result.txt"_s))).mid(1),
                 (QStringList{u"13"_s, u"2301"_s}));
        // Start is enabled again once the automatic game load has finished.
        QVERIFY(!w->isBusy() && w.get<QAction>(u"actStart"_s)->isEnabled());
        QVERIFY(w.prompter->messages.isEmpty());
    }

    // Tests paging through a large collection until a page holds no game links, and checks that
    // the found IDs are added to the list.
    void largeCollectionPages()
    {
        TempFolder home;
        home.write(u"gamelist.txt"_s, "000005\r\n");
        // action=1 (Add) keeps 000005 at the front; auto_load is on, yet nothing follows this
        // loader.
        home.write(u"tabulon.ini"_s, "[main]\r\naction=1\r\nauto_load=1\r\n");
        WindowUnderTest w(home.path());
        w->show();
        Site site(*w.window);
        QStringList progress;
        // Only page 1 has links; every other page has none, which ends the paging after page 2.
        site.fake.serve = [&](const QString &url, int) -> std::optional<QByteArray> {
            progress.append(w.get<QLabel>(u"labCurrent"_s)->text());
            // Both the boardgame link and the boardgameexpansion link are taken, which gives
            // 000013 and 002302.
            if (url.contains(u"page=1&"_s))
                return QByteArray("<tr><td class='collection_rank' align='center' >\n"
                                  "\t<a  href=\"/boardgame/13/harbour-lanterns\"   >x</a>\n"
                                  "\t<a  href=\"/boardgameexpansion/2302/fog\"   >y</a>\n");
            return QByteArray("<html>no more games</html>\n");
        };

        // The spaces around the name are trimmed, since the progress labels show the bare user
        // name.
        w.get<QLineEdit>(u"edtLargeCollection"_s)->setText(u" ann "_s);
        w.get<QAction>(u"actLoadLargeCollection"_s)->trigger();
        QVERIFY2(site.unanswered.isEmpty(), qPrintable(site.unanswered.join(u' ')));

        QCOMPARE(progress, (QStringList{u"Loading data for user ann, page 1..."_s,
                                        u"Loading data for user ann, page 2..."_s}));
        QCOMPARE(w->session().idList, (QStringList{u"000005"_s, u"000013"_s, u"002302"_s}));
        QCOMPARE(w.get<QLabel>(u"labCount1"_s)->text(), u"3"_s);
        // Neither the version check nor the game loader follows this loader.
        QCOMPARE(site.fake.requests.size(), 2);
        QVERIFY(w->session().slResult.isEmpty());
        QVERIFY(!w->isBusy() && w.get<QPushButton>(u"btnStop"_s)->isHidden());
        QVERIFY(w.prompter->messages.isEmpty());
    }

    // The geeklist row types a bare ID. The family row types "Old name [8374]": the ID is taken
    // from the brackets, and the site's name replaces the old one.
    void geeklistAndFamily_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("historyFile");
        QTest::addRow("geeklist") << u"cobGeeklist"_s << u"actLoadGeeklist"_s << u"123456"_s
                                  << u"https://boardgamegeek.com/xmlapi/geeklist/123456"_s
                                  << kGeeklist
                                  << QStringList{u"000005"_s,
                                                 u"000013,N/A,,,,,,\"Very good condition\""_s,
                                                 u"000822,N/A,,,,,,\"\""_s}
                                  << u"Spring trade & sale [123456]"_s << u"geeklist.txt"_s;
        QTest::addRow("family") << u"cobFamily"_s << u"actLoadFamily"_s << u"Old name [8374]"_s
                                << u"https://boardgamegeek.com/xmlapi2/family?id=8374"_s << kFamily
                                << QStringList{u"000005"_s, u"000013"_s, u"030549"_s}
                                << u"Country: Germany [8374]"_s << u"family.txt"_s;
    }
    // Each loader gets one request without cache; the picker then shows the loaded list's title
    // and ID first, and the history file is written on close.
    void geeklistAndFamily()
    {
        QFETCH(QString, picker);
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(QString, url);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        QFETCH(QString, entry);
        QFETCH(QString, historyFile);
        TempFolder home;
        home.write(u"gamelist.txt"_s, "000005\r\n");
        home.write(u"tabulon.ini"_s, "[main]\r\naction=1\r\nuser=ann\r\n");
        // One older entry, which must end up second in both the picker and the file.
        home.write(historyFile, "Zebra games [77]\r\n");
        WindowUnderTest w(home.path());
        w->show();
        Site site(*w.window);
        Seen seen;
        site.fake.serve = [&](const QString &asked, int) -> std::optional<QByteArray> {
            seen = look(*w.window);
            // Only the row's exact URL gets the body; any other address ends up in unanswered.
            return asked == url ? std::optional<QByteArray>(body) : std::nullopt;
        };
        auto *field = named<QComboBox>(w.window.get(), picker);
        field->setCurrentText(typed);
        named<QAction>(w.window.get(), command)->trigger();
        QVERIFY2(site.unanswered.isEmpty(), qPrintable(site.unanswered.join(u' ')));

        QCOMPARE(site.fake.requests.size(), 1);
        // Both loaders ask the downloader to bypass its cache.
        QVERIFY(site.fake.requests.first().noCache);
        QVERIFY(seen.progress.startsWith(u"Loading "_s) && seen.progress.endsWith(u"..."_s));
        QVERIFY(seen.busy && seen.stopShown && seen.toolsDisabled);
        QCOMPARE(w->session().idList, expected);
        QCOMPARE(w.get<QLabel>(u"labCount1"_s)->text(), QString::number(expected.size()));

        // The field names the list by its title now, and the picker offers
        // it again, in order.
        QCOMPARE(field->currentText(), entry);
        // Two items: the new entry and the old one from the history file, with no other entry
        // added.
        QCOMPARE(field->count(), 2);
        QCOMPARE(field->itemText(0), entry);
        QVERIFY(w.get<QComboBox>(u"cobUser"_s)->currentText().isEmpty());
        QVERIFY(w.prompter->messages.isEmpty());

        // Picking the entry again asks for the same list.
        field->setCurrentIndex(0);
        named<QAction>(w.window.get(), command)->trigger();
        QCOMPARE(site.fake.requests.size(), 2);
        QCOMPARE(site.fake.requests.last().url, url);

        w->close();
        // Closing writes the history newest first.
        QCOMPARE(LoadTextFile(home.file(historyFile)), (QStringList{entry, u"Zebra games [77]"_s}));
    }

    // With the extra box checked, the geeklist URL gains comments=1 and each line gets more fields
    // after the body text.
    void geeklistExtraAsksForComments()
    {
        TempFolder home;
        // The geeklist ID comes from settings, and the window is never shown.
        home.write(u"tabulon.ini"_s, "[main]\r\ngeeklist=123456\r\n");
        WindowUnderTest w(home.path());
        Site site(*w.window);
        // The same body is served for any URL, so the request's URL is checked separately below.
        site.fake.serve = [](const QString &, int) { return std::optional<QByteArray>(kGeeklist); };
        w.get<QCheckBox>(u"cbGeeklistExtra"_s)->setChecked(true);
        w.get<QAction>(u"actLoadGeeklist"_s)->trigger();
        QVERIFY2(site.unanswered.isEmpty(), qPrintable(site.unanswered.join(u' ')));
        QCOMPARE(site.fake.requests.value(0).url,
                 u"https://boardgamegeek.com/xmlapi/geeklist/123456?comments=1"_s);
        // Thumbs, sold, price, currency and poster follow the text.
        QCOMPARE(w->session().idList.value(0),
                 u"000013,N/A,,,,,,\"Very good condition\",5,0,,,\"Mara K\""_s);
    }

    // Each of the four loaders refuses to start when its field is empty, and shows one message for
    // it.
    void emptyFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::addRow("user") << u"actLoadUser"_s << u"You must specify an username"_s;
        QTest::addRow("large collection")
            << u"actLoadLargeCollection"_s << u"You must specify an username"_s;
        QTest::addRow("geeklist") << u"actLoadGeeklist"_s << u"You must specify a geeklist ID"_s;
        QTest::addRow("family") << u"actLoadFamily"_s << u"You must specify a family ID"_s;
    }
    void emptyFieldsAreRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        TempFolder home;
        home.write(u"gamelist.txt"_s, "000005\r\n");
        // The user and large-collection names are only spaces, so these fields also count as
        // empty; no geeklist or family value is set.
        home.write(u"tabulon.ini"_s, "[main]\r\nuser=  \r\nlarge_coll=  \r\n");
        WindowUnderTest w(home.path());
        Site site(*w.window);
        named<QAction>(w.window.get(), command)->trigger();
        // Exactly one message, no request made, the list unchanged, and the window not left busy.
        QCOMPARE(w.prompter->messages, QStringList{message});
        QVERIFY(site.fake.requests.isEmpty());
        QCOMPARE(w->session().idList, QStringList{u"000005"_s});
        QVERIFY(!w->isBusy() && w.get<QAction>(u"actLoadUser"_s)->isEnabled());
    }
};

QTEST_MAIN(TestListLoaders)
#include "tst_listloaders.moc"

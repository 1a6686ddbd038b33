/*
 * Drives GameLoader end to end against a temporary home folder and checks what it leaves behind:
 * the result file, the side tables, the XML cache folder and the returned LoadOutcome. The answer
 * and game helpers build version-1 site documents, and Fixture bundles a Session rooted in that
 * folder, a FakeRunControl, an offline downloader and the side-data collector. Because airplane
 * mode is on by default, a plain load reads only the cache. Each test fills the session's ID list,
 * runs a GameLoader through Fixture::load or directly, then reads back the files and
 * session.slResult. The last two slots check the free helpers CountDuplicates and PriceLabelText
 * on their own.
 */
#include "common/commatext.h"
#include "common/textfile.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "loader/gameloader.h"
#include "loader/sidedata.h"
#include "resultlines.h"
#include "site/downloader.h"
#include "site/unavailable.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A version-1 answer holding the given game elements.
QByteArray answer(const QByteArray &games)
{
    // The game elements are spliced in as they are, so joining several game() results gives one
    // answer holding many games, which is the shape a batched request gets back.
    return "<boardgames termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n" + games +
           "</boardgames>\n";
}

// Every field except the ID, the primary name and the extra elements is fixed. The extra elements
// go right after the name, which is where the tests put designer and expansion links. The name is
// inserted raw, so an entity such as &amp; reaches the parser still encoded.
QByteArray game(int id, const QByteArray &name, const QByteArray &extra = {})
{
    return "<boardgame objectid=\"" + QByteArray::number(id) +
           "\">\n<yearpublished>2001</yearpublished>\n<minplayers>2</minplayers>\n"
           "<maxplayers>4</maxplayers>\n<playingtime>45</playingtime>\n"
           "<minplaytime>30</minplaytime>\n<maxplaytime>45</maxplaytime>\n<age>10</age>\n"
           "<name primary=\"true\" sortindex=\"1\">" +
           name + "</name>\n" + extra +
           "<statistics page=\"1\"><ratings><usersrated>12</usersrated><average>7.25</average>"
           "<bayesaverage>6.1</bayesaverage><ranks><rank type=\"subtype\" id=\"1\" "
           "name=\"boardgame\" friendlyname=\"Board Game Rank\" value=\"1500\" "
           "bayesaverage=\"6.1\"/></ranks><stddev>1.2</stddev><median>0</median>"
           "<owned>40</owned><trading>1</trading><wanting>2</wanting><wishing>3</wishing>"
           "<numcomments>5</numcomments><numweights>6</numweights>"
           "<averageweight>2.5</averageweight></ratings></statistics>\n</boardgame>\n";
}

// One designer shared by games 1 and 3 in the end-to-end test, so the test can check that it gets
// a single designer row and two link rows.
const QByteArray kDesigner =
    "<boardgamedesigner objectid=\"77\">Ada Brightwater</boardgamedesigner>\n";

// Members are built in declaration order, so home must come first: its folder has to exist before
// session is built on its path.
struct Fixture
{
    TempFolder home;
    Session session{home.path()};
    FakeRunControl run;
    OfflineDownloader offline;
    GameSideData side;

    Fixture()
    {
        // With airplane mode on, the default load stays on the cache, and tests that download turn
        // it off. With price off, the price query and column stay out unless a test turns them on.
        session.settings.airplane_mode = true;
        session.settings.price = false;
    }
    // Writes to the name the loader looks up: the ID padded to six digits, so 7 becomes
    // xml/000007.xml and 90526 becomes xml/090526.xml.
    void cache(int id, const QByteArray &body) const
    {
        home.write(u"xml/"_s + QString::number(id).rightJustified(6, u'0') + u".xml"_s, body);
    }
    // A new GameLoader is built on each call. Repeated loads on one fixture therefore share only
    // the session, including slResult, and the files in the home folder.
    LoadOutcome load(Downloader &downloader, bool singleCall = false)
    {
        GameLoader loader(session, run, downloader, side);
        return loader.run(singleCall);
    }
    LoadOutcome load() { return load(offline); }
    // Reads result.txt back as lines. The end-to-end test compares these with session.slResult, so
    // the file and the in-memory result must agree.
    QStringList resultLines() const { return LoadTextFile(home.file(u"result.txt"_s)); }
    // The value of a named field in a result line.
    QString field(const QString &line, const QString &name) const
    {
        // The column is found by name in the header of the in-memory result. A name that is not
        // there gives index -1, and value(-1) returns an empty string instead of failing.
        const QStringList header = SplitCommaText(session.slResult.value(0));
        return SplitCommaText(line).value(header.indexOf(name));
    }
};

} // namespace

class TestGameLoader : public QObject
{
    Q_OBJECT
private slots:
    // Of the eight ID lines, four yield rows: the annotated 1, the annotated 2, the bare 1 again,
    // and 3. The note line, 90526, the malformed 4 and the uncached 5 yield nothing, and none of
    // them adds a run message.
    void mixedIdListEndToEnd()
    {
        Fixture f;
        f.cache(1,
                answer(game(
                    1, "Alpha Harbour",
                    kDesigner +
                        "<boardgameexpansion objectid=\"2\">Alpha: Tides</boardgameexpansion>\n")));
        f.cache(2, answer(game(2, "Alpha: Tides",
                               "<boardgameexpansion objectid=\"1\" inbound=\"true\">Alpha Harbour"
                               "</boardgameexpansion>\n")));
        f.cache(3, answer(game(3, "Gamma &amp; Sons", kDesigner)));
        // The truncated document must be skipped quietly: the final check requires f.run.messages
        // to stay empty.
        f.cache(4, "<boardgames><boardgame objectid=\"4\"><name>Trunc"); // not well-formed
        f.cache(90526, answer(game(90526, "Never")));
        // The first line carries a rating, a comment and a user column. The second carries an N/A
        // rating and a geeklist note in a later column. These feed the userrating, comment and
        // comments_GL fields checked below.
        f.session.idList = {
            u"000001,7.5,\"\",\"\",\"great fun\",000111,\"ann\""_s,
            u"000002,N/A,,,,,,\"from a geeklist\""_s,
            u"just a note"_s,
            u"1"_s,
            u"90526"_s,
            u"000004"_s,
            u"000005"_s, // nothing cached
            u"000003"_s,
        };

        const LoadOutcome outcome = f.load();
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        // The bare 1 counts again, so a repeated ID in the list is written twice, not merged.
        QCOMPARE(outcome.gamesWritten, 4);

        const QStringList lines = f.resultLines();
        QCOMPARE(lines, f.session.slResult);
        // lines[0] is the header, so the data rows checked below start at lines[1].
        QCOMPARE(GameIds(lines), (QStringList{u"1"_s, u"2"_s, u"1"_s, u"3"_s}));
        QCOMPARE(f.field(lines[1], u"userrating"_s), u"7.5"_s);
        QCOMPARE(f.field(lines[1], u"comment"_s), u"great fun"_s);
        // Game 2 is flagged as an expansion; its only link is the inbound one to game 1.
        QCOMPARE(f.field(lines[2], u"exp"_s), u"Y"_s);
        QCOMPARE(f.field(lines[2], u"comments_GL"_s), u"from a geeklist"_s);
        // The &amp; written raw into the cached XML comes out decoded in the name field.
        QCOMPARE(f.field(lines[4], u"name"_s), u"Gamma & Sons"_s);
        // CR LF after every line, the last one too.
        QVERIFY(f.home.read(u"result.txt"_s).endsWith("\r\n"));

        // Side tables: the shared designer once, linked to both games; the
        // expansion pair once although both sides were loaded.
        QCOMPARE(LoadTextFile(f.home.file(u"tbDesigner.txt"_s)),
                 (QStringList{u"ID,Designer"_s, u"77,\"Ada Brightwater\""_s}));
        // Link rows follow load order, and the repeated game 1 adds no second 1,77 row.
        QCOMPARE(LoadTextFile(f.home.file(u"tbGameDesi.txt"_s)),
                 (QStringList{u"IDGame,IDDesi"_s, u"1,77"_s, u"3,77"_s}));
        // Game 1 lists 2 as its expansion and game 2 lists 1 as inbound. Both describe the same
        // pair, which is kept as a single base-to-expansion row.
        QCOMPARE(LoadTextFile(f.home.file(u"tbExpansion.txt"_s)),
                 (QStringList{u"IDBase,IDExpa"_s, u"1,2"_s}));
        // An alternate result file is written beside result.txt on a completed run.
        QVERIFY(QFileInfo::exists(f.home.file(u"result_alt.txt"_s)));
        QVERIFY(f.run.messages.isEmpty());
    }

    // The RPG genre reads the version-2 family document, whose item names
    // its ID in "id"; the other genres keep version 1's "objectid".
    // Only a positive number names a game: "-13" and "0" are passed over
    // like text, not asked of the site.
    void idsMustBePositive_data()
    {
        // Both download modes run the same checks.
        QTest::addColumn<bool>("singleCall");
        QTest::addRow("one call per game") << false;
        QTest::addRow("single call") << true;
    }
    // Hex, signed and zero forms are turned away before any request. Exactly one request goes out,
    // for 13, in either mode, even though the fake would serve game 13 for any URL.
    void idsMustBePositive()
    {
        QFETCH(bool, singleCall);
        Fixture f;
        f.session.settings.airplane_mode = false;
        FakeDownloader site;
        site.serve = [](const QString &, int) { return answer(game(13, "Harbour")); };
        f.session.idList = {u"-13"_s, u"0"_s, u"-0x0d"_s, u"13"_s};
        QCOMPARE(f.load(site, singleCall).status, LoadOutcome::Status::Completed);
        QCOMPARE(site.requests.size(), 1);
        QVERIFY2(site.requests[0].url.contains(u"/boardgame/13?"_s),
                 qPrintable(site.requests[0].url));
        QCOMPARE(GameIds(f.resultLines()), QStringList{u"13"_s});
    }

    void rpgFamilyDocumentThroughTheLoader()
    {
        Fixture f;
        f.session.settings.genre = Genre::RPGs;
        // RPG cache files put an rpg prefix before the six-digit ID, unlike the names
        // Fixture::cache writes.
        f.home.write(u"xml/rpg004321.xml"_s, fixture(u"loader/rpg_family.xml"_s));
        f.session.idList = {u"4321"_s};
        const LoadOutcome outcome = f.load();
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        QCOMPARE(outcome.gamesWritten, 1);
        const QStringList lines = f.resultLines();
        QCOMPARE(GameIds(lines), QStringList{u"4321"_s});
        QCOMPARE(f.field(lines[1], u"name"_s), u"Dragons & Dungeons"_s);

        // A version-1 document whose element has an "id" but another
        // "objectid" is not taken for the game in the board-game genre.
        Fixture v1;
        // Cached as 9, but the element's objectid is 8. The board-game genre reads objectid, so
        // the answer holds no game 9 and nothing is written.
        v1.cache(9, answer("<boardgame objectid=\"8\" id=\"9\"><name primary=\"true\">Eight"
                           "</name></boardgame>\n"));
        v1.session.idList = {u"9"_s};
        QCOMPARE(v1.load().gamesWritten, 0);
    }

    // Game 1 to 5 are cached and a previous result.txt is put in place, so the test can see
    // whether the stop touched it.
    void stopAfterThirdGameWritesNothing()
    {
        Fixture f;
        for (int id = 1; id <= 5; ++id)
            f.cache(id, answer(game(id, "Game " + QByteArray::number(id))));
        f.session.idList = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
        f.home.write(u"result.txt"_s, "previous\r\n");
        // The callback runs inside the loader's event processing. When progress reaches 4 it
        // clears the in-progress flag, as a stop request would. By then three games are in
        // slResult.
        f.run.onProcessEvents = [&](int) {
            if (f.run.progressValue == 4)
                f.run.setInProgress(false);
        };
        const LoadOutcome outcome = f.load();
        QCOMPARE(outcome.status, LoadOutcome::Status::Stopped);
        // A stopped run leaves result.txt byte for byte and writes neither the side tables nor the
        // alternate result. The in-memory result still keeps the games read so far.
        QCOMPARE(f.home.read(u"result.txt"_s), QByteArray("previous\r\n"));
        QVERIFY(!QFileInfo::exists(f.home.file(u"tbDesigner.txt"_s)));
        QVERIFY(!QFileInfo::exists(f.home.file(u"result_alt.txt"_s)));
        QCOMPARE(GameIds(f.session.slResult), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    }

    // The end of a run: the modify rules are in the lines before anything
    // is written, and the result comes last, so a run cut short at any point
    // of it leaves the old result, and a new result has its side files and
    // its rules.
    void endOfRunWritesTheResultLast()
    {
        // finishRun takes a snapshot of result.txt and result_alt.txt at the moment the loader
        // calls it, showing what is on disk at that step. It then returns true.
        struct WatchingSide : GameSideData
        {
            TempFolder *home = nullptr;
            QByteArray resultAtFinish;
            QByteArray altAtFinish;
            bool finishRun(QStringList *) override
            {
                resultAtFinish = home->read(u"result.txt"_s);
                altAtFinish = home->read(u"result_alt.txt"_s);
                return true;
            }
        };
        Fixture f;
        WatchingSide side;
        side.home = &f.home;
        f.cache(1, answer(game(1, "Alpha Harbour", kDesigner)));
        f.session.idList = {u"1"_s};
        f.home.write(u"result.txt"_s, "previous\r\n");
        // A modify rule that renames game 1. The last check shows the rule reached the line that
        // was written.
        f.home.write(u"modify.txt"_s, "1,name,\"Alpha Port\"\r\n");
        GameLoader loader(f.session, f.run, f.offline, side);
        QCOMPARE(loader.run(false).status, LoadOutcome::Status::Completed);
        // At finishRun the old result is still on disk while result_alt.txt already has content.
        // The side tables exist after the run, and the result carries the renamed game.
        QCOMPARE(side.resultAtFinish, QByteArray("previous\r\n"));
        QVERIFY(!side.altAtFinish.isEmpty());
        QVERIFY(QFileInfo::exists(f.home.file(u"tbDesigner.txt"_s)));
        const QStringList lines = f.resultLines();
        QCOMPARE(f.field(lines.value(1), u"name"_s), u"Alpha Port"_s);
    }

    // Files that cannot be written (a folder stands in their place): the
    // others are written all the same, and the message names each failure
    // with its reason, the result's first.
    void endOfRunNamesTheFilesNotSaved()
    {
        Fixture f;
        f.cache(1, answer(game(1, "Alpha Harbour", kDesigner)));
        f.session.idList = {u"1"_s};
        // Writing a file beneath these paths turns result.txt and tbDesigner.txt into folders, so
        // neither can be written as a file.
        f.home.write(u"result.txt/keep"_s, "");
        f.home.write(u"tbDesigner.txt/keep"_s, "");
        const LoadOutcome outcome = f.load();
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        // The message opens with a heading line, then has one line per failure, the result's first
        // and then the designer table's. Each failure line must have text after the colon.
        const QStringList said = outcome.message.split(u'\n');
        QCOMPARE(said.value(0), u"Some files could not be saved:"_s);
        const QString resultFailure = u"Cannot write "_s + f.home.file(u"result.txt"_s) + u": "_s;
        const QString tableFailure =
            u"Cannot write "_s + f.home.file(u"tbDesigner.txt"_s) + u": "_s;
        QVERIFY2(said.value(1).startsWith(resultFailure) && said.value(1) != resultFailure,
                 qPrintable(outcome.message));
        QVERIFY2(said.value(2).startsWith(tableFailure) && said.value(2) != tableFailure,
                 qPrintable(outcome.message));
        // The same text is also posted to the run control.
        QCOMPARE(f.run.messages.value(0), outcome.message);
        QVERIFY(QFileInfo(f.home.file(u"result.txt"_s)).isDir());
        QVERIFY(QFileInfo::exists(f.home.file(u"tbPublisher.txt"_s)));
        QVERIFY(QFileInfo::exists(f.home.file(u"result_alt.txt"_s)));
        // Nothing half-written is left beside the files.
        const QStringList left = QDir(f.home.path()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(std::none_of(left.begin(), left.end(),
                              [](const QString &name) { return name.contains(u".txt."_s); }),
                 qPrintable(left.join(u' ')));
    }

    void downloadOnlyFillsCacheAndWritesHeader()
    {
        Fixture f;
        f.session.settings.airplane_mode = false;
        // With only_files set, the game is downloaded into the cache, but result.txt gets only its
        // header line.
        f.session.settings.only_files = true;
        f.session.site.base = u"http://127.0.0.1:9"_s;
        FakeDownloader net;
        // Bodies are keyed by full URL. A single game is asked for as the xmlapi boardgame path
        // with the bare ID followed by ?stats=1.
        net.bodies[u"http://127.0.0.1:9/xmlapi/boardgame/7?stats=1"_s] = answer(game(7, "Seven"));
        f.session.idList = {u"7"_s};
        QCOMPARE(f.load(net).status, LoadOutcome::Status::Completed);
        QCOMPARE(f.resultLines().size(), 1);
        QVERIFY(QFileInfo::exists(f.home.file(u"xml/000007.xml"_s)));
    }

    // Games that must be downloaded are asked for up to 20 at a time, each
    // kept in its own cache file as a request for it alone leaves it.
    void batchedDownloads_data()
    {
        QTest::addColumn<int>("games");
        QTest::addColumn<QList<int>>("fresh");  // cached and fresh
        QTest::addColumn<QList<int>>("stale");  // cached 40 days ago
        QTest::addColumn<QString>("site");      // all, lacks3, fails, failsBatch
        QTest::addColumn<QStringList>("asked"); // the IDs of each request
        QTest::addColumn<QList<qint64>>("unavailable");
        QStringList cold;
        QStringList first20, next20;
        for (int id = 1; id <= 20; ++id)
            first20.append(QString::number(id));
        for (int id = 21; id <= 40; ++id)
            next20.append(QString::number(id));
        // 41 games go out as batches of 20, 20 and 1.
        QTest::addRow("cold: 20 a request, the last alone")
            << 41 << QList<int>() << QList<int>() << "all"
            << QStringList{first20.join(u','), next20.join(u','), u"41"_s} << QList<qint64>();
        // In lacks3 mode, 3 is dropped only from multi-game answers. It is then asked for alone
        // and served.
        QTest::addRow("an answer without a game: that game alone")
            << 5 << QList<int>() << QList<int>() << "lacks3" << QStringList{u"1,2,3,4,5"_s, u"3"_s}
            << QList<qint64>();
        // In lacks3always mode, 3 is missing even alone, so it is reported in outcome.unavailable
        // and not written.
        QTest::addRow("an answer without a game, which the site lacks too")
            << 5 << QList<int>() << QList<int>() << "lacks3always"
            << QStringList{u"1,2,3,4,5"_s, u"3"_s} << QList<qint64>{3};
        // The throw hits only multi-ID requests, so the batch is retried one game per request. The
        // fallback for the HTML page in the next row is the same.
        QTest::addRow("a batch answered with a server fault: one request per game")
            << 3 << QList<int>() << QList<int>() << "failsBatch"
            << QStringList{u"1,2,3"_s, u"1"_s, u"2"_s, u"3"_s} << QList<qint64>();
        QTest::addRow("a batch answered with no document: one request per game")
            << 3 << QList<int>() << QList<int>() << "htmlBatch"
            << QStringList{u"1,2,3"_s, u"1"_s, u"2"_s, u"3"_s} << QList<qint64>();
        // With reload at 30, the files backdated 40 days are stale and are renewed together. The
        // fresh files 1, 2, 5 and 6 come from the cache.
        QTest::addRow("renewal batches only the stale ones")
            << 6 << QList<int>{1, 2, 5, 6} << QList<int>{3, 4} << "all" << QStringList{u"3,4"_s}
            << QList<qint64>();
        QTest::addRow("cached ones are not asked for")
            << 6 << QList<int>{2, 4} << QList<int>() << "all" << QStringList{u"1,3,5,6"_s}
            << QList<qint64>();
    }
    void batchedDownloads()
    {
        QFETCH(int, games);
        QFETCH(QList<int>, fresh);
        QFETCH(QList<int>, stale);
        QFETCH(QString, site);
        QFETCH(QStringList, asked);
        QFETCH(QList<qint64>, unavailable);
        Fixture f;
        f.session.settings.airplane_mode = false;
        f.session.settings.overxml = true;
        // reload is the age past which a cached file is asked for again. The stale files are
        // backdated beyond it below.
        f.session.settings.reload = 30;
        f.session.site.base = u"http://127.0.0.1:9"_s;
        for (int id = 1; id <= games; ++id)
            f.session.idList.append(QString::number(id));
        for (const int id : fresh + stale)
            f.cache(id, answer(game(id, "Cached " + QByteArray::number(id))));
        for (const int id : stale) {
            QFile file(
                f.home.file(u"xml/"_s + QString::number(id).rightJustified(6, u'0') + u".xml"_s));
            // setFileTime works only on an open file, hence the open before it.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-40),
                                     QFileDevice::FileModificationTime));
        }
        const QString prefix = u"http://127.0.0.1:9/xmlapi/boardgame/"_s;
        FakeDownloader net;
        // Takes the comma-separated IDs between the prefix and '?' and answers according to the
        // row's site mode. Every game served is renamed with a New prefix, which later separates
        // renewed cache files from kept ones.
        net.serve = [&](const QString &url, int) -> std::optional<QByteArray> {
            const QStringList ids =
                url.mid(prefix.size()).section(u'?', 0, 0).split(u',', Qt::SkipEmptyParts);
            const bool many = ids.size() > 1;
            if (site == u"failsBatch"_s && many)
                throw DocumentUnavailable(u"The site answered HTTP 500"_s, true);
            if (site == u"htmlBatch"_s && many)
                return QByteArray("<html><body>Busy</body></html>\n");
            QByteArray body;
            for (const QString &id : ids) {
                if ((site == u"lacks3"_s && many && id == u"3"_s) ||
                    (site == u"lacks3always"_s && id == u"3"_s))
                    continue;
                body += game(id.toInt(), "New " + id.toUtf8());
            }
            return answer(body);
        };
        // true selects the batching mode these rows test.
        const LoadOutcome outcome = f.load(net, true);
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        QStringList got;
        for (const auto &request : net.requests) {
            QVERIFY2(request.url.startsWith(prefix) && request.url.endsWith(u"?stats=1"_s),
                     qPrintable(request.url));
            got.append(request.url.mid(prefix.size()).section(u'?', 0, 0));
        }
        QCOMPARE(got, asked);
        QCOMPARE(outcome.unavailable, unavailable);
        // Every game not reported unavailable is written.
        QCOMPARE(outcome.gamesWritten, games - int(unavailable.size()));
        // Each game had sits in its own cache file, whole, as a request for
        // it alone would have left it; nothing else is left in the folder.
        QStringList expected;
        for (int id = 1; id <= games; ++id) {
            if (unavailable.contains(id))
                continue;
            const QString name = QString::number(id).rightJustified(6, u'0') + u".xml"_s;
            expected.append(name);
            const QByteArray doc = f.home.read(u"xml/"_s + name);
            // Each file must be a whole one-game answer, with the root element, exactly one game
            // element carrying its own objectid, and the same ending answer() gives. This shows
            // that a batch answer was split per game.
            QVERIFY2(doc.startsWith("<boardgames termsofuse=") &&
                         doc.endsWith("</boardgame>\n</boardgames>\n") &&
                         doc.count("<boardgame ") == 1 &&
                         doc.contains(QByteArray("objectid=\"" + QByteArray::number(id) + "\"")),
                     doc.constData());
            // Stale and uncached games must carry the New name; fresh ones keep their cached one.
            const bool renewed = !fresh.contains(id);
            QCOMPARE(doc.contains("<name primary=\"true\" sortindex=\"1\">New "), renewed);
        }
        // entryList sorts by name here, and the zero-padded names sort in ID order, so expected,
        // built in ID order, must match exactly with no extra or temporary files.
        QCOMPARE(QDir(f.home.file(u"xml"_s)).entryList(QDir::Files | QDir::Hidden), expected);

        // A second run takes everything from the cache.
        net.requests.clear();
        // On the second run every written file is fresh, so only each unavailable game is asked
        // for again, one request apiece.
        f.session.settings.reload = 30;
        QCOMPARE(f.load(net, true).status, LoadOutcome::Status::Completed);
        QCOMPARE(net.requests.size(), int(unavailable.size()));
    }

    // With "Price info" the batches ask for the price history too, and
    // every game keeps its price field.
    void batchedDownloadsKeepThePriceQuery()
    {
        Fixture f;
        f.session.settings.airplane_mode = false;
        f.session.settings.price = true;
        f.session.site.base = u"http://127.0.0.1:9"_s;
        f.session.idList = {u"1"_s, u"2"_s};
        FakeDownloader net;
        // Both games come back for whatever URL is asked.
        net.serve = [&](const QString &, int) {
            return std::optional<QByteArray>(answer(game(1, "One") + game(2, "Two")));
        };
        QCOMPARE(f.load(net, true).status, LoadOutcome::Status::Completed);
        QCOMPARE(net.requests.size(), 1);
        // pricehistory=1 follows stats=1, in a batch URL as in a single one.
        QCOMPARE(net.requests[0].url,
                 u"http://127.0.0.1:9/xmlapi/boardgame/1,2?stats=1&pricehistory=1"_s);
        QVERIFY(f.session.slResult.value(0).split(u',').contains(u"price"_s));
        // Header plus two game lines.
        QCOMPARE(f.resultLines().size(), 3);
    }

    void startChecks()
    {
        Fixture f;
        // An empty ID list is refused with a single message.
        QCOMPARE(f.load().status, LoadOutcome::Status::Refused);
        QCOMPARE(f.run.messages, QStringList{u"The game list is empty"_s});

        Fixture g;
        // Because blocker is a file, blocker/xml cannot be a folder. The cache path check refuses
        // the run before result.txt exists.
        g.home.write(u"blocker"_s, "a file, not a folder");
        g.session.settings.xmlpath = g.home.file(u"blocker/xml"_s);
        g.session.idList = {u"1"_s};
        QCOMPARE(g.load().status, LoadOutcome::Status::Refused);
        QCOMPARE(g.run.messages, QStringList{u"Can't start, XML cache path is invalid"_s});
        QVERIFY(!QFileInfo::exists(g.home.file(u"result.txt"_s)));
    }

    void onlyNewGamesAndChoices()
    {
        Fixture f;
        f.cache(1, answer(game(1, "Base")));
        f.cache(2, answer(game(2, "Add-on",
                               "<boardgameexpansion objectid=\"1\" inbound=\"true\">"
                               "Base</boardgameexpansion>\n")));
        f.cache(3, answer(game(3, "Other")));
        f.session.idList = {u"1"_s, u"2"_s, u"3"_s};

        // Without an old result every game is new.
        f.session.settings.newgames = true;
        QCOMPARE(f.load().gamesWritten, 3);
        // The old result holds game 3. The x,y line has no numeric ID and so excludes nothing.
        // With newgames on, only 1 and 2 remain.
        f.home.write(u"result_old.txt"_s, "id,name\r\n3,\"Other\"\r\nx,y\r\n");
        f.load();
        QCOMPARE(GameIds(f.session.slResult), (QStringList{u"1"_s, u"2"_s}));

        f.session.settings.newgames = false;
        // Game 2 is dropped here as the expansion, marked by its inbound link to game 1.
        f.session.settings.games = GamesChoice::OnlyGames; // only games
        f.load();
        QCOMPARE(GameIds(f.session.slResult), (QStringList{u"1"_s, u"3"_s}));
        f.session.settings.games = GamesChoice::OnlyExpansions; // only expansions
        f.load();
        QCOMPARE(GameIds(f.session.slResult), QStringList{u"2"_s});
    }

    void exportStatusDateFilter()
    {
        Fixture f;
        f.cache(1, answer(game(1, "Old entry")));
        f.cache(2, answer(game(2, "New entry")));
        f.cache(3, answer(game(3, "Short line")));
        f.session.settings.exp_status = true;
        f.session.settings.from_date = QDate(2020, 6, 1);
        const QString flags = u",1,0,0,0,0,0,0,0,"_s;
        f.session.idList = {u"000001,N/A,,,,000011,\"u\""_s + flags + u"20190101"_s,
                            u"000002,N/A,,,,000012,\"u\""_s + flags + u"20210101"_s,
                            u"000003,N/A,,,,000013,\"u\""_s};
        f.load();
        QCOMPARE(GameIds(f.session.slResult), (QStringList{u"2"_s, u"3"_s}));
    }

    void filterHookDecides()
    {
        Fixture f;
        f.cache(1, answer(game(1, "Keep me")));
        f.cache(2, answer(game(2, "Drop me")));
        f.session.idList = {u"1"_s, u"2"_s};
        f.session.settings.filtered = true;
        // With filtered on, the hook passed to setFilter gets each row's line and the header
        // names, and its answer decides whether the row stays.
        f.session.gameFilter = QStringList{u"name <> Drop me"_s};
        GameLoader loader(f.session, f.run, f.offline, f.side);
        loader.setFilter([](const QString &line, const QStringList &names) {
            return !SplitCommaText(line).value(names.indexOf(u"name"_s)).startsWith(u"Drop"_s);
        });
        loader.run(false);
        QCOMPARE(GameIds(f.session.slResult), QStringList{u"1"_s});
    }

    void countDuplicates()
    {
        // A count column is added with the number of identical rows, here 2 for 5,a. With true,
        // later repeats are removed after counting.
        QStringList lines{u"id,name"_s, u"5,a"_s, u"6,b"_s, u"5,a"_s};
        QStringList kept = lines;
        CountDuplicates(lines, false);
        QCOMPARE(lines, (QStringList{u"id,name,count"_s, u"5,a,2"_s, u"6,b,1"_s, u"5,a,2"_s}));
        CountDuplicates(kept, true);
        QCOMPARE(kept, (QStringList{u"id,name,count"_s, u"5,a,2"_s, u"6,b,1"_s}));
    }

    void priceLabel()
    {
        // Saves the default locale and pins it to US English, so grouping and the decimal point
        // are fixed: 1234.5 prints as 1,234.50, and 4 of 5 gives 80%.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(PriceLabelText(u"USD"_s, 1234.5, 4, 5), u"USD 1,234.50 (80%)"_s);
        // Restored so that later tests keep the locale they started with.
        QLocale::setDefault(before);
    }
};

// Runs without a GUI application object. The moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestGameLoader)
#include "tst_gameloader.moc"

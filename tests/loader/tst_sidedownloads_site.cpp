/*
 * Drives a full game load against a local fake site with every side download switched on. It
 * checks the result line, the side tables and the per-game CSV files the load writes. initTestCase
 * registers the documents the loads ask for, keyed by path and query, and init resets the site
 * before each test. Each test builds a Session in a fresh temporary folder, applies prepare and
 * runs a GameLoader wired as SiteLoad wires it. Rules set on the fake site turn chosen paths into
 * failures or into answers that are not documents, and one test stops the run part way.
 */
#include "common/commatext.h"
#include "common/textfile.h"
#include "fakerun.h"
#include "fakesite.h"
#include "loader/gameloader.h"
#include "loader/loadersidedata.h"
#include "site/internet.h"
#include "sitepages.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Builds the main game document for one ID with fixed year, player counts and ratings, so only the
// objectid and the name differ between games 13 and 822.
QByteArray gameDocument(int id, const char *name)
{
    return "<boardgames termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
           "<boardgame objectid=\"" +
           QByteArray::number(id) +
           "\">\n<yearpublished>1995</yearpublished>\n<minplayers>3</minplayers>\n"
           "<maxplayers>4</maxplayers>\n<name primary=\"true\" sortindex=\"1\">" +
           name +
           "</name>\n<statistics page=\"1\"><ratings><usersrated>120</usersrated>"
           "<average>7.1</average></ratings></statistics>\n</boardgame>\n</boardgames>\n";
}

// Every file the run leaves in the program folder, but the caches.
QMap<QString, QByteArray> outputFiles(const QString &home)
{
    // The predicate matches names under xml/ and user/ and the name tabulon.ini. Those paths stay
    // on disk between the two runs of the cache test, while the remaining files are compared and
    // deleted.
    return filesBelow(home, [](const QString &name) {
        return name.startsWith(u"xml/"_s) || name.startsWith(u"user/"_s) || name == u"tabulon.ini";
    });
}

// A load run against the fake site, as the window makes it.
struct SiteLoad
{
    FakeRunControl run;
    TDMInternet net;
    LoaderSideData side;
    GameLoader loader;

    // The initializer list follows declaration order: net needs run, side needs run and net, and
    // loader needs all three. Reordering the fields would hand out objects that are not yet built.
    explicit SiteLoad(Session &session)
        : net(DownloadContextOf(session), run), side(session, run, net),
          loader(session, run, net, side)
    {
        net.setTokenSource([] { return QString(); });
    }
};

// Game 822's ratings are generated, and with pages of 100 these 120 need two pages. The ratings
// run 1 to 10 in turn, so each vote value gets 120 / 10 = 12.
constexpr int kRatings822 = 120;
// The 130 generated plays also fill two pages for game 822. At two lines per play, its playt file
// holds 1 + 260 lines.
constexpr int kPlays822 = 130;

} // namespace

// A load with every side download on, from the fake site and then from the
// caches alone.
class TestSideDownloadsSite : public QObject
{
    Q_OBJECT

    FakeSite m_site;

    // The date range set here must match the mindate and maxdate in the plays paths registered in
    // initTestCase, or those requests miss their documents.
    void prepare(Session &session)
    {
        Settings &s = session.settings;
        session.site.base = m_site.base();
        session.idList = {u"13"_s, u"822"_s};
        // No spacing between requests to the stand-in site.
        s.hiddenfeature = true;
        s.wait = 0;
        s.price = false;
        s.images = ImagesMode::None;
        s.save_unicode = false;
        // All the side-download switches are on, so a single run asks for each kind of page
        // registered in initTestCase.
        s.down_votes = true;
        s.down_votes_ext = true;
        s.down_plays = true;
        s.down_playu = true;
        s.down_lang = true;
        s.download_tag = true;
        s.date_range = true;
        s.date_start = QDate(2024, 1, 1);
        s.date_end = QDate(2024, 12, 31);
    }

private slots:
    void initTestCase()
    {
        // The fake site must be listening before documents are registered; if it cannot start, the
        // site's error text is shown.
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        m_site.setDocument(u"/xmlapi/boardgame/13?stats=1"_s, gameDocument(13, "CATAN"));
        m_site.setDocument(u"/xmlapi/boardgame/822?stats=1"_s, gameDocument(822, "Carcassonne"));

        // Ratings pages are keyed by ID and page with a fixed page size of 100. Game 13 has one
        // fixture page and game 822 two generated ones.
        const QString ratings = u"/xmlapi2/thing?id=%1&ratingcomments=1&pagesize=100&page=%2"_s;
        m_site.setDocument(ratings.arg(13).arg(1), fixture(u"loader/side/ratings_p1.xml"_s));
        for (int page = 1; page <= 2; ++page)
            m_site.setDocument(ratings.arg(822).arg(page),
                               RatingCommentsPage(822, page, kRatings822));
        // The user name with a space is registered percent-encoded. Every other name, including
        // voter0 to voter119, gets the same unknown-user fixture, so each of those lookups has a
        // document.
        const QByteArray unknown = fixture(u"loader/side/user_unknown.xml"_s);
        m_site.setDocument(u"/xmlapi2/user?name=Mara%20K&top=1"_s,
                           fixture(u"loader/side/user_mara.xml"_s));
        for (const char *name : {"otto", "pia", "quinn", "rolf"})
            m_site.setDocument(u"/xmlapi2/user?name=%1&top=1"_s.arg(QLatin1String(name)), unknown);
        for (int i = 0; i < kRatings822; ++i)
            m_site.setDocument(u"/xmlapi2/user?name=voter%1&top=1"_s.arg(i), unknown);

        // The date bounds in this query are prepare's range written as year-month-day.
        const QString plays =
            u"/xmlapi2/plays?id=%1&page=%2&mindate=2024-01-01&maxdate=2024-12-31"_s;
        m_site.setDocument(plays.arg(13).arg(1), fixture(u"loader/side/plays_13_p1.xml"_s));
        for (int page = 1; page <= 2; ++page)
            m_site.setDocument(plays.arg(822).arg(page), GamePlaysPage(822, page, kPlays822));

        m_site.setDocument(u"/xmlapi2/thing?id=13&versions=1"_s,
                           fixture(u"loader/side/versions_13.xml"_s));
        // Game 822 has an empty versions list, which is why its language field is checked as
        // empty.
        m_site.setDocument(u"/xmlapi2/thing?id=822&versions=1"_s,
                           "<?xml version=\"1.0\" encoding=\"utf-8\"?><items><item "
                           "type=\"boardgame\" id=\"822\"><versions></versions></item></items>\n");
        m_site.setDocument(u"/api/tags?objectid=13&objecttype=thing"_s,
                           fixture(u"loader/side/tags_13.json"_s));
        m_site.setDocument(u"/api/tags?objectid=822&objecttype=thing"_s,
                           R"({"globaltags":[{"rawtag":"Tile Placement"},{"rawtag":"trading"}]})");
    }
    // Rules and recorded requests are reset before each test, so failure rules set by one test
    // never reach the next.
    void init()
    {
        m_site.clearRequests();
        m_site.setRules({});
    }

    void siteAndCacheGiveTheSameFiles()
    {
        TempFolder home;
        Session session(home.path());
        prepare(session);
        SiteLoad load(session);

        const LoadOutcome outcome = load.loader.run(false);
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        QVERIFY2(outcome.message.isEmpty(), qPrintable(outcome.message));
        const QMap<QString, QByteArray> fromSite = outputFiles(home.path());

        // The result line carries the side fields.
        const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
        // The header plus one line per game, in idList order.
        QCOMPARE(result.size(), 3);
        const QStringList header = SplitCommaText(result[0]);
        const QStringList catan = SplitCommaText(result[1]);
        QCOMPARE(catan.size(), header.size());
        // indexOf gives -1 for a missing column, and value(-1) gives an empty string. A missing
        // column therefore reads as empty instead of failing out of range.
        auto field = [&](const QStringList &line, const QString &name) {
            return line.value(header.indexOf(name));
        };
        QStringList votes;
        for (int v = 1; v <= 10; ++v)
            votes.append(field(catan, u"vote_%1"_s.arg(v)));
        // Game 13's votes come from its fixture page: one vote of 6, two of 8 and one of 10.
        QCOMPARE(votes.join(u','), u"0,0,0,0,0,1,0,2,0,1"_s);
        QCOMPARE(field(catan, u"plays"_s), u"8"_s);
        QCOMPARE(field(catan, u"unique"_s), u"4"_s);
        QCOMPARE(field(catan, u"language"_s),
                 u"German (2015)\\13\\ French (2015)\\13\\ English (2015)\\13\\ German (1995)"_s);
        QCOMPARE(field(catan, u"tags"_s), u"<Trading>, <Family Gateway Game>, <Dice Rolling>"_s);
        QCOMPARE(field(catan, u"tags_user"_s), u"<Own>, <Cafe shelf>"_s); // seven-bit file
        const QStringList carcassonne = SplitCommaText(result[2]);
        // 120 ratings spread over ten values give 12 for vote_1.
        QCOMPARE(field(carcassonne, u"vote_1"_s), QString::number(kRatings822 / 10));
        QCOMPARE(field(carcassonne, u"plays"_s), QString::number(kPlays822));
        QCOMPARE(field(carcassonne, u"unique"_s), u"7"_s);
        QCOMPARE(field(carcassonne, u"language"_s), QString());

        // The side files.
        QCOMPARE(LoadTextFile(home.file(u"tbVotes.txt"_s)).size(), 1 + 5 + kRatings822);
        // Trading is counted for both games. Game 822 sends it in lower case, and the tag count
        // folds case while keeping the first spelling.
        QCOMPARE(LoadTextFile(home.file(u"tbTags.txt"_s)).mid(0, 2),
                 (QStringList{u"Tag,Count"_s, u"\"Trading\",2"_s}));
        // Per-game CSV files are named by kind and the zero-padded six-digit game ID.
        for (const QString &name :
             {u"csv/votes_000013.csv"_s, u"csv/votes_000822.csv"_s, u"csv/plays_000013.csv"_s,
              u"csv/playd_000822.csv"_s, u"csv/playt_000013.csv"_s, u"csv/playt_000822.csv"_s})
            QVERIFY2(fromSite.contains(name), qPrintable(name));
        // Two lines per play plus the header: 1 + 2 × 130 = 261.
        QCOMPARE(LoadTextFile(home.file(u"csv/playt_000822.csv"_s)).size(), 1 + 2 * kPlays822);
        // The run leaves no play statistics held on the session afterwards.
        QVERIFY(session.slPlayStats.isEmpty());
        // Nothing held back is left behind.
        QCOMPARE(
            QDir(home.file(u"csv"_s)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());

        // Again from the caches alone: the same files, not one request.
        for (auto it = fromSite.cbegin(); it != fromSite.cend(); ++it)
            QFile::remove(home.file(it.key()));
        // Requests are cleared so that the count below covers only the cached run; the xml/ and
        // user/ folders kept on disk are all it has.
        m_site.clearRequests();
        // With airplane mode on, the test expects not a single request, so every output must be
        // rebuilt from what the first run cached.
        session.settings.airplane_mode = true;
        QCOMPARE(load.loader.run(false).status, LoadOutcome::Status::Completed);
        QCOMPARE(m_site.requestCount(), 0);
        const QMap<QString, QByteArray> fromCache = outputFiles(home.path());
        // Same file set and the same bytes for each file: the cached path must reproduce the site
        // path exactly, encoding included.
        QCOMPARE(fromCache.keys(), fromSite.keys());
        for (auto it = fromSite.cbegin(); it != fromSite.cend(); ++it)
            QVERIFY2(fromCache.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    void pagesTheSiteCannotGiveKeepTheLine()
    {
        TempFolder home;
        Session session(home.path());
        prepare(session);
        session.idList = {u"822"_s};
        session.settings.down_votes_ext = false;
        // The second votes page and the second plays page never come; the
        // versions and the tags answer with server faults.
        const auto fail = [](const QString &path, int status) {
            return QJsonObject{{u"match"_s, path}, {u"status"_s, status}};
        };
        // Each rule matches one request by its full path and query and answers it with the given
        // status instead of the registered document.
        m_site.setRules(QJsonArray{
            fail(u"/xmlapi2/thing?id=822&ratingcomments=1&pagesize=100&page=2"_s, 404),
            fail(u"/xmlapi2/plays?id=822&page=2&mindate=2024-01-01&maxdate=2024-12-31"_s, 404),
            fail(u"/xmlapi2/thing?id=822&versions=1"_s, 500),
            fail(u"/api/tags?objectid=822&objecttype=thing"_s, 502)});
        SiteLoad load(session);

        const LoadOutcome outcome = load.loader.run(false);
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        QVERIFY2(outcome.message.isEmpty(), qPrintable(outcome.message));
        // The failed pages raise no message on the run control.
        QVERIFY(load.run.messages.isEmpty());
        const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
        QCOMPARE(result.size(), 2);
        const QStringList header = SplitCommaText(result[0]);
        const QStringList line = SplitCommaText(result[1]);
        // The first hundred ratings (1 to 10 in turn) and plays count.
        QCOMPARE(line.value(header.indexOf(u"vote_1"_s)), u"10"_s);
        // Only the first plays page of 100 arrived.
        QCOMPARE(line.value(header.indexOf(u"plays"_s)), u"100"_s);
        QCOMPARE(line.value(header.indexOf(u"language"_s)), QString());
        QCOMPARE(line.value(header.indexOf(u"tags"_s)), QString());
        // Only first pages reach the CSV files: 1 + 100 votes lines and 1 + 2 × 100 play lines.
        QCOMPARE(LoadTextFile(home.file(u"csv/votes_000822.csv"_s)).size(), 1 + 100);
        QCOMPARE(LoadTextFile(home.file(u"csv/playt_000822.csv"_s)).size(), 1 + 2 * 100);
    }

    // A "try later" answer, or a page that is not the asked document, never
    // enters a cache: the next run asks the site again and gets the fields.
    void answersThatAreNoDocumentAreNotKept()
    {
        TempFolder home;
        Session session(home.path());
        prepare(session);
        session.idList = {u"822"_s};
        session.settings.down_votes_ext = false;
        // Builds a rule by adding the match path to a copy of the answer description.
        const auto answer = [](const QString &path, const QJsonObject &how) {
            QJsonObject rule = how;
            rule.insert(u"match"_s, path);
            return rule;
        };
        // placeholder gives a try-later answer, and body replaces the page with HTML that is
        // neither the XML nor the JSON asked for.
        const QJsonObject placeholder{{u"placeholder"_s, true}};
        const QJsonObject htmlPage{{u"body"_s, u"<html><body>Busy</body></html>"_s}};
        m_site.setRules(QJsonArray{
            answer(u"/xmlapi2/thing?id=822&ratingcomments=1&pagesize=100&page=1"_s, placeholder),
            answer(u"/xmlapi2/plays?id=822&page=1&mindate=2024-01-01&maxdate=2024-12-31"_s,
                   htmlPage),
            answer(u"/xmlapi2/thing?id=822&versions=1"_s, placeholder),
            answer(u"/api/tags?objectid=822&objecttype=thing"_s, htmlPage)});
        SiteLoad load(session);
        QCOMPARE(load.loader.run(false).status, LoadOutcome::Status::Completed);
        // Reads vote_1, plays and tags from the first game line; value() keeps this working when
        // result.txt is short or missing.
        const auto fields = [&] {
            const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
            const QStringList header = SplitCommaText(result.value(0));
            const QStringList line = SplitCommaText(result.value(1));
            QStringList values;
            for (const char *name : {"vote_1", "plays", "tags"})
                values.append(line.value(header.indexOf(QLatin1String(name))));
            return values;
        };
        // With no usable answers the counts come out zero and tags empty, but the load still
        // completes.
        QCOMPARE(fields(), (QStringList{u"0"_s, u"0"_s, QString()}));

        m_site.setRules({});
        m_site.clearRequests();
        // The same loader runs again with the site answering normally. Had any bad answer been
        // cached, these fields would stay zero.
        QCOMPARE(load.loader.run(false).status, LoadOutcome::Status::Completed);
        QCOMPARE(fields(),
                 (QStringList{QString::number(kRatings822 / 10), QString::number(kPlays822),
                              u"<Tile Placement>, <trading>"_s}));
        // Each of the four paths must appear among this run's requests, which shows none of them
        // was served from a cache.
        QStringList asked;
        for (const FakeSite::Request &r : m_site.requests())
            asked.append(r.key);
        for (const QString &path :
             {u"/xmlapi2/thing?id=822&ratingcomments=1&pagesize=100&page=1"_s,
              u"/xmlapi2/plays?id=822&page=1&mindate=2024-01-01&maxdate=2024-12-31"_s,
              u"/xmlapi2/thing?id=822&versions=1"_s, u"/api/tags?objectid=822&objecttype=thing"_s})
            QVERIFY2(asked.contains(path), qPrintable(path));
    }

    void stopDuringTheLastGameWritesNothing()
    {
        TempFolder home;
        Session session(home.path());
        prepare(session);
        // Old outputs are written first so the test can see that a stopped run leaves them byte
        // for byte.
        home.write(u"result.txt"_s, "old result\r\n");
        home.write(u"csv/votes_000013.csv"_s, "old votes\r\n");
        SiteLoad load(session);
        // Stop while the second game's votes are being read.
        FakeRunControl &run = load.run;
        // The hook runs on each event pump and clears the in-progress flag once the status shows
        // votes downloading for game 822, the last game in idList.
        run.onProcessEvents = [&](int) {
            if (run.status.value(StatusField::Perc).startsWith(u"Download votes"_s) &&
                run.status.value(StatusField::Current).contains(u"822"_s))
                run.setInProgress(false);
        };
        // Stopped, not Completed: result.txt and game 13's votes file keep their old bytes, and no
        // tbVotes.txt is written.
        QCOMPARE(load.loader.run(false).status, LoadOutcome::Status::Stopped);
        QCOMPARE(home.read(u"result.txt"_s), QByteArray("old result\r\n"));
        QCOMPARE(home.read(u"csv/votes_000013.csv"_s), QByteArray("old votes\r\n"));
        // AllEntries with Hidden also lists temporary or hidden files, so the old votes file must
        // be the only entry.
        QCOMPARE(QDir(home.file(u"csv"_s))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"votes_000013.csv"_s});
        QVERIFY(!QFile::exists(home.file(u"tbVotes.txt"_s)));
        // No further page after Stop.
        int pages822 = 0;
        for (const FakeSite::Request &r : m_site.requests())
            pages822 += r.key.startsWith(u"/xmlapi2/thing?id=822&ratingcomments"_s) ? 1 : 0;
        // Exactly one ratings page was asked for game 822, the one during which Stop came; page 2
        // never goes out.
        QCOMPARE(pages822, 1);
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application, and the moc include supplies the
// Q_OBJECT code for this file's class.
QTEST_GUILESS_MAIN(TestSideDownloadsSite)
#include "tst_sidedownloads_site.moc"

/*
 * Tests the votes download: ratings pages are fetched, counted into ten rating counters, collected
 * as the run's vote rows and written to a votes CSV, with optional extended user columns. Each
 * test builds a Harness, which gives it a temporary home, a Session on that home and a
 * FakeRunControl. Pages come either from a FakeDownloader, through fixed bodies or a serve
 * callback, or from TDMInternet talking to the local FakeSite. That site is started once in
 * initTestCase and reset before every test. Each download goes through a SideFiles set whose
 * commit reports write failures, and the tests check the files after that commit.
 */
#include "common/commatext.h"
#include "common/textfile.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "fakesite.h"
#include "loader/sidefiles.h"
#include "loader/userinfo.h"
#include "loader/votes.h"
#include "site/endpoints.h"
#include "site/internet.h"
#include "sitepages.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

#include <numeric>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

using Counters = std::array<int, 10>;

// Builds the ratings path the local site serves and matches rules against; the page number is the
// last parameter, so the text after "page=" is the page alone.
QString ratingsPath(qint64 id, int page)
{
    return u"/xmlapi2/thing?id=%1&ratingcomments=1&pagesize=100&page=%2"_s.arg(id).arg(page);
}

// Bundles the per-test state; home is declared before session, and C++ constructs members in
// declaration order, so home.path() already exists when session is built from it.
struct Harness
{
    TempFolder home;
    Session session{home.path()};
    FakeRunControl run;

    Harness()
    {
        // No wait between requests, so paged downloads run at full speed; the user-document tests
        // set it back to 2000 where the delay itself is measured.
        session.settings.wait = 0;
        session.settings.save_unicode = false;
        // The run starts in progress; userDocumentFromCacheAndStop clears this during a wait, and
        // the call then ends at once.
        run.setInProgress(true);
    }
    QString csv(const QString &name) const { return session.settings.csvpath + u'/' + name; }
    QString xml(const QString &name) const { return session.settings.xmlpath + u'/' + name; }
    QString user(const QString &name) const { return session.settings.userpath + u'/' + name; }

    struct Result
    {
        bool completed = false;
        Counters counters{};
        QStringList runVotes;
        QStringList failures;
    };
    // Runs one download into a fresh SideFiles, then commits it, so the caller can check the files
    // on disk and any write failures.
    Result votes(Downloader &downloader, qint64 id, bool extended = false)
    {
        Result r;
        SideFiles files(CsvFolder(session.settings));
        r.completed =
            DownloadVotes(session, run, downloader, files, id, extended, r.counters, r.runVotes);
        files.commit(&r.failures);
        return r;
    }
};

} // namespace

// The votes download: pages, counts, the votes file and the users' extended
// information.
class TestVotes : public QObject
{
    Q_OBJECT

    FakeSite m_site;

    // Serves pages 1 to total/100+1: 250 ratings give pages 1 to 3, 300 give 1 to 4 (the fourth
    // empty), and 0 gives page 1 only.
    void serveGame(qint64 id, int total)
    {
        for (int page = 1; page <= total / 100 + 1; ++page)
            m_site.setDocument(ratingsPath(id, page), RatingCommentsPage(id, page, total));
    }
    // Lists the page number of each request the local site received, in order, so repeated pages
    // show up as repeats.
    QStringList requestedPages() const
    {
        QStringList pages;
        for (const FakeSite::Request &r : m_site.requests())
            pages.append(r.key.section(u"page="_s, 1));
        return pages;
    }

private slots:
    // The site and its three games are set up once for all tests; the requests and rules they
    // leave behind are cleared in init.
    void initTestCase()
    {
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        serveGame(250, 250);
        serveGame(300, 300);
        serveGame(7, 0);
    }
    void init()
    {
        // Clears the request log and any throttling rules left by the previous test, so request
        // counts and page lists start empty.
        m_site.clearRequests();
        m_site.setRules({});
    }

    void rowsCountsAndFileBytes()
    {
        Harness h;
        FakeDownloader site;
        site.bodies.insert(RatingCommentsUrl(h.session.site, 13, 1),
                           fixture(u"loader/side/ratings_p1.xml"_s));
        const Harness::Result r = h.votes(site, 13);
        QVERIFY(r.completed);
        // Seven comments fit in the first page of 100, so no second page is asked for.
        QCOMPARE(site.requests.size(), 1); // 7 comments: one page
        // 7.5 and 8.5 both round to 8; 0.5 and "N/A" count nowhere; the
        // deleted account's 6 counts without a row.
        QCOMPARE(r.counters, (Counters{0, 0, 0, 0, 0, 1, 0, 2, 0, 1}));
        // The whole file: the header, then one CRLF-ended row per comment with a user name. The
        // vote text is kept as it came, "N/A" included, and the comment text is kept escaped.
        const QByteArray expected =
            "\"user\";\"vote\";\"comment\";\"game_id\"\r\n"
            "\"Mara K\";7.5;\"Good with &quot;four&quot;, fine with three.\\13\\Long setup & "
            "teardown\";000013\r\n"
            "\"otto\";8.5;\"\";000013\r\n"
            "\"pia\";0.5;\"never again\";000013\r\n"
            "\"quinn\";N/A;\"Played once at a con\";000013\r\n"
            "\"rolf\";10;\"&lt;b&gt;best&lt;/b&gt; \\91\\classic\\93\\\";000013\r\n";
        QCOMPARE(h.home.read(u"csv/votes_000013.csv"_s), expected);
        // The run's vote list holds the same rows as the file, without the header.
        QCOMPARE(r.runVotes, SplitLines(QString::fromLatin1(expected)).mid(1));
        QVERIFY(r.failures.isEmpty());
    }

    void ratingInCommaLocale()
    {
        // The default locale is saved and put back before any check, because a failing QCOMPARE
        // returns from the test and would otherwise leave German set for the later tests.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Harness h;
        FakeDownloader site;
        site.bodies.insert(RatingCommentsUrl(h.session.site, 13, 1),
                           fixture(u"loader/side/ratings_p1.xml"_s));
        const Harness::Result r = h.votes(site, 13);
        QLocale::setDefault(before);
        // Under the German locale the counts stay the same, but the written votes use a decimal
        // comma, so 7.5 becomes 7,5.
        QCOMPARE(r.counters, (Counters{0, 0, 0, 0, 0, 1, 0, 2, 0, 1}));
        QVERIFY(r.runVotes.value(0).startsWith(u"\"Mara K\";7,5;"_s));
        QVERIFY(r.runVotes.value(2).startsWith(u"\"pia\";0,5;"_s));
    }

    void pagesFollowTheTotal_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<int>("rows");
        QTest::addRow("250 ratings: pages 1 to 3")
            << 250 << QStringList{u"1"_s, u"2"_s, u"3"_s} << 250;
        QTest::addRow("300 ratings: a fourth, empty page")
            << 300 << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s} << 300;
        QTest::addRow("no total: the first page only") << 7 << QStringList{u"1"_s} << 0;
    }
    void pagesFollowTheTotal()
    {
        QFETCH(int, id);
        QFETCH(QStringList, pages);
        QFETCH(int, rows);
        Harness h;
        h.session.site.base = m_site.base();
        // Uses the real TDMInternet against the local site, so paging, caching and the request log
        // all run end to end.
        TDMInternet net(DownloadContextOf(h.session), h.run);
        net.setTokenSource([] { return QString(); });
        const Harness::Result r = h.votes(net, id);
        QVERIFY(r.completed);
        QCOMPARE(requestedPages(), pages);
        QCOMPARE(r.runVotes.size(), rows);
        // Ratings 1 to 10 in turn: each vote a tenth.
        QCOMPARE(r.counters[0], rows / 10);
        QCOMPARE(r.counters[9], rows / 10);
        // The id is padded to six digits, so game 7 writes votes_000007.csv, holding the header
        // plus one line per row.
        QCOMPARE(LoadTextFile(h.csv(u"votes_%1.csv"_s.arg(id, 6, 10, QChar(u'0')))).size(),
                 rows + 1);
        // The progress text is cleared once the download ends.
        QVERIFY(h.run.status.value(StatusField::Perc).isEmpty());

        // A second time everything comes from the cache.
        m_site.clearRequests();
        // The pages saved on the first run serve the second one, so the site sees no request at
        // all.
        QCOMPARE(h.votes(net, id).runVotes.size(), rows);
        QCOMPARE(m_site.requestCount(), 0);
    }

    void progressShowsTruncatedPercent()
    {
        Harness h;
        FakeDownloader site;
        // Answers every page with a game of 300 ratings, so each page holds 100 rows.
        site.serve = [&](const QString &url, int) -> std::optional<QByteArray> {
            const int page = url.section(u"page="_s, 1).toInt();
            return RatingCommentsPage(13, page, 300);
        };
        QStringList shown;
        h.run.onProcessEvents = [&](int) { shown.append(h.run.status.value(StatusField::Perc)); };
        // Each page's progress is 100 × rows so far × 100 / total, cut to a whole number: 200 rows
        // of 300 give 6666, shown as 66%.
        h.votes(site, 13);
        // 100 × 10000 / 300 = 3333.3 -> 33 % and so on, truncated.
        QCOMPARE(shown, (QStringList{u"Download votes: 33%"_s, u"Download votes: 66%"_s,
                                     u"Download votes: 100%"_s}));
    }

    void throttledPageIsWaitedOut()
    {
        Harness h;
        h.session.site.base = m_site.base();
        // Page 2 of game 250 is answered with status 429 three times and then served normally.
        m_site.setRules(QJsonArray{
            QJsonObject{{u"match"_s, ratingsPath(250, 2)}, {u"times"_s, 3}, {u"status"_s, 429}}});
        TDMInternet net(DownloadContextOf(h.session), h.run);
        net.setTokenSource([] { return QString(); });
        // With a 1 ms backoff the three refusals are waited out at once; page 2 is asked for four
        // times before the download goes on to page 3.
        net.setBackoffScheduleMs({1});
        const Harness::Result r = h.votes(net, 250);
        QVERIFY(r.completed);
        QCOMPARE(r.runVotes.size(), 250);
        QCOMPARE(requestedPages(), (QStringList{u"1"_s, u"2"_s, u"2"_s, u"2"_s, u"2"_s, u"3"_s}));
    }

    void missingPageKeepsWhatCame()
    {
        Harness h;
        FakeDownloader site;
        // Only page 1 is served, although it claims 250 ratings, so the request for page 2 gets
        // nothing.
        site.bodies.insert(RatingCommentsUrl(h.session.site, 13, 1),
                           RatingCommentsPage(13, 1, 250));
        const Harness::Result r = h.votes(site, 13);
        // A page that never comes ends the download without failing it; the 100 rows of page 1 are
        // counted, listed and written, 101 lines with the header.
        QVERIFY(r.completed);
        QCOMPARE(site.requests.size(), 2);
        QCOMPARE(r.runVotes.size(), 100);
        QCOMPARE(std::accumulate(r.counters.begin(), r.counters.end(), 0), 100);
        QCOMPARE(LoadTextFile(h.csv(u"votes_000013.csv"_s)).size(), 101);
    }

    void folderThatCannotBeWrittenIsToldOnce()
    {
        Harness h;
        // A plain file named csv stands where the CSV folder should be, so no votes file can be
        // created.
        h.home.write(u"csv"_s, "a file where the folder should be");
        FakeDownloader site;
        for (qint64 id : {13, 14})
            site.bodies.insert(RatingCommentsUrl(h.session.site, id, 1),
                               RatingCommentsPage(id, 1, 5));
        SideFiles files(CsvFolder(h.session.settings));
        Counters counters{};
        QStringList runVotes;
        // Both games share one SideFiles and one vote list, so the list holds 5 + 5 rows while the
        // write fails at commit.
        for (qint64 id : {13, 14})
            DownloadVotes(h.session, h.run, site, files, id, false, counters, runVotes);
        QStringList failures;
        QVERIFY(!files.commit(&failures));
        // Two votes files fail to write, but the failure is reported once, naming the folder.
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].startsWith(u"Cannot write in "_s), qPrintable(failures[0]));
        QCOMPARE(runVotes.size(), 10);
    }

    void stopEndsAtTheNextPageAndWritesNothing()
    {
        Harness h;
        // An older votes file is in place; after a stop it must come through unchanged.
        h.home.write(u"csv/votes_000013.csv"_s, "old\r\n");
        FakeDownloader site;
        site.serve = [&](const QString &url, int) -> std::optional<QByteArray> {
            return RatingCommentsPage(13, url.section(u"page="_s, 1).toInt(), 300);
        };
        // Stops at the first progress update, which comes after page 1 has arrived, so page 2 is
        // never asked for and the result is not completed.
        h.run.stopAtProcessEvents = 1; // during the first page's progress
        const Harness::Result r = h.votes(site, 13);
        QVERIFY(!r.completed);
        QCOMPARE(site.requests.size(), 1);
        QCOMPARE(h.home.read(u"csv/votes_000013.csv"_s), QByteArray("old\r\n"));
    }

    void smallCachedPageIsFetchedAgain_data()
    {
        QTest::addColumn<QByteArray>("cached");
        QTest::addColumn<int>("requests");
        // A cached page of 35 bytes, below the 50-byte limit, is taken as an error answer and
        // downloaded again; a real cached page is used with no request.
        QTest::addRow("under 50 bytes") << QByteArray("<error>Rate limit exceeded.</error>") << 1;
        QTest::addRow("a real page") << RatingCommentsPage(13, 1, 3) << 0;
    }
    void smallCachedPageIsFetchedAgain()
    {
        QFETCH(QByteArray, cached);
        QFETCH(int, requests);
        Harness h;
        // Puts the cached page where the download looks for page 1 of game 13.
        h.home.write(u"xml/000013_000001.xml"_s, cached);
        FakeDownloader site;
        site.bodies.insert(RatingCommentsUrl(h.session.site, 13, 1), RatingCommentsPage(13, 1, 3));
        const Harness::Result r = h.votes(site, 13);
        QCOMPARE(site.requests.size(), requests);
        QCOMPARE(r.runVotes.size(), 3);
    }

    void extendedInfoFollowsEachRow()
    {
        Harness h;
        FakeDownloader site;
        site.bodies.insert(RatingCommentsUrl(h.session.site, 13, 1),
                           fixture(u"loader/side/ratings_p1.xml"_s));
        // The one known user gets a full document; every other user lookup gets the unknown-user
        // answer, and ratings pages fall back to the fixed bodies.
        site.serve = [&](const QString &url, int) -> std::optional<QByteArray> {
            if (url == UserUrl(h.session.site, u"Mara%20K"_s, false))
                return fixture(u"loader/side/user_mara.xml"_s);
            if (url.contains(u"/xmlapi2/user?"_s))
                return fixture(u"loader/side/user_unknown.xml"_s);
            return site.bodies.value(url);
        };
        const Harness::Result r = h.votes(site, 13, true);
        QVERIFY(r.completed);
        const QStringList lines = LoadTextFile(h.csv(u"votes_000013.csv"_s));
        // The header plus five rows: only comments with a user name get a line, each followed by
        // its user's extended columns.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0],
                 u"\"user\";\"vote\";\"comment\";\"game_id\";\"firstname\";\"lastname\";"
                 "\"avatarlink\";\"yearregistered\";\"lastlogin\";\"stateorprovince\";"
                 "\"country\";\"webaddress\";\"xboxaccount\";\"wiiaccount\";\"psnaccount\";"
                 "\"battlenetaccount\";\"steamaccount\";\"traderating\""_s);
        QVERIFY(lines[1].endsWith(u";000013;\"Mara\";\"K&K\";\"N/A\";\"2011\";\"2024-05-30\";\"\";"
                                  "\"Germany\";\"\";\"\";\"\";\"\";\"\";\"\";\"12\""_s));
        // An unknown user gets an empty value in every extended column except the avatar link,
        // which reads N/A.
        QVERIFY(lines[2].endsWith(u";000013;\"\";\"\";\"N/A\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";"
                                  "\"\";\"\";\"\";\"\""_s));
        // The run's votes list keeps the four columns.
        QCOMPARE(SplitDelimitedText(r.runVotes.value(0), u';').size(), 4);
        // One user document per voter, kept for later runs.
        QVERIFY(QFile::exists(h.user(u"Mara K_loc.xml"_s)));
        // One ratings page plus one user document for each of the five voters.
        QCOMPARE(site.requests.size(), 1 + 5);
        QCOMPARE(h.run.status.value(StatusField::Perc), QString());
    }

    void userDocument_data()
    {
        // waitedMs is the total time the run waited; empty means no extended information came
        // back.
        QTest::addColumn<QByteArray>("answer"); // empty: no answer at all
        QTest::addColumn<bool>("airplane");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<qint64>("waitedMs");
        QTest::addColumn<bool>("empty");
        QTest::addRow("a document")
            << fixture(u"loader/side/user_mara.xml"_s) << false << 1 << qint64(0) << false;
        // A placeholder is retried up to the attempt limit, with a wait of ten times the delay
        // between attempts: 10 × 2000 = 20000 ms before each retry.
        QTest::addRow("a placeholder forever")
            << fixture(u"site/placeholder.xml"_s) << false << kUserDocumentAttempts
            << qint64((kUserDocumentAttempts - 1) * 10 * 2000) << true;
        // With no answer at all, every attempt is a request but nothing is waited for, since there
        // is no placeholder to wait out.
        QTest::addRow("never arrives")
            << QByteArray() << false << kUserDocumentAttempts << qint64(0) << true;
        // In airplane mode with nothing cached, the row expects a single request, no wait and
        // empty information.
        QTest::addRow("airplane mode without it") << QByteArray() << true << 1 << qint64(0) << true;
    }
    void userDocument()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, airplane);
        QFETCH(int, downloads);
        QFETCH(qint64, waitedMs);
        QFETCH(bool, empty);
        Harness h;
        h.session.settings.wait = 2000; // the least delay the site allows
        h.session.settings.airplane_mode = airplane;
        FakeDownloader site;
        if (!answer.isEmpty())
            site.bodies.insert(UserUrl(h.session.site, u"Mara%20K"_s, false), answer);
        QStringList shown;
        const QString info = UserExtendedInfo(h.session, h.run, site, u"Mara K"_s,
                                              [&](const QString &text) { shown.append(text); });
        QCOMPARE(info.isEmpty(), empty);
        QCOMPARE(site.requests.size(), downloads);
        QCOMPARE(h.run.waitedMs, waitedMs);
        QCOMPARE(shown.value(0), u"Loading data for user Mara K..."_s);
        // The scheduling message is shown only when a placeholder caused a wait.
        if (waitedMs > 0)
            QCOMPARE(shown.value(1),
                     u"Data for Mara K are scheduled for download from BGG, please wait..."_s);
    }

    void userDocumentFromCacheAndStop()
    {
        Harness h;
        // A cached document is used as it is, with no download, offline too.
        h.session.settings.airplane_mode = true;
        // A user document already in the user folder is read as it is, so even airplane mode
        // returns its values.
        h.home.write(u"user/Mara K_loc.xml"_s, fixture(u"loader/side/user_mara.xml"_s));
        FakeDownloader site;
        QVERIFY(UserExtendedInfo(h.session, h.run, site, u"Mara K"_s, {})
                    .startsWith(u"\"Mara\";\"K&K\";"_s));
        QCOMPARE(site.requests.size(), 0);

        // Stop during the wait for a placeholder ends at once.
        h.session.settings.airplane_mode = false;
        h.session.settings.wait = 2000; // the least delay the site allows
        site.bodies.insert(UserUrl(h.session.site, u"ann"_s, false),
                           fixture(u"site/placeholder.xml"_s));
        // Clears the in-progress flag as soon as the first placeholder wait has been counted.
        h.run.onProcessEvents = [&](int) {
            if (h.run.waitedMs > 0)
                h.run.setInProgress(false);
        };
        QCOMPARE(UserExtendedInfo(h.session, h.run, site, u"ann"_s, {}), QString());
        QCOMPARE(site.requests.size(), 1);
        // Exactly one wait of 20000 ms was counted before the stop, and there was no second
        // request.
        QCOMPARE(h.run.waitedMs, 20000);
    }

    void unknownUserGivesEmptyValues()
    {
        Harness h;
        FakeDownloader site;
        // The site's error document for a name it does not know.
        site.bodies.insert(UserUrl(h.session.site, u"ghost"_s, false),
                           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<errors>\n"
                           "\t<error>\n\t\t<message>Invalid username specified</message>\n"
                           "\t</error>\n</errors>\n");
        QStringList shown;
        const QString info = UserExtendedInfo(h.session, h.run, site, u"ghost"_s,
                                              [&](const QString &text) { shown.append(text); });
        // Fourteen empty quoted values joined by semicolons, one per extended column, so rows for
        // unknown users keep the same column count.
        QCOMPARE(info, QStringList(14, u"\"\""_s).join(u';'));
        QCOMPARE(shown.last(), u"Unknown user: ghost"_s);
    }
};

QTEST_GUILESS_MAIN(TestVotes)
#include "tst_votes.moc"

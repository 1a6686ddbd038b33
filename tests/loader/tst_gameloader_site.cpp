/*
 * Runs the game loader with both download engines, built-in and curl, against a local fake site,
 * and checks what it writes, caches and reports. initTestCase starts the site once and serves a
 * one-game document for each of the 25 IDs, plus two batched documents of 20 and 5 games. init
 * empties the site's request log, so each test counts only its own requests. Tests that make
 * answers fail set rules on the site and clear them right after loading, so the next test meets a
 * healthy site. Curl rows are skipped where curl is not installed.
 */
#include "common/commatext.h"
#include "common/textfile.h"
#include "fakerun.h"
#include "fakesite.h"
#include "loader/gameloader.h"
#include "loader/sidedata.h"
#include "site/curl.h"
#include "site/internet.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The served games are IDs kFirstId to kFirstId + kGames - 1, that is 101 to 125.
constexpr int kGames = 25;
constexpr int kFirstId = 101;

// Builds one boardgame element with the ID in objectid and in the primary name "Game <id>"; tests
// look for that name in the result.
QByteArray gameElement(int id)
{
    return "<boardgame objectid=\"" + QByteArray::number(id) +
           "\">\n<yearpublished>2001</yearpublished>\n<minplayers>2</minplayers>\n"
           "<maxplayers>4</maxplayers>\n<playingtime>45</playingtime>\n<age>10</age>\n"
           "<name primary=\"true\" sortindex=\"1\">Game " +
           QByteArray::number(id) +
           "</name>\n<statistics page=\"1\"><ratings><usersrated>12</usersrated>"
           "<average>7.25</average><bayesaverage>6.1</bayesaverage></ratings></statistics>\n"
           "</boardgame>\n";
}

// Wraps count consecutive games in one boardgames root: answer(101, 1) holds game 101 only, and
// answer(101, 20) holds 101 to 120.
QByteArray answer(int firstId, int count)
{
    QByteArray games;
    for (int id = firstId; id < firstId + count; ++id)
        games += gameElement(id);
    return "<boardgames termsofuse=\"https://example.invalid/xmlapi/termsofuse\">\n" + games +
           "</boardgames>\n";
}

// Comma-joined IDs; for example idRange(121, 5) gives "121,122,123,124,125". This forms the paths
// of the batched documents.
QString idRange(int firstId, int count)
{
    QStringList ids;
    for (int id = firstId; id < firstId + count; ++id)
        ids.append(QString::number(id));
    return ids.join(u',');
}

// A load run's surroundings against the fake site: short limits, so that
// failing answers cost milliseconds.
struct SiteRun
{
    TempFolder home;
    Session session{home.path()};
    FakeRunControl run;
    TDMInternet net{DownloadContextOf(session), run};
    GameSideData side;

    // Uses the same session settings as fetchesEveryGame. The fixed token keeps requests
    // independent of a generated token. Pauses of 5 and 10 ms and a 300 ms stall timeout keep
    // retries and the never-answering game short.
    SiteRun(const FakeSite &site, bool curl, const QStringList &ids)
    {
        session.site.base = site.base();
        session.settings.hiddenfeature = true;
        session.settings.wait = 0;
        session.settings.price = false;
        session.settings.engine_alt = curl;
        session.idList = ids;
        net.setTokenSource([] { return u"0f8fad5b-d9cb-469f-a165-70867728950e"_s; });
        net.setTransientPausesMs({5, 10});
        net.setStallTimeoutMs(300);
    }
    // Each call builds a new GameLoader over the same session, network and side data, so a second
    // load sees the cache and result of the first. run(false) is the one-request-per-game mode.
    LoadOutcome load()
    {
        GameLoader loader(session, run, net, side);
        return loader.run(false);
    }
    // The result's first line is a header: tests expect 1 + games lines, and value(1) is the first
    // game.
    QStringList result() const { return LoadTextFile(home.file(u"result.txt"_s)); }
};

// The same IDs as idRange, as a list for session.idList.
QStringList idLines(int firstId, int count)
{
    QStringList ids;
    for (int id = firstId; id < firstId + count; ++id)
        ids.append(QString::number(id));
    return ids;
}

// A site rule that matches only one game's path, plus fields such as status, reset, times, stall
// or placeholder that shape its answer.
QJsonObject answerRule(int id, std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    QJsonObject o{{u"match"_s, u"/xmlapi/boardgame/%1?stats=1"_s.arg(id)}};
    for (const auto &[key, value] : fields)
        o.insert(key, value);
    return o;
}

// A single curl column, for tests that vary only the engine.
void engineRows()
{
    QTest::addColumn<bool>("curl");
    QTest::addRow("built-in") << false;
    QTest::addRow("curl") << true;
}

} // namespace

// The game loader with the real download engines against the fake site.
class TestGameLoaderSite : public QObject
{
    Q_OBJECT

    FakeSite m_site;

private slots:
    // If the site cannot start, the whole test case fails with the site's own error text.
    void initTestCase()
    {
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        for (int id = kFirstId; id < kFirstId + kGames; ++id)
            m_site.setDocument(u"/xmlapi/boardgame/%1?stats=1"_s.arg(id), answer(id, 1));
        // These two batches cover all 25 IDs (101 to 120, then 121 to 125), so a single-call run
        // needs 2 requests.
        m_site.setDocument(u"/xmlapi/boardgame/"_s + idRange(kFirstId, 20) + u"?stats=1"_s,
                           answer(kFirstId, 20));
        m_site.setDocument(u"/xmlapi/boardgame/"_s + idRange(kFirstId + 20, 5) + u"?stats=1"_s,
                           answer(kFirstId + 20, 5));
    }
    // Request counts are per test, because the site outlives every test.
    void init() { m_site.clearRequests(); }

    void fetchesEveryGame_data()
    {
        QTest::addColumn<bool>("curl");
        QTest::addColumn<bool>("singleCall");
        QTest::addColumn<int>("requests");
        // In single-call mode the loader makes 2 requests (the batches of 20 and 5); in per-game
        // mode it makes kGames requests, one per ID.
        QTest::addRow("built-in, single call") << false << true << 2;
        QTest::addRow("built-in, one call per game") << false << false << kGames;
        QTest::addRow("curl, single call") << true << true << 2;
        QTest::addRow("curl, one call per game") << true << false << kGames;
    }
    void fetchesEveryGame()
    {
        QFETCH(bool, curl);
        QFETCH(bool, singleCall);
        QFETCH(int, requests);
        if (curl && !TDMcurl::CurlPresent())
            QSKIP("curl is not installed");
        TempFolder home;
        Session session(home.path());
        session.site.base = m_site.base();
        // The fake site sets no limit on the calls delay.
        session.settings.hiddenfeature = true;
        session.settings.wait = 0;
        session.settings.price = false;
        session.settings.engine_alt = curl;
        for (int id = kFirstId; id < kFirstId + kGames; ++id)
            session.idList.append(QString::number(id));
        FakeRunControl run;
        TDMInternet net(DownloadContextOf(session), run);
        net.setTokenSource([] { return u"0f8fad5b-d9cb-469f-a165-70867728950e"_s; });
        GameSideData side;
        GameLoader loader(session, run, net, side);

        const LoadOutcome outcome = loader.run(singleCall);
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        QCOMPARE(outcome.gamesWritten, kGames);
        QCOMPARE(m_site.requestCount(), requests);
        const QStringList lines = LoadTextFile(home.file(u"result.txt"_s));
        QCOMPARE(lines.size(), 1 + kGames);
        // The last line's first field is 125, the last listed ID, so games are written in list
        // order.
        QCOMPARE(FirstCommaItem(lines.last()), QString::number(kFirstId + kGames - 1));

        // Each game's document is in its own cache file: a second run asks
        // for nothing.
        m_site.clearRequests();
        // Even in single-call mode each game is cached in its own file, so the second run makes 0
        // requests and leaves 25 files in xml.
        QCOMPARE(loader.run(singleCall).status, LoadOutcome::Status::Completed);
        QCOMPARE(m_site.requestCount(), 0);
        QCOMPARE(QDir(home.file(u"xml"_s)).entryList(QDir::Files).size(), kGames);
    }

    // A missing game, one whose connection resets twice and one that never
    // answers: the run goes on, writes the others and names the two it could
    // not have.
    void failingGamesArePassedOverAndNamed_data() { engineRows(); }
    void failingGamesArePassedOverAndNamed()
    {
        QFETCH(bool, curl);
        if (curl && !TDMcurl::CurlPresent())
            QSKIP("curl is not installed");
        // The 4th, 6th and 8th of the ten IDs: 104, 106 and 108.
        const int g4 = kFirstId + 3, g6 = kFirstId + 5, g8 = kFirstId + 7;
        // 104 answers 404. 106 resets twice and is then served, so it is written. 108 never
        // answers and is ended by the 300 ms stall timeout.
        m_site.setRules({answerRule(g4, {{u"status"_s, 404}}),
                         answerRule(g6, {{u"reset"_s, true}, {u"times"_s, 2}}),
                         answerRule(g8, {{u"stall"_s, true}})});
        SiteRun r(m_site, curl, idLines(kFirstId, 10));
        // An old result shows that the run replaces it: after the run the file has 9 lines, not
        // this one.
        r.home.write(u"result.txt"_s, "old\r\n");
        const LoadOutcome outcome = r.load();
        // Rules are cleared before any comparison, so a failing QCOMPARE cannot leave them in
        // place for later tests.
        m_site.setRules({});
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        // Eight games: the ten IDs minus 104 and 108. 106 recovers after its resets.
        QCOMPARE(outcome.gamesWritten, 8);
        QCOMPARE(outcome.unavailable, (QList<qint64>{g4, g8}));
        const QString named = u"2 games could not be downloaded: %1, %2"_s.arg(g4).arg(g8);
        QCOMPARE(outcome.unavailableMessage, named);
        QVERIFY(r.run.messages.contains(named));
        const QStringList lines = r.result();
        QCOMPARE(lines.size(), 1 + 8);
        QVERIFY(lines.join(u'\n').contains(u"Game %1"_s.arg(g6)));
        // Nothing but game documents in the cache.
        QCOMPARE(QDir(r.home.file(u"xml"_s)).entryList(QDir::Files).size(), 8);
    }

    // With the site out of reach the run ends after a few games and the
    // previous result stays; so it does when no game could be had at all.
    void unreachableSiteKeepsTheOldResult_data()
    {
        QTest::addColumn<bool>("curl");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("requests");
        for (const bool curl : {false, true}) {
            const char *engine = curl ? "curl" : "built-in";
            // 5 games in a row, each asked once and then again after every
            // pause; the built-in client itself resends the very first request.
            const int asked =
                kMaxTransientFailuresInRow * (1 + TDMInternet::kDefaultTransientRetries);
            QTest::addRow("%s, connection reset", engine)
                << curl << QJsonObject{{u"reset"_s, true}} << (curl ? asked : asked + 1);
            // With three IDs and 404 answers, 3 requests are expected: one per game, and a missing
            // game is not asked again.
            QTest::addRow("%s, every game missing", engine)
                << curl << QJsonObject{{u"status"_s, 404}} << 3;
        }
    }
    void unreachableSiteKeepsTheOldResult()
    {
        QFETCH(bool, curl);
        QFETCH(QJsonObject, answer);
        QFETCH(int, requests);
        if (curl && !TDMcurl::CurlPresent())
            QSKIP("curl is not installed");
        m_site.setRules({answer});
        // Ten IDs for resets, so the run ends before the list does, after
        // kMaxTransientFailuresInRow games; three IDs for the 404 case.
        const int count = answer.contains(u"reset"_s) ? 10 : 3;
        SiteRun r(m_site, curl, idLines(kFirstId, count));
        r.home.write(u"result.txt"_s, "old\r\n");
        r.home.write(u"result_alt.txt"_s, "old alt\r\n");
        const LoadOutcome outcome = r.load();
        m_site.setRules({});
        QCOMPARE(outcome.status, LoadOutcome::Status::Failed);
        // Both result files must be byte-identical to what was there before the run.
        QCOMPARE(r.home.read(u"result.txt"_s), QByteArray("old\r\n"));
        QCOMPARE(r.home.read(u"result_alt.txt"_s), QByteArray("old alt\r\n"));
        QVERIFY(!r.run.messages.isEmpty());
        // The run ends after the same games every time and asks no more
        // often than that; on a loaded machine a connection may fail before
        // the site sees its request, so fewer requests can arrive.
        QSet<QString> games;
        for (const FakeSite::Request &request : m_site.requests())
            games.insert(request.key);
        // The distinct paths asked for give the number of games the run reached.
        QCOMPARE(games.size(), answer.contains(u"reset"_s) ? kMaxTransientFailuresInRow : count);
        // Only an upper bound, because a failed connection may never reach the site.
        QVERIFY2(m_site.requestCount() <= requests,
                 qPrintable(QString::number(m_site.requestCount())));
    }

    // A "try later" answer is not kept: the next run asks again and writes
    // the game.
    void placeholderIsAskedAgainNextRun_data() { engineRows(); }
    void placeholderIsAskedAgainNextRun()
    {
        QFETCH(bool, curl);
        if (curl && !TDMcurl::CurlPresent())
            QSKIP("curl is not installed");
        // The first of two games gets the "try later" answer, and the second is served normally.
        m_site.setRules({answerRule(kFirstId, {{u"placeholder"_s, true}})});
        SiteRun r(m_site, curl, idLines(kFirstId, 2));
        LoadOutcome outcome = r.load();
        // The first load writes only 102 and names 101 as unavailable.
        QCOMPARE(outcome.gamesWritten, 1);
        QCOMPARE(outcome.unavailable, QList<qint64>{kFirstId});
        m_site.setRules({});
        m_site.clearRequests();
        outcome = r.load();
        QCOMPARE(outcome.gamesWritten, 2);
        QVERIFY(outcome.unavailable.isEmpty());
        // Only 101 is asked again; 102 comes from the cache.
        QCOMPARE(m_site.requestCount(), 1);
        QCOMPARE(FirstCommaItem(r.result().value(1)), QString::number(kFirstId));
    }

    // Answers that arrive whole as far as HTTP goes but hold no game are
    // failed downloads: never cached, the game named; the healthy run that
    // follows writes it. The site's rate-limit answer sent as a success is
    // the busy site, waited out.
    void answersWithoutTheGame_data()
    {
        QTest::addColumn<bool>("curl");
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<bool>("had");
        // Its first 120 bytes make the truncated body.
        const QByteArray whole = answer(kFirstId, 1);
        // Each row holds a name, the rule's fields and "had", which says whether game 101 is
        // written on the first run. The rate-limit body is sent twice and then the real answer,
        // after a 5 ms backoff.
        const QList<std::tuple<const char *, QJsonObject, bool>> kinds = {
            {"cut off after the root", {{u"body"_s, QString::fromUtf8(whole.left(120))}}, false},
            {"empty list",
             {{u"body"_s, u"<boardgames termsofuse=\"https://example.invalid/t\"></boardgames>"_s}},
             false},
            {"not found",
             {{u"body"_s, u"<boardgames><boardgame><error message=\"Item not found\"/>"
                          "</boardgame></boardgames>"_s}},
             false},
            {"another game", {{u"body"_s, QString::fromUtf8(answer(999, 1))}}, false},
            {"another root", {{u"body"_s, u"<items total=\"0\"></items>"_s}}, false},
            {"rate limit sent as a success",
             {{u"body"_s, u"<error>\n<message>Rate limit exceeded.</message>\n</error>\n"_s},
              {u"times"_s, 2}},
             true},
        };
        for (const bool curl : {false, true}) {
            for (const auto &[name, body, had] : kinds) {
                QJsonObject rule = body;
                // The match limits the rule to game 101; game 102 is served normally.
                rule.insert(u"match"_s, u"/xmlapi/boardgame/%1?stats=1"_s.arg(kFirstId));
                QTest::addRow("%s, %s", curl ? "curl" : "built-in", name) << curl << rule << had;
            }
        }
    }
    void answersWithoutTheGame()
    {
        QFETCH(bool, curl);
        QFETCH(QJsonObject, rule);
        QFETCH(bool, had);
        if (curl && !TDMcurl::CurlPresent())
            QSKIP("curl is not installed");
        m_site.setRules({rule});
        SiteRun r(m_site, curl, idLines(kFirstId, 2));
        // A 5 ms backoff keeps the rate-limit wait short.
        r.net.setBackoffScheduleMs({5});
        LoadOutcome outcome = r.load();
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        QCOMPARE(outcome.gamesWritten, had ? 2 : 1);
        QCOMPARE(outcome.unavailable, had ? QList<qint64>() : QList<qint64>{kFirstId});
        // The cache file name is the ID padded to six digits. Hidden files are counted too, so
        // nothing stays behind under another name.
        QCOMPARE(QFileInfo::exists(r.home.file(u"xml/000101.xml"_s)), had);
        QCOMPARE(QDir(r.home.file(u"xml"_s)).entryList(QDir::Files | QDir::Hidden).size(),
                 had ? 2 : 1);
        // The site healthy again: nothing bad was kept in its place.
        m_site.setRules({});
        m_site.clearRequests();
        outcome = r.load();
        QCOMPARE(outcome.gamesWritten, 2);
        QVERIFY(outcome.unavailable.isEmpty());
        // With "had", both games are cached and no request is made; without it, only 101 is asked
        // again.
        QCOMPARE(m_site.requestCount(), had ? 0 : 1);
        QCOMPARE(FirstCommaItem(r.result().value(1)), QString::number(kFirstId));
    }

    // When no game's answer holds a game, nothing is written.
    void noGameInAnyAnswerKeepsTheOldResult()
    {
        // The "*" match gives every path an empty boardgames root.
        m_site.setRules(
            {QJsonObject{{u"match"_s, u"*"_s}, {u"body"_s, u"<boardgames></boardgames>"_s}}});
        SiteRun r(m_site, false, idLines(kFirstId, 3));
        r.home.write(u"result.txt"_s, "old\r\n");
        const LoadOutcome outcome = r.load();
        m_site.setRules({});
        QCOMPARE(outcome.status, LoadOutcome::Status::Failed);
        // All three IDs are named, and the run fails rather than writing an empty result.
        QCOMPARE(outcome.unavailable.size(), 3);
        QCOMPARE(r.home.read(u"result.txt"_s), QByteArray("old\r\n"));
    }

    // Renewing cached documents on a failing site keeps each cached copy
    // and uses it, and says which could not be renewed.
    void failedRenewalKeepsTheCachedCopy_data()
    {
        QTest::addColumn<bool>("curl");
        QTest::addColumn<QJsonObject>("rule");
        for (const bool curl : {false, true}) {
            const char *engine = curl ? "curl" : "built-in";
            QTest::addRow("%s, missing", engine) << curl << QJsonObject{{u"status"_s, 404}};
            QTest::addRow("%s, server fault", engine) << curl << QJsonObject{{u"status"_s, 500}};
            QTest::addRow("%s, no game in the answer", engine)
                << curl << QJsonObject{{u"body"_s, u"<boardgames></boardgames>"_s}};
        }
    }
    void failedRenewalKeepsTheCachedCopy()
    {
        QFETCH(bool, curl);
        QFETCH(QJsonObject, rule);
        if (curl && !TDMcurl::CurlPresent())
            QSKIP("curl is not installed");
        // The failing rule hits only 101; 102 is downloaded normally.
        rule.insert(u"match"_s, u"/xmlapi/boardgame/%1?stats=1"_s.arg(kFirstId));
        m_site.setRules({rule});
        SiteRun r(m_site, curl, idLines(kFirstId, 2));
        // The cached copy carries "Cached 101" in place of "Game 101", so the result shows which
        // copy was used.
        const QByteArray cached = answer(kFirstId, 1).replace("Game 101", "Cached 101");
        r.home.write(u"xml/000101.xml"_s, cached);
        // These settings make the run try to renew 101 from the site even though it is cached.
        r.session.settings.overxml = true;
        r.session.settings.reload = 0;
        const LoadOutcome outcome = r.load();
        m_site.setRules({});
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        QCOMPARE(outcome.gamesWritten, 2);
        QVERIFY(outcome.unavailable.isEmpty());
        // The run counts as incomplete even though no game is unavailable; the failed renewal is
        // reported there instead.
        QVERIFY(outcome.isIncomplete());
        QVERIFY2(outcome.incomplete.join(u' ').contains(u"could not be renewed"_s) &&
                     outcome.incomplete.join(u' ').contains(u"101"_s),
                 qPrintable(outcome.incomplete.join(u' ')));
        QCOMPARE(r.home.read(u"xml/000101.xml"_s), cached);
        QVERIFY(r.result().join(u'\n').contains(u"Cached 101"_s));
        // Two files: the kept 101 and the newly cached 102.
        QCOMPARE(QDir(r.home.file(u"xml"_s)).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // Without a result file the run has nothing to write: it does not start.
    void emptyResultSettingRefuses()
    {
        SiteRun r(m_site, false, idLines(kFirstId, 2));
        // An empty result setting must stop the run before any request reaches the site.
        r.session.settings.result.clear();
        const LoadOutcome outcome = r.load();
        QCOMPARE(outcome.status, LoadOutcome::Status::Refused);
        QCOMPARE(m_site.requestCount(), 0);
        QVERIFY(!outcome.message.isEmpty());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestGameLoaderSite)
#include "tst_gameloader_site.moc"

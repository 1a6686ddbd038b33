/*
 * Drives the download engine against a local fake site, once with the built-in client and once
 * with curl, and checks what reaches the site, what lands on disk and what the caller gets back.
 * Each test sets the fake site's answer rules, then builds an Env that ties a temporary program
 * folder, a session pointed at the site, a fake run control and the engine together. The site logs
 * every request with its headers, and the fake run control logs waits, status lines, messages and
 * questions, so tests compare those logs with exact counts and texts. Curl rows are skipped when
 * curl is not installed.
 */
#include "fakerun.h"
#include "fakesite.h"
#include "site/cache.h"
#include "site/internet.h"
#include "site/token.h"
#include "site/unavailable.h"
#include "site/xmldocument.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A token IsUsableToken accepts; tests check that it appears only in the Authorization header or
// on curl's standard input, never elsewhere.
const QString kToken = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s;
// The path init serves the game document at; most tests download it.
const QString kGamePath = u"/xmlapi/boardgame/13?stats=1"_s;

// The name is a parameter so a stale cached copy can be told from a fresh one by name alone, as
// staleCachedGameIsFetchedAgain does with "Old name".
QByteArray gameDocument(const QByteArray &name = "Catan")
{
    return "<boardgames termsofuse=\"https://example.invalid/xmlapi/termsofuse\">\n"
           "\t<boardgame objectid=\"13\">\n\t\t<yearpublished>1995</yearpublished>\n"
           "\t\t<name primary=\"true\" sortindex=\"1\">" +
           name + "</name>\n\t</boardgame>\n</boardgames>\n";
}

// One download set-up: its own program folder, the fake site as the site,
// no calls delay and short retry pauses unless a test asks otherwise.
struct Env
{
    // Members are built in declaration order, which this order relies on: session needs home's
    // path, net needs session and run, and target needs home.
    TempFolder home;
    Session session{home.path()};
    FakeRunControl run;
    TDMInternet net{DownloadContextOf(session), run};
    // Every download goes to xml/000013.xml unless a test passes its own target.
    QString target = home.file(u"xml/000013.xml"_s);

    Env(const FakeSite &site, bool curl)
    {
        QDir().mkpath(home.file(u"xml"_s));
        session.site.base = site.base();
        // The fake site sets no limit on the calls delay.
        session.settings.hiddenfeature = true;
        // A zero delay keeps tests fast; tests that time the calls delay set wait again after
        // construction.
        session.settings.wait = 0;
        session.settings.engine_alt = curl;
        // A fixed source makes the engine's token come from the test; tests that change the token
        // swap in their own source.
        net.setTokenSource([] { return kToken; });
        // Short pauses keep retry tests quick, and throttlingIsWaitedOut counts on them: two waits
        // without Retry-After add up to 10 + 20 = 30 ms.
        net.setBackoffScheduleMs({10, 20});
        net.setTransientPausesMs({5, 10});
        net.setStallTimeoutMs(3000);
        // Marks a long operation as running; tests that stop a download turn this off while it is
        // under way.
        run.setInProgress(true);
    }
    // deleteFirst and noCache are passed straight to GetInetFile; noCache true forces a request
    // past the cache.
    bool get(const QString &url, bool deleteFirst = true, bool noCache = false)
    {
        return net.GetInetFile(url, target, deleteFirst, noCache);
    }
    // The message of the DownloadError the call throws; empty when none.
    QString error(const QString &url, bool deleteFirst = true)
    {
        try {
            get(url, deleteFirst);
        } catch (const DownloadError &e) {
            return e.message();
        }
        return {};
    }
    // The file names left in the xml folder, used to prove that a failure leaves no partial or
    // temporary file behind.
    QStringList leftovers() const { return QDir(home.file(u"xml"_s)).entryList(QDir::Files); }
};

// Builds one fake-site rule from key and value pairs; a repeated key keeps its last value, since
// QJsonObject::insert replaces.
QJsonObject rule(std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    QJsonObject o;
    for (const auto &[key, value] : fields)
        o.insert(key, value);
    return o;
}

void addEngineColumn()
{
    QTest::addColumn<bool>("curl");
}

// Gives a test the two engine rows, built-in and curl, as its only data.
void engineRows()
{
    addEngineColumn();
    QTest::addRow("built-in") << false;
    QTest::addRow("curl") << true;
}

} // namespace

class TestInternet : public QObject
{
    Q_OBJECT

    FakeSite m_site;

    // True only for a curl row when curl is missing, so built-in rows always run.
    bool skipWithoutCurl(bool curl) { return curl && !TDMcurl::CurlPresent(); }

private slots:
    // The fake site starts once for all tests; if it cannot, the run stops with the site's own
    // error text.
    void initTestCase() { QVERIFY2(m_site.start(), qPrintable(m_site.error())); }

    // Runs before each test: clears the previous test's rules and request log and serves the game
    // document again, so every count starts at zero.
    void init()
    {
        m_site.setRules({});
        m_site.clearRequests();
        m_site.setDocument(kGamePath, gameDocument());
    }

    void fetchesWithHeadersAndCaches_data() { engineRows(); }
    void fetchesWithHeadersAndCaches()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        Env env(m_site, curl);
        QVERIFY(env.get(m_site.base() + kGamePath));
        QCOMPARE(env.home.read(u"xml/000013.xml"_s), gameDocument());
        QVERIFY(env.session.lastDownload.isValid());
        // The cache answers now: no second request.
        QVERIFY(FetchCached(env.net, m_site.base() + kGamePath, env.target, env.session.settings));
        // The cache buster still reaches the same document, a relative
        // target lands in the program folder, and a download outside any
        // long operation is not taken as stopped.
        env.run.setInProgress(false);
        QVERIFY(env.net.GetInetFile(m_site.base() + kGamePath, u"fresh.xml"_s, true, true));
        QCOMPARE(env.home.read(u"fresh.xml"_s), gameDocument());

        // Two requests: the first download and the forced one; the cached read made none.
        const QList<FakeSite::Request> requests = m_site.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].authorization, u"Bearer "_s + kToken);
        QCOMPARE(requests[1].authorization, u"Bearer "_s + kToken);
        QVERIFY(requests[1].path.startsWith(kGamePath + u"&random="_s));
        // Cookies the site sets come back on the next request.
        QCOMPARE(requests[1].cookie, u"visitor=tabulon-test"_s);
        // The Accept header is checked only for the built-in engine; for curl the token must stay
        // off its command line, which other processes can read.
        if (!curl)
            QCOMPARE(requests[0].accept, QString::fromLatin1(kAcceptHeader));
        else
            QVERIFY(!env.net.curl().lastArguments().join(u' ').contains(kToken));
        // fresh.xml sits in the program folder itself, so the xml folder holds only the first
        // download.
        QCOMPARE(env.leftovers(), QStringList{u"000013.xml"_s});
    }

    void airplaneModeNeverTouchesTheNetwork_data() { engineRows(); }
    // Skips no curl rows, since with airplane mode neither engine reaches the site.
    void airplaneModeNeverTouchesTheNetwork()
    {
        QFETCH(bool, curl);
        Env env(m_site, curl);
        env.session.settings.airplane_mode = true;
        env.home.write(u"xml/000013.xml"_s, "cached");
        // An existing file is kept and reported present even when noCache asks for a fresh copy;
        // for a missing file the call returns false instead.
        QVERIFY(env.get(m_site.base() + kGamePath, true, true));
        QCOMPARE(env.home.read(u"xml/000013.xml"_s), QByteArray("cached"));
        QVERIFY(!env.net.GetInetFile(m_site.base() + kGamePath, env.home.file(u"xml/1.xml"_s), true,
                                     false));
        QCOMPARE(m_site.requestCount(), 0);
    }

    void callsDelaySpacesDownloadStarts_data() { engineRows(); }
    void callsDelaySpacesDownloadStarts()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        Env env(m_site, curl);
        // A 300 ms delay between two downloads makes the pair last at least that long.
        env.session.settings.wait = 300;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(env.get(m_site.base() + kGamePath));
        QVERIFY(env.get(m_site.base() + kGamePath));
        QVERIFY(timer.elapsed() >= 300);
        QCOMPARE(m_site.requestCount(), 2);
    }

    // Without the hidden features a stored delay below the site's limit
    // does not space the downloads closer than the limit.
    void callsDelayKeepsTheSiteLimit()
    {
        Env env(m_site, false);
        env.session.settings.hiddenfeature = false;
        env.session.settings.wait = 0;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(env.get(m_site.base() + kGamePath));
        QVERIFY(env.get(m_site.base() + kGamePath));
        QVERIFY(timer.elapsed() >= kMinCallsDelayMs);
        QCOMPARE(m_site.requestCount(), 2);
    }

    // Three redirect targets per engine: a bare path, the site's own host and the other host; only
    // the last drops the token on the followed request.
    void tokenGoesOnlyToTheSiteHost_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("secondHasToken");
        for (const bool curl : {false, true}) {
            const char *engine = curl ? "curl" : "built-in";
            QTest::addRow("%s, relative redirect", engine) << curl << kGamePath << true;
            QTest::addRow("%s, same host", engine) << curl << u"{same}"_s + kGamePath << true;
            QTest::addRow("%s, other host", engine) << curl << u"{other}"_s + kGamePath << false;
        }
    }
    void tokenGoesOnlyToTheSiteHost()
    {
        QFETCH(bool, curl);
        QFETCH(QString, location);
        QFETCH(bool, secondHasToken);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        // Every request for /moved is answered with a redirect to the row's location, which leads
        // to the served game document.
        m_site.setRules({rule({{u"match"_s, u"/moved"_s}, {u"redirect"_s, location}})});
        Env env(m_site, curl);
        QVERIFY(env.get(m_site.base() + u"/moved"_s));
        QCOMPARE(env.home.read(u"xml/000013.xml"_s), gameDocument());
        const QList<FakeSite::Request> requests = m_site.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].authorization, u"Bearer "_s + kToken);
        QCOMPARE(requests[1].key, kGamePath);
        // The first request always carries the token; the followed one only when it stays on the
        // site's host.
        QCOMPARE(requests[1].hasAuthorization, secondHasToken);
    }

    void tokenNeverGoesToAnotherHost_data() { engineRows(); }
    void tokenNeverGoesToAnotherHost()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        Env env(m_site, curl);
        // The image host, and a token that would break the header line.
        QVERIFY(env.get(m_site.otherBase() + kGamePath));
        env.net.setTokenSource([] { return u"abc\r\nX-Injected: 1"_s; });
        QVERIFY(env.get(m_site.base() + kGamePath));
        const QList<FakeSite::Request> requests = m_site.requests();
        // Both downloads reach the site, yet neither carries the header: the first for its host,
        // the second because its token holds a line break.
        QCOMPARE(requests.size(), 2);
        QVERIFY(!requests[0].hasAuthorization);
        QVERIFY(!requests[1].hasAuthorization);
    }

    void unauthorizedEndsWithTheTokenMessage_data() { engineRows(); }
    void unauthorizedEndsWithTheTokenMessage()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        // Every request gets 401, so the single request counted below shows that a refused token
        // is not retried.
        m_site.setRules({rule({{u"status"_s, 401}, {u"body"_s, u"Unauthorized.\n"_s}})});
        Env env(m_site, curl);
        QString current = kToken;
        // The lambda reads current by reference at each request, so assigning it later changes
        // what the engine sends.
        env.net.setTokenSource([&current] { return current; });
        const QString message = env.error(m_site.base() + kGamePath);
        QVERIFY2(message.contains(u"TABULON_API_TOKEN"_s), qPrintable(message));
        QVERIFY(message.contains(u"keychain"_s));
        QVERIFY(message.contains(u"\"api_token\""_s));
        // The message points to where a token can be set and never echoes the token itself.
        QVERIFY(!message.contains(kToken));
        QVERIFY(env.leftovers().isEmpty());
        QCOMPARE(m_site.requestCount(), 1);

        // The engine lives on: a token set afterwards is read for the next
        // request, not the refused one kept.
        current = u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s;
        m_site.setRules({});
        QVERIFY(env.get(m_site.base() + kGamePath));
        QCOMPARE(m_site.requests().last().authorization, u"Bearer "_s + current);
    }

    void throttlingIsWaitedOut_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("retryAfter");
        QTest::addColumn<qint64>("waited");
        for (const bool curl : {false, true}) {
            const char *engine = curl ? "curl" : "built-in";
            // With Retry-After 3 each of the two waits lasts 3000 ms, 6000 in all; without it the
            // backoff schedule gives 10 + 20 = 30 ms, for 429 and 503 alike.
            QTest::addRow("%s, 429 with Retry-After", engine) << curl << 429 << u"3"_s << 6000LL;
            QTest::addRow("%s, 429 without", engine) << curl << 429 << QString() << 30LL;
            QTest::addRow("%s, 503 without", engine) << curl << 503 << QString() << 30LL;
        }
    }
    void throttlingIsWaitedOut()
    {
        QFETCH(bool, curl);
        QFETCH(int, status);
        QFETCH(QString, retryAfter);
        QFETCH(qint64, waited);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        // Two refusals, then the rule is spent and the third request gets the served game
        // document.
        QJsonObject refusal =
            rule({{u"match"_s, kGamePath},
                  {u"status"_s, status},
                  {u"times"_s, 2},
                  {u"body"_s, u"<error>\n<message>Rate limit exceeded.</message>\n"
                              "</error>\n"_s}});
        if (!retryAfter.isEmpty())
            refusal.insert(u"retry_after"_s, retryAfter);
        m_site.setRules({refusal});
        Env env(m_site, curl);
        QVERIFY(env.get(m_site.base() + kGamePath));
        QCOMPARE(env.home.read(u"xml/000013.xml"_s), gameDocument());
        QCOMPARE(m_site.requestCount(), 3);
        // The fake front end counts the pauses instead of sleeping them.
        QCOMPARE(env.run.waitedMs, waited);
        // Each wait is told while it lasts, counting down, with its try, and
        // then ended.
        const int seconds = retryAfter.isEmpty() ? 1 : retryAfter.toInt();
        // Without Retry-After each backoff wait is under a second and is told once as 1 s; with 3
        // s each try counts 3, 2, 1, and an empty status closes each wait.
        QStringList told;
        for (int attempt = 1; attempt <= 2; ++attempt) {
            for (int left = seconds; left > 0; --left)
                told.append(
                    u"The site is busy: waiting %1 s (try %2 of 5)"_s.arg(left).arg(attempt));
            told.append(QString());
        }
        QCOMPARE(env.run.waitStatuses, told);
    }

    void throttlingThatLastsEndsTheCommand_data() { engineRows(); }
    void throttlingThatLastsEndsTheCommand()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        // Every request is refused, so the engine gives up after its default retries and throws.
        m_site.setRules({rule({{u"status"_s, 429}})});
        Env env(m_site, curl);
        env.home.write(u"xml/000013.xml"_s, "old");
        // deleteFirst false keeps the old file in place during the download, so the test can show
        // it survives.
        const QString message = env.error(m_site.base() + kGamePath, false);
        QVERIFY2(message.contains(u"429"_s), qPrintable(message));
        QCOMPARE(m_site.requestCount(), 1 + TDMInternet::kDefaultMaxRetries);
        // The refusals' bodies never replace what was there.
        QCOMPARE(env.home.read(u"xml/000013.xml"_s), QByteArray("old"));
        QCOMPARE(env.leftovers(), QStringList{u"000013.xml"_s});
    }

    void stopLeavesNoPartialFile_data() { engineRows(); }
    void stopLeavesNoPartialFile()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        // A slow answer sent in twenty chunks, so the stop below comes while the download is still
        // under way.
        m_site.setRules({rule({{u"slow_ms"_s, 200}, {u"chunks"_s, 20}})});
        Env env(m_site, curl);
        QElapsedTimer timer;
        timer.start();
        // The fake run control calls this hook as events are processed; once 500 ms have passed it
        // ends the run, and the download must then return false rather than throw.
        env.run.onProcessEvents = [&](int) {
            if (timer.elapsed() > 500)
                env.run.setInProgress(false);
        };
        QVERIFY(!env.get(m_site.base() + kGamePath));
        QVERIFY(env.leftovers().isEmpty());
        QCOMPARE(m_site.requestCount(), 1);
    }

    void silenceTimesOut()
    {
        // Gaps of 1500 ms between chunks against a 300 ms stall limit: the first silence ends the
        // download with a No data error; only the built-in engine is checked.
        m_site.setRules({rule({{u"slow_ms"_s, 1500}, {u"chunks"_s, 2}})});
        Env env(m_site, false);
        env.net.setStallTimeoutMs(300);
        const QString message = env.error(m_site.base() + kGamePath);
        QVERIFY2(message.contains(u"No data"_s), qPrintable(message));
        QVERIFY(env.leftovers().isEmpty());
    }

    void gzipCodedBodyIsStoredPlain_data() { engineRows(); }
    void gzipCodedBodyIsStoredPlain()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        // The site sends the body gzip-coded; the stored file must be the plain XML.
        m_site.setRules({rule({{u"gzip"_s, true}})});
        Env env(m_site, curl);
        QVERIFY(env.get(m_site.base() + kGamePath));
        QCOMPARE(env.home.read(u"xml/000013.xml"_s), gameDocument());
    }

    // Every kind of answer, taken the same way by both engines: what the
    // caller gets, whether a file is left in the cache, and how often the
    // site was asked.
    void answersByOneTable_data()
    {
        addEngineColumn();
        QTest::addColumn<QJsonArray>("rules");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("requests");
        const QString game = QString::fromUtf8(gameDocument());
        // once makes a rule answer only the first request, so the next one gets the served
        // document.
        const auto once = [](QJsonObject r) {
            r.insert(u"times"_s, 1);
            return r;
        };
        // An HTML page with no status set is sent as 200 but is not the asked document, so it is
        // not kept.
        const QJsonObject page =
            rule({{u"body"_s, u"<!DOCTYPE html>\n<html><body>Maintenance</body></html>\n"_s}});
        for (const bool curl : {false, true}) {
            const auto row = [&](const char *name, const QJsonArray &rules, const char *outcome,
                                 int requests) {
                QTest::addRow("%s, %s", curl ? "curl" : "built-in", name)
                    << curl << rules << QString::fromLatin1(outcome) << requests;
            };
            // Counts follow from the two retries set in answersByOneTable: a lasting refusal or
            // fault takes 1 + 2 = 3 requests, one passing failure 2, and 401, 404 and the file:
            // redirect just 1.
            row("200", {}, "document", 1);
            row("202", {rule({{u"placeholder"_s, true}})}, "not kept", 1);
            row("401", {rule({{u"status"_s, 401}, {u"body"_s, u"Unauthorized.\n"_s}})}, "ends", 1);
            row("404", {rule({{u"status"_s, 404}, {u"body"_s, u"<html>Not found</html>"_s}})},
                "missing", 1);
            row("429 lasting", {rule({{u"status"_s, 429}})}, "ends", 3);
            row("429 once", {once(rule({{u"status"_s, 429}}))}, "document", 2);
            row("500", {rule({{u"status"_s, 500}, {u"body"_s, u"<html>Error</html>"_s}})},
                "transient", 3);
            row("502 once", {once(rule({{u"status"_s, 502}}))}, "document", 2);
            row("503 lasting", {rule({{u"status"_s, 503}})}, "ends", 3);
            row("HTML with 200", {page}, "not kept", 1);
            row("stall", {rule({{u"stall"_s, true}})}, "transient", 3);
            row("drip", {rule({{u"drip_ms"_s, 8}})}, "document", 1);
            row("truncated", {rule({{u"truncate"_s, true}})}, "transient", 3);
            // Qt's client itself sends the first request once more when the
            // connection closes before any answer.
            row("closed", {rule({{u"close"_s, true}})}, "transient", curl ? 3 : 4);
            row("reset twice", {rule({{u"reset"_s, true}, {u"times"_s, 2}})}, "document", 3);
            // A redirect to itself is followed kMaxRedirects times after the first request, then
            // given up as missing.
            row("redirect loop", {rule({{u"redirect"_s, QString(u"{same}"_s + kGamePath)}})},
                "missing", 1 + TDMInternet::kMaxRedirects);
            row("redirect to file:", {rule({{u"redirect"_s, u"file:///etc/passwd"_s}})}, "missing",
                1);
            // A redirect to the other host is followed, and the second rule serves the game there.
            row("redirect to another host",
                {rule({{u"match"_s, kGamePath}, {u"redirect"_s, u"{other}/moved"_s}}),
                 rule({{u"match"_s, u"/moved"_s}, {u"body"_s, game}})},
                "document", 2);
            // A body that unpacks to 4 MB against the 256 KiB body limit set in the test ends as
            // missing after one request.
            row("gzip bomb", {rule({{u"bomb_mb"_s, 4}})}, "missing", 1);
        }
    }
    void answersByOneTable()
    {
        QFETCH(bool, curl);
        QFETCH(QJsonArray, rules);
        QFETCH(QString, outcome);
        QFETCH(int, requests);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        m_site.setRules(rules);
        Env env(m_site, curl);
        // Two retries of each kind keep the table's counts small; the 256 KiB limit is what stops
        // the gzip bomb row.
        env.net.setMaxRetries(2);
        env.net.setTransientRetries(2);
        env.net.setStallTimeoutMs(400);
        env.net.setMaxBodyBytes(256 * 1024);
        // Accepts a file only when its root element is boardgames, which is how placeholders and
        // HTML pages come out as not kept.
        const auto isGame = [](const QString &f) { return IsXmlDocumentOf(f, "boardgames"); };
        QString got;
        // Each way out of FetchCached maps to one outcome word: true or false, a
        // DocumentUnavailable split by transient(), and any other DownloadError as ends.
        try {
            got = FetchCached(env.net, m_site.base() + kGamePath, env.target, env.session.settings,
                              isGame)
                      ? u"document"_s
                      : u"not kept"_s;
        } catch (const DocumentUnavailable &e) {
            got = e.transient() ? u"transient"_s : u"missing"_s;
        } catch (const DownloadError &) {
            got = u"ends"_s;
        }
        QCOMPARE(got, outcome);
        QCOMPARE(m_site.requestCount(), requests);
        // Only the asked document is left behind, and nothing half-written.
        if (outcome == u"document"_s) {
            QCOMPARE(env.home.read(u"xml/000013.xml"_s), gameDocument());
            QCOMPARE(env.leftovers(), QStringList{u"000013.xml"_s});
        } else {
            // For every other outcome the xml folder must be empty, and its contents are printed
            // if not.
            QVERIFY2(env.leftovers().isEmpty(), qPrintable(env.leftovers().join(u' ')));
        }
    }

    // A cached answer that is not the asked document (a "try later" answer,
    // an error page kept by an older version) is fetched again.
    void cachedNonDocumentIsFetchedAgain()
    {
        Env env(m_site, false);
        const auto isGame = [](const QString &f) { return IsXmlDocumentOf(f, "boardgames"); };
        // A placeholder and an HTML error page sit in the cache in turn; each one costs one
        // request, two in all.
        for (const QByteArray &bad :
             {fixture(u"lists/placeholder.xml"_s), fixture(u"site/error_page.html"_s)}) {
            env.home.write(u"xml/000013.xml"_s, bad);
            QVERIFY(FetchCached(env.net, m_site.base() + kGamePath, env.target,
                                env.session.settings, isGame));
            QCOMPARE(env.home.read(u"xml/000013.xml"_s), gameDocument());
        }
        QCOMPARE(m_site.requestCount(), 2);
        // A document is recognised behind a declaration, a comment and a
        // byte-order mark; nothing else passes.
        env.home.write(u"a.xml"_s, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- x -->\n<boardgames>");
        // The whole root name must match: boardgame is not boardgames, and neither is boardgamesX.
        QVERIFY(IsXmlDocumentOf(env.home.file(u"a.xml"_s), "boardgames"));
        QVERIFY(!IsXmlDocumentOf(env.home.file(u"a.xml"_s), "boardgame"));
        env.home.write(u"b.xml"_s, "<boardgamesX>");
        QVERIFY(!IsXmlDocumentOf(env.home.file(u"b.xml"_s), "boardgames"));
    }

    void placeholderIsWaitedOut_data() { engineRows(); }
    void placeholderIsWaitedOut()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        // Two placeholder answers come before the document, so the callback runs once for each and
        // the third request gets the game.
        m_site.setRules({rule({{u"placeholder"_s, true}, {u"times"_s, 2}})});
        Env env(m_site, curl);
        env.session.settings.wait = 5;
        int scheduled = 0;
        QVERIFY(WaitForScheduledDocument(env.run, env.net, env.session.settings,
                                         m_site.base() + kGamePath, env.target, false,
                                         [&] { ++scheduled; }));
        QCOMPARE(scheduled, 2);
        QCOMPARE(env.home.read(u"xml/000013.xml"_s), gameDocument());
        QCOMPARE(m_site.requestCount(), 3);
    }

    void staleCachedGameIsFetchedAgain_data() { engineRows(); }
    void staleCachedGameIsFetchedAgain()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        Env env(m_site, curl);
        env.home.write(u"xml/000013.xml"_s, gameDocument("Old name"));
        // With overxml on and reload at 0 the cached "Old name" copy is taken as stale, so
        // FetchCached downloads again and replaces it.
        env.session.settings.overxml = true;
        env.session.settings.reload = 0;
        QVERIFY(FetchCached(env.net, m_site.base() + kGamePath, env.target, env.session.settings));
        TDMXML xml(env.run, env.net);
        // GetBaseNode then reads the fresh file without another request, so the count stays at
        // one.
        const pugi::xml_node game =
            xml.GetBaseNode(env.target, m_site.base() + kGamePath, 13, true, true, true);
        QCOMPARE(TDMXML::text(game.child("name")), u"Catan"_s);
        QCOMPARE(m_site.requestCount(), 1);
    }

    void brokenDocumentIsFetchedTenTimes_data() { engineRows(); }
    void brokenDocumentIsFetchedTenTimes()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        // The body stops inside a name element, so it never parses.
        const QString broken = u"<boardgames>\n<boardgame objectid=\"13\">\n<name>Cut"_s;
        m_site.setRules({rule({{u"body"_s, broken}})});
        Env env(m_site, curl);
        // The cache holds the same broken text, so the cached copy cannot answer either.
        env.home.write(u"xml/000013.xml"_s, broken.toUtf8());
        TDMXML xml(env.run, env.net);
        // With a broken cache and the same broken answer every time, GetBaseNode makes ten
        // downloads, returns a null node, and neither tells nor asks the user anything.
        QVERIFY(!xml.GetBaseNode(env.target, m_site.base() + kGamePath, 13, true, true, true));
        QCOMPARE(m_site.requestCount(), 10);
        QVERIFY(env.run.messages.isEmpty());
        QVERIFY(env.run.questions.isEmpty());
    }

    // The token reaches curl on standard input only: its environment, which
    // every process of the user can read, goes without the variable.
    void curlEnvironmentHoldsNoToken()
    {
        TempFolder tools;
        // The fake curl writes its environment and standard input next to itself and exits 7 so
        // the download fails; its commands use full paths because PATH then holds only this
        // folder.
        tools.write(u"curl"_s,
                    "#!/bin/sh\n/usr/bin/env > \"$0.env\"\n/bin/cat > \"$0.stdin\"\nexit 7\n");
        QFile::setPermissions(tools.file(u"curl"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray oldPath = qgetenv("PATH");
        const QByteArray oldToken = qgetenv("TABULON_API_TOKEN");
        // The tools folder becomes the whole PATH so this script is the curl that runs, and the
        // token is put into the environment so that a child inheriting it would show it.
        qputenv("PATH", QFile::encodeName(tools.path()));
        qputenv("TABULON_API_TOKEN", kToken.toLatin1());
        {
            Env env(m_site, true);
            try {
                // The script's exit status 7 makes the download throw; that error is expected and
                // ignored.
                env.get(m_site.base() + kGamePath);
            } catch (const DownloadError &) {
            }
        }
        qputenv("PATH", oldPath);
        qputenv("TABULON_API_TOKEN", oldToken);
        const QByteArray environment = tools.read(u"curl.env"_s);
        // PATH= proves the environment was written at all; the token must be absent by value and
        // by name, yet present on standard input.
        QVERIFY(environment.contains("PATH="));
        QVERIFY(!environment.contains(kToken.toLatin1()));
        QVERIFY(!environment.contains("TABULON_API_TOKEN"));
        QVERIFY(tools.read(u"curl.stdin"_s).contains(kToken.toLatin1()));
    }

    // An address whose path holds a "." or ".." step (a user or list of that
    // name) would ask for another document than its own: it is not sent.
    void dotStepsAreNotSent_data() { engineRows(); }
    void dotStepsAreNotSent()
    {
        QFETCH(bool, curl);
        if (skipWithoutCurl(curl))
            QSKIP("curl is not installed");
        Env env(m_site, curl);
        // Encoded and plain dot steps, as the last step and in the middle; each must end in an
        // error with no file and no request.
        for (const QString &path : {u"/xmlapi/collection/%2E%2E?own=1"_s,
                                    u"/xmlapi/collection/.."_s, u"/collection/user/./x"_s}) {
            QVERIFY2(!env.error(m_site.base() + path).isEmpty(), qPrintable(path));
            QVERIFY(!QFileInfo::exists(env.target));
        }
        QCOMPARE(m_site.requestCount(), 0);
    }

    void tokenComesFromTheEnvironmentFirst()
    {
        const QByteArray old = qgetenv("TABULON_API_TOKEN");
        // Spaces and a newline around the value are trimmed before use.
        qputenv("TABULON_API_TOKEN", "  " + kToken.toLatin1() + "\n");
        const QString token = ReadApiToken();
        qputenv("TABULON_API_TOKEN", old);
        QCOMPARE(token, kToken);
        QVERIFY(IsUsableToken(kToken));
        // A token with a space, or an empty one, is refused.
        QVERIFY(!IsUsableToken(u"abc def"_s));
        QVERIFY(!IsUsableToken(QString()));
    }

    void retryAfterValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("seconds");
        QTest::addRow("seconds") << QByteArray("120") << 120;
        QTest::addRow("blank around") << QByteArray(" 7 ") << 7;
        // With now fixed at 07:28:00, a date 30 s later gives 30 and one 60 s earlier gives 0.
        QTest::addRow("date") << QByteArray("Wed, 21 Oct 2015 07:28:30 GMT") << 30;
        QTest::addRow("past date") << QByteArray("Wed, 21 Oct 2015 07:27:00 GMT") << 0;
        // Values above an hour are capped at 3600; negative, non-numeric or absent values give -1.
        QTest::addRow("capped") << QByteArray("999999") << 3600;
        QTest::addRow("negative") << QByteArray("-5") << -1;
        QTest::addRow("garbage") << QByteArray("soon") << -1;
        QTest::addRow("missing") << QByteArray() << -1;
    }
    void retryAfterValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, seconds);
        const QDateTime now(QDate(2015, 10, 21), QTime(7, 28), Qt::UTC);
        QCOMPARE(ParseRetryAfter(value, now), seconds);
    }
};

QTEST_GUILESS_MAIN(TestInternet)
#include "tst_internet.moc"

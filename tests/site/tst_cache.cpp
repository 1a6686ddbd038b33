/*
 * Unit tests for the site cache layer: how cache file names and folders are built, when a cached
 * copy counts as fresh, how FetchCached chooses between the cached copy and a download, how the
 * wait for a scheduled document paces its requests, and how downloads are checked, cleaned,
 * validated, inflated and tidied. FakeDownloader records each request and answers from a per-URL
 * map or from a serve callback that gets the 1-based call number. FakeRunControl stands in for the
 * running state and adds up the pauses asked of it in waitedMs. Each test works in its own
 * TempFolder, and data-driven tests pair a _data table with a function that fetches its columns.
 */
#include "fakedownloader.h"
#include "fakerun.h"
#include "settings/settings.h"
#include "site/cache.h"
#include "site/cachenames.h"
#include "site/xmldocument.h"
#include "tempfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace tabulon;
using namespace Qt::StringLiterals;
using namespace tabulon::test;

namespace {

// Sets a file's modification time so that freshness and run-mark checks can be driven by chosen
// times. setFileTime needs an open file, hence the read-write open. A failing QVERIFY here returns
// only from this helper, though the failure is still recorded for the running test.
void setModified(const QString &file, const QDateTime &when)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Points the system temporary folder somewhere else for one test.
class TempDirOverride
{
public:
    // Saves the current TMPDIR before overwriting it. The folder is created first, so code that
    // builds paths under the temporary folder finds it present.
    explicit TempDirOverride(const QString &folder) : m_old(qgetenv("TMPDIR"))
    {
        QDir().mkpath(folder);
        qputenv("TMPDIR", folder.toLocal8Bit());
    }
    // Puts the saved value back when the scope ends, so later tests see the previous temporary
    // folder.
    ~TempDirOverride() { qputenv("TMPDIR", m_old); }

private:
    QByteArray m_old;
};

// kGame and kNewGame are whole documents with the expected root that differ only in the game's
// name, so reading the file back shows which copy ended up on disk. kErrorPage stands for an HTML
// answer that must never be taken for a document.
const QByteArray kGame = "<boardgames>\n<boardgame objectid=\"7\"><name>A</name></boardgame>\n"
                         "</boardgames>\n";
const QByteArray kNewGame =
    "<boardgames>\n<boardgame objectid=\"7\"><name>B</name></boardgame>\n</boardgames>\n";
const QByteArray kErrorPage = "<html><body>Service unavailable</body></html>\n";

} // namespace

// Each private slot is one test; a slot named x_data supplies the rows for the slot named x.
class TestCache : public QObject
{
    Q_OBJECT
private slots:
    void cacheNames_data()
    {
        QTest::addColumn<int>("genre");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("versions");
        QTest::addColumn<QString>("tags");
        // Only the genre value 1 puts the rpg prefix on game and tag names, and the versions name
        // never has one. Ids are padded to six digits, so 7 gives 000007, while a seven-digit id
        // such as 1234567 is written whole rather than cut.
        QTest::addRow("rpg") << 1 << qint64(7) << "rpg000007.xml"
                             << "000007_V.xml"
                             << "rpg000007_tag.txt";
        // Genres 0, 2 and 4 all get the plain name, so id 12 under genre 2 or genre 4 gives the
        // same 000012.xml.
        QTest::addRow("boardgames") << 0 << qint64(7) << "000007.xml"
                                    << "000007_V.xml"
                                    << "000007_tag.txt";
        QTest::addRow("rpg items") << 2 << qint64(12) << "000012.xml"
                                   << "000012_V.xml"
                                   << "000012_tag.txt";
        QTest::addRow("accessories") << 4 << qint64(12) << "000012.xml"
                                     << "000012_V.xml"
                                     << "000012_tag.txt";
        QTest::addRow("long id") << 1 << qint64(1234567) << "rpg1234567.xml"
                                 << "1234567_V.xml"
                                 << "rpg1234567_tag.txt";
    }
    void cacheNames()
    {
        QFETCH(int, genre);
        QFETCH(qint64, id);
        QFETCH(QString, game);
        QFETCH(QString, versions);
        QFETCH(QString, tags);
        TempFolder tmp;
        const QString folder = tmp.path() + "xml";
        // The folder is passed without a trailing slash, and the expected name puts exactly one
        // slash between folder and file.
        QCOMPARE(XmlCacheFileName(folder, Genre(genre), id), folder + "/" + game);
        QCOMPARE(VersionsCacheFileName(folder, id), folder + "/" + versions);
        QCOMPARE(TagsCacheFileName(folder, Genre(genre), id), folder + "/" + tags);
    }

    void batchNames()
    {
        TempFolder tmp;
        // The number after multiple is the batch index exactly as given, with no padding. The RPG
        // genre adds the same prefix as it does for single-game names.
        QCOMPARE(BatchCacheFileName(tmp.path(), Genre::RPGs, 0), tmp.path() + "rpgmultiple0.xml");
        QCOMPARE(BatchCacheFileName(tmp.path(), Genre::Boardgames, 12),
                 tmp.path() + "multiple12.xml");
    }

    void namingCreatesExpandedFolder()
    {
        TempFolder tmp;
        // The %NAME% part is replaced from the environment when the name is built, so the variable
        // can be removed right after the call without changing the result.
        qputenv("TABULON_TEST_CACHE", tmp.path().toLocal8Bit());
        const QString name = XmlCacheFileName("%TABULON_TEST_CACHE%deep/xml", Genre::Boardgames, 5);
        qunsetenv("TABULON_TEST_CACHE");
        QCOMPARE(name, tmp.path() + "deep/xml/000005.xml");
        // Building the name also creates the expanded folder on disk.
        QVERIFY(QFileInfo(tmp.path() + "deep/xml").isDir());
        // Every kind of name makes its folder.
        VersionsCacheFileName(tmp.path() + "v", 5);
        TagsCacheFileName(tmp.path() + "t", Genre::RPGs, 5);
        BatchCacheFileName(tmp.path() + "b", Genre::Boardgames, 0);
        // Each naming function above is called only for its side effect; the returned names are
        // ignored.
        for (const char *sub : {"v", "t", "b"})
            QVERIFY2(QFileInfo(tmp.path() + sub).isDir(), sub);
    }

    void freshness_data()
    {
        QTest::addColumn<bool>("overxml");
        QTest::addColumn<int>("reload");
        QTest::addColumn<QDateTime>("modified");
        QTest::addColumn<bool>("fresh");
        // In freshness, now is 15:30 on the today day, so these three times lie 6.5, 29.5 and 53.5
        // hours before it.
        const QDateTime today(QDate(2024, 3, 15), QTime(9, 0));
        const QDateTime yesterday(QDate(2024, 3, 14), QTime(10, 0));
        const QDateTime dayBefore(QDate(2024, 3, 13), QTime(10, 0));
        // With overxml off, the reload age is ignored and even a years-old file counts as fresh.
        // With overxml on and reload 0, even a file written the same day is stale.
        QTest::addRow("reload off, old file") << false << 0 << dayBefore.addYears(-3) << true;
        QTest::addRow("0 days, written today") << true << 0 << today << false;
        // Age is counted in calendar days. With reload 1, 10:00 on the previous day (29.5 hours)
        // and that day's midnight (39.5 hours) both pass, while 10:00 two days back (53.5 hours)
        // fails. Reload 2 admits that last one.
        QTest::addRow("1 day, yesterday 10:00") << true << 1 << yesterday << true;
        QTest::addRow("1 day, day before 10:00") << true << 1 << dayBefore << false;
        QTest::addRow("1 day, today") << true << 1 << today << true;
        QTest::addRow("2 days, day before") << true << 2 << dayBefore << true;
        QTest::addRow("1 day, exactly midnight before")
            << true << 1 << QDateTime(QDate(2024, 3, 14), QTime(0, 0)) << true;
    }
    void freshness()
    {
        QFETCH(bool, overxml);
        QFETCH(int, reload);
        QFETCH(QDateTime, modified);
        QFETCH(bool, fresh);
        TempFolder tmp;
        const QString file = tmp.write("000001.xml", kGame);
        setModified(file, modified);
        Settings s;
        s.overxml = overxml;
        s.reload = reload;
        // now is passed in rather than read from the clock, so the rows give the same result
        // whatever day the test runs.
        const QDateTime now(QDate(2024, 3, 15), QTime(15, 30));
        QCOMPARE(IsCacheFileFresh(file, s, now), fresh);
    }

    void missingFileIsNotFresh()
    {
        Settings s;
        s.overxml = true;
        s.reload = 30;
        TempFolder tmp;
        // A file that does not exist is never fresh, however long the reload period.
        QVERIFY(!IsCacheFileFresh(tmp.file("none.xml"), s));
    }

    void fetchCached_data()
    {
        QTest::addColumn<QString>("state");     // missing, empty, stale, fresh, broken
        QTest::addColumn<QByteArray>("answer"); // empty: the site fails
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QByteArray>("cached"); // the file afterwards; empty: none
        QTest::addColumn<bool>("stale");
        // An empty answer leaves the URL out of the downloader's map, so the request fails. As the
        // expected cached content, empty means that no file remains.
        const QByteArray none;
        // In fetchCached, only the stale state sets overxml, and reload is 0. So a stale copy is
        // always due, while every other present copy is reused unless it is empty or broken.
        QTest::addRow("fresh: reused") << "fresh" << kGame << 0 << true << kGame << false;
        QTest::addRow("stale: one download")
            << "stale" << kNewGame << 1 << true << kNewGame << false;
        // When the refresh fails, whether from the site or because the validator rejects the
        // answer, the old copy is kept. The call still reports it available, and report.stale
        // marks that it is out of date.
        QTest::addRow("stale, site fails: the cached copy stays and is used")
            << "stale" << none << 1 << true << kGame << true;
        QTest::addRow("stale, the answer is no document: the cached copy stays")
            << "stale" << kErrorPage << 1 << true << kGame << true;
        // A zero-length cached file is not reused even with reload off. When the site fails, it is
        // asked twice and nothing stays on disk.
        QTest::addRow("empty: downloaded though reload is off")
            << "empty" << kGame << 1 << true << kGame << false;
        QTest::addRow("empty, site fails: two attempts")
            << "empty" << none << 2 << false << none << false;
        QTest::addRow("missing") << "missing" << kGame << 1 << true << kGame << false;
        QTest::addRow("missing, site fails") << "missing" << none << 1 << false << none << false;
        // A half document fails the validator, so it is not kept and the call reports nothing
        // available.
        QTest::addRow("missing, the answer is cut off: not kept")
            << "missing" << kGame.left(kGame.size() / 2) << 1 << false << none << false;
        // A cut-off cached copy fails the validator and is fetched again. If that fetch fails too,
        // the broken copy is deleted rather than kept.
        QTest::addRow("cached copy broken: replaced")
            << "broken" << kGame << 1 << true << kGame << false;
        QTest::addRow("cached copy broken, site fails: removed")
            << "broken" << none << 1 << false << none << false;
    }
    void fetchCached()
    {
        QFETCH(QString, state);
        QFETCH(QByteArray, answer);
        QFETCH(int, requests);
        QFETCH(bool, available);
        QFETCH(QByteArray, cached);
        QFETCH(bool, stale);
        TempFolder tmp;
        const QString file = tmp.file("000007.xml");
        // The states map to file content: empty is zero bytes, broken is the first half of kGame,
        // and missing writes nothing. Stale and fresh both write kGame and differ only in overxml
        // below.
        if (state == "empty")
            tmp.write("000007.xml", QByteArray());
        else if (state == "broken")
            tmp.write("000007.xml", kGame.left(kGame.size() / 2));
        else if (state != "missing")
            tmp.write("000007.xml", kGame);
        Settings s;
        s.overxml = state == "stale";
        s.reload = 0;
        FakeDownloader dl;
        const QString url = "https://boardgamegeek.com/xmlapi/boardgame/7?stats=1";
        if (!answer.isEmpty())
            dl.bodies[url] = answer;
        FetchReport report;
        // The validator lambda decides whether a downloaded or cached copy is usable: it must be a
        // whole XML document with the boardgames root.
        QCOMPARE(FetchCached(
                     dl, url, file, s,
                     [](const QString &f) { return IsWholeXmlDocumentOf(f, "boardgames"); },
                     &report),
                 available);
        QCOMPARE(dl.requests.size(), requests);
        // Every request goes to the one URL, asks the downloader to delete the target first, and
        // never sets noCache.
        for (const auto &r : dl.requests) {
            QCOMPARE(r.url, url);
            QVERIFY(r.deleteFirst);
            QVERIFY(!r.noCache);
        }
        QCOMPARE(report.stale, stale);
        QCOMPARE(QFileInfo::exists(file), !cached.isEmpty());
        if (!cached.isEmpty())
            QCOMPARE(tmp.read("000007.xml"), cached);
        // Nothing is left beside the cached copy.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 cached.isEmpty() ? 0 : 1);
    }

    // In airplane mode a due copy is used as it is, and nothing is asked.
    void fetchCachedAirplane()
    {
        TempFolder tmp;
        const QString file = tmp.write("000007.xml", kGame);
        Settings s;
        s.overxml = true;
        s.reload = 0;
        s.airplane_mode = true;
        FakeDownloader dl;
        FetchReport report;
        // With overxml on and reload 0 the copy is due. Airplane mode still returns true with an
        // empty validator, makes no request, and does not report the copy stale.
        QVERIFY(FetchCached(dl, "u", file, s, {}, &report));
        QVERIFY(dl.requests.isEmpty());
        QVERIFY(!report.stale);
    }

    // A whole document is parsed to its end; the head alone does not pass.
    void wholeDocument_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        QTest::addRow("document") << kGame << true;
        // A byte-order mark and leading dots before the root do not stop the check.
        QTest::addRow("leading dots and a byte-order mark")
            << QByteArray("\xEF\xBB\xBF..") + kGame << true;
        // Dropping the last five bytes cuts the closing root tag, which is enough to fail.
        QTest::addRow("cut off") << kGame.left(kGame.size() - 5) << false;
        // A well-formed document whose root is not boardgames fails, and so does the placeholder
        // shape with its message root.
        QTest::addRow("another root") << QByteArray("<error><message>Rate limit exceeded.</message>"
                                                    "</error>")
                                      << false;
        QTest::addRow("placeholder") << QByteArray("<?xml version=\"1.0\"?>\n<message>\n\tlater"
                                                   "\n</message>\n")
                                     << false;
        QTest::addRow("empty") << QByteArray() << false;
        QTest::addRow("html") << kErrorPage << false;
        // A bare ampersand in text, which strict XML would reject, is tolerated, so such site
        // answers still count as whole.
        QTest::addRow("raw ampersand in a text") << QByteArray("<boardgames><b>Tom & Jerry</b>"
                                                               "</boardgames>")
                                                 << true;
    }
    void wholeDocument()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        // The byte check and the file check must agree on every row.
        QCOMPARE(IsWholeXmlDocument(bytes, "boardgames"), whole);
        TempFolder tmp;
        QCOMPARE(IsWholeXmlDocumentOf(tmp.write("a.xml", bytes), "boardgames"), whole);
    }

    void wholeJson()
    {
        TempFolder tmp;
        // A JSON object or array passes, with leading blanks allowed. A cut-off text, HTML, an
        // empty file and a missing file all fail.
        QVERIFY(IsWholeJsonDocument(tmp.write("a.txt", "{\"tags\":[{\"rawtag\":\"x\"}]}")));
        QVERIFY(IsWholeJsonDocument(tmp.write("b.txt", " [1, 2]")));
        QVERIFY(!IsWholeJsonDocument(tmp.write("c.txt", "{\"tags\":[{\"rawtag\"")));
        QVERIFY(!IsWholeJsonDocument(tmp.write("d.txt", "<html>busy</html>")));
        QVERIFY(!IsWholeJsonDocument(tmp.write("e.txt", "")));
        QVERIFY(!IsWholeJsonDocument(tmp.file("missing.txt")));
    }

    void placeholder_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("placeholder");
        // fixture returns the bytes of a stored sample file. This one is the site's placeholder
        // answer, checked here with both line endings.
        const QByteArray site = fixture("site/placeholder.xml");
        QTest::addRow("site's answer") << site << false << true;
        QTest::addRow("site's answer, CRLF")
            << QByteArray(site).replace("\n", "\r\n") << false << true;
        // In XML mode, a line holding only <message>, ignoring case and surrounding blanks, marks
        // a placeholder. An empty or blank-only file counts as one too.
        QTest::addRow("two lines") << QByteArray("<x>\n<message>") << false << true;
        QTest::addRow("blanks and case") << QByteArray("<x>\n\t <MESSAGE> \n") << false << true;
        // A document written on one line is a document, not the site still
        // preparing one.
        QTest::addRow("one line") << QByteArray("<boardgames></boardgames>") << false << false;
        QTest::addRow("one line, CSV") << QByteArray("objectname,objectid\n") << true << false;
        QTest::addRow("empty") << QByteArray() << false << true;
        QTest::addRow("blank lines") << QByteArray("\n  \n") << false << true;
        // A message element with text is not the placeholder.
        QTest::addRow("message with text")
            << QByteArray("<x>\n<message>later</message>\n</x>") << false << false;
        // A bare <message> on the fourth line is not found, so only the first three lines are
        // looked at.
        QTest::addRow("only first three lines")
            << QByteArray("<a>\n<b>\n<c>\n<message>\n") << false << false;
        QTest::addRow("game document") << fixture("site/game_multi.xml") << false << false;
        // In CSV mode, an HTML page opening on the third line marks the placeholder, while a real
        // export with a header and rows does not. Each mode ignores the other mode's marker.
        QTest::addRow("CSV: html third line")
            << QByteArray("\n\n<HTML><HEAD><TITLE>Wait</TITLE>\n") << true << true;
        QTest::addRow("CSV: export")
            << QByteArray("objectname,objectid\n\"Catan\",\"13\"\n") << true << false;
        QTest::addRow("CSV mode ignores message") << site << true << false;
        QTest::addRow("XML mode ignores html") << fixture("site/error_page.html") << false << false;
        // A megabyte first line must not hide the second one.
        QTest::addRow("long first line")
            << QByteArray("<x a=\"" + QByteArray(1 << 20, 'z') + "\">\n<message>\n") << false
            << true;
    }
    void placeholder()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, csv);
        QFETCH(bool, placeholder);
        TempFolder tmp;
        QCOMPARE(IsScheduledPlaceholder(tmp.write("doc.xml", content), csv), placeholder);
    }

    void missingFileIsPlaceholder()
    {
        TempFolder tmp;
        // A missing file counts as a placeholder in both modes.
        QVERIFY(IsScheduledPlaceholder(tmp.file("none.xml"), false));
        QVERIFY(IsScheduledPlaceholder(tmp.file("none.csv"), true));
    }

    void waitForScheduled()
    {
        // Two placeholders, then the document.
        TempFolder tmp;
        FakeRunControl run;
        run.setInProgress(true);
        FakeDownloader dl;
        const QByteArray site = fixture("site/placeholder.xml");
        // call is 1-based: calls 1 and 2 get the placeholder, and call 3 gets the document.
        dl.serve = [&](const QString &, int call) -> std::optional<QByteArray> {
            return call <= 2 ? site : kGame;
        };
        Settings s;
        s.wait = 3000;
        int scheduled = 0;
        const QString file = tmp.file("coll.xml");
        // The sixth argument, true, shows up as noCache on every request. The callback runs once
        // for each placeholder seen.
        QVERIFY(WaitForScheduledDocument(run, dl, s, "u", file, true, [&] { ++scheduled; }));
        QCOMPARE(dl.requests.size(), 3);
        QCOMPARE(scheduled, 2);
        // Each pause is ten times s.wait. Two placeholders give two pauses of 10 × 3000 ms, 60000
        // ms in all, and no pause follows the document.
        QCOMPARE(run.waitedMs, 2 * 10 * 3000);
        for (const auto &r : dl.requests) {
            QVERIFY(r.deleteFirst);
            QVERIFY(r.noCache);
        }
        QCOMPARE(tmp.read("coll.xml"), kGame);
    }

    void waitForScheduledCsv()
    {
        TempFolder tmp;
        FakeRunControl run;
        run.setInProgress(true);
        FakeDownloader dl;
        const QByteArray csv = "objectname,objectid\n\"Catan\",\"13\"\n";
        dl.serve = [&](const QString &, int call) -> std::optional<QByteArray> {
            // The first call returns an HTML error page, which in CSV mode (the last argument) is
            // a placeholder. The second call returns the export.
            return call == 1 ? fixture("site/error_page.html") : csv;
        };
        int scheduled = 0;
        QVERIFY(WaitForScheduledDocument(
            run, dl, Settings(), "u", tmp.file("c.csv"), false, [&] { ++scheduled; }, true));
        QCOMPARE(scheduled, 1);
        QCOMPARE(dl.requests.size(), 2);
        // With the sixth argument false, the first request does not set noCache.
        QVERIFY(!dl.requests.first().noCache);
    }

    void waitForScheduledGivesUp()
    {
        TempFolder tmp;
        const QString file = tmp.file("coll.xml");
        const QByteArray placeholder = fixture("site/placeholder.xml");
        {
            // Airplane mode: a missing file is not waited for.
            FakeRunControl run;
            run.setInProgress(true);
            FakeDownloader dl;
            Settings s;
            s.airplane_mode = true;
            // In airplane mode one request is still made, and a missing result ends the wait at
            // once with false.
            QVERIFY(!WaitForScheduledDocument(run, dl, s, "u", file, false, {}));
            QCOMPARE(dl.requests.size(), 1);
        }
        {
            // Airplane mode: a cached placeholder never turns into the
            // document, so it is given up at once, without a pause.
            FakeRunControl run;
            run.setInProgress(true);
            run.stopAtProcessEvents = 100; // keeps a failure from hanging
            FakeDownloader dl;
            dl.serve = [&](const QString &, int) -> std::optional<QByteArray> {
                return placeholder;
            };
            Settings s;
            s.airplane_mode = true;
            int scheduled = 0;
            // In airplane mode the placeholder callback is not called and no pause is taken.
            QVERIFY(!WaitForScheduledDocument(run, dl, s, "u", file, false, [&] { ++scheduled; }));
            QCOMPARE(dl.requests.size(), 1);
            QCOMPARE(run.waitedMs, 0);
            QCOMPARE(scheduled, 0);
        }
        {
            // A site that keeps answering with the placeholder, or keeps
            // failing, is asked a bounded number of times.
            for (const bool failing : {false, true}) {
                FakeRunControl run;
                run.setInProgress(true);
                FakeDownloader dl;
                dl.serve = [&](const QString &, int) -> std::optional<QByteArray> {
                    if (failing)
                        return std::nullopt;
                    return placeholder;
                };
                QVERIFY(!WaitForScheduledDocument(run, dl, Settings(), "u", file, false, {}));
                // Whether the site keeps answering with the placeholder or keeps failing, exactly
                // kPlaceholderMaxAnswers requests are made. Giving up returns false but leaves the
                // run in progress.
                QCOMPARE(dl.requests.size(), kPlaceholderMaxAnswers);
                QCOMPARE(run.inProgress(), true);
            }
        }
        {
            // A long calls delay reaches the bound on the total time first;
            // the last pause is cut to what is left of it.
            FakeRunControl run;
            run.setInProgress(true);
            FakeDownloader dl;
            dl.serve = [&](const QString &, int) -> std::optional<QByteArray> {
                return placeholder;
            };
            Settings s;
            // Each pause here would be 10 × 100000 = 1000000 ms, so the cap kPlaceholderMaxWaitMs
            // on total waiting is reached first, and waitedMs equals the cap exactly.
            s.wait = 100000;
            QVERIFY(!WaitForScheduledDocument(run, dl, s, "u", file, false, {}));
            QCOMPARE(run.waitedMs, kPlaceholderMaxWaitMs);
            // Adding the divisor minus one before dividing rounds up, because a final cut-short
            // pause still counts. One request follows the last pause, hence pauses + 1.
            const int pauses = (kPlaceholderMaxWaitMs + 10 * 100000 - 1) / (10 * 100000);
            QCOMPARE(dl.requests.size(), pauses + 1);
        }
        {
            // A failing site is tried again until Stop.
            FakeRunControl run;
            run.setInProgress(true);
            // stopAtProcessEvents is 5 here. With a failing site, two requests happen before the
            // call returns false.
            run.stopAtProcessEvents = 5;
            FakeDownloader dl;
            QVERIFY(!WaitForScheduledDocument(run, dl, Settings(), "u", file, false, {}));
            QCOMPARE(dl.requests.size(), 2);
        }
        {
            // Stop while the placeholder is shown: no pause, no new request.
            FakeRunControl run;
            run.setInProgress(true);
            FakeDownloader dl;
            dl.serve = [&](const QString &, int) -> std::optional<QByteArray> {
                return placeholder;
            };
            // The callback clears the in-progress state on the first placeholder, so the wait ends
            // with neither a pause nor a second request.
            QVERIFY(!WaitForScheduledDocument(run, dl, Settings(), "u", file, false,
                                              [&] { run.setInProgress(false); }));
            QCOMPARE(dl.requests.size(), 1);
            QCOMPARE(run.waitedMs, 0);
        }
        {
            FakeRunControl run; // not running at all
            FakeDownloader dl;
            // When the run is not in progress, the call returns false before any request.
            QVERIFY(!WaitForScheduledDocument(run, dl, Settings(), "u", file, false, {}));
            QVERIFY(dl.requests.isEmpty());
        }
    }

    void clean_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray dirty = fixture("site/dirty.xml");
        // The dirty sample comes out with CRLF line ends. In Unicode mode a byte-order mark is
        // added and non-ASCII text is kept, while each ampersand, raw or escaped, becomes the
        // marker.
        QTest::addRow("site document, unicode")
            << dirty << true
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                          "<boardgames termsofuse=\"https://example.invalid/xmlapi/"
                          "termsofuse\">\r\n"
                          "\r\n"
                          "\t<boardgame objectid=\"7\">\r\n"
                          "\t\t<name primary=\"true\" sortindex=\"1\">Tom _T_E_M_P_T_A_G_ Jerry "
                          "\xC2\xAB"
                          "Deluxe\xC2\xBB</name>\r\n"
                          "\t\t<boardgamepublisher objectid=\"9\">Fun\xEF\xBC\x86"
                          "Games</boardgamepublisher>\r\n"
                          "\t\t<description>Cats _T_E_M_P_T_A_G_amp; mice.</description>\r\n"
                          "\t\t<statistics page=\"1\"><ratings><average>6.5</average></ratings>"
                          "</statistics>\r\n"
                          "\t\t\r\n"
                          "\t</boardgame>\r\n"
                          "</boardgames>\r\n");
        // In ASCII mode no byte-order mark is written. Two characters in the name become numeric
        // references whose ampersand is likewise the marker, and one publisher character becomes
        // the marker alone.
        QTest::addRow("site document, ASCII")
            << dirty << false
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                          "<boardgames termsofuse=\"https://example.invalid/xmlapi/"
                          "termsofuse\">\r\n"
                          "\r\n"
                          "\t<boardgame objectid=\"7\">\r\n"
                          "\t\t<name primary=\"true\" sortindex=\"1\">Tom _T_E_M_P_T_A_G_ Jerry "
                          "_T_E_M_P_T_A_G_#171;Deluxe_T_E_M_P_T_A_G_#187;</name>\r\n"
                          "\t\t<boardgamepublisher objectid=\"9\">Fun_T_E_M_P_T_A_G_Games"
                          "</boardgamepublisher>\r\n"
                          "\t\t<description>Cats _T_E_M_P_T_A_G_amp; mice.</description>\r\n"
                          "\t\t<statistics page=\"1\"><ratings><average>6.5</average></ratings>"
                          "</statistics>\r\n"
                          "\t\t\r\n"
                          "\t</boardgame>\r\n"
                          "</boardgames>\r\n");
        // Leading dots are stripped only at the start of the file. Here the first line is all dots
        // and disappears, while the dot opening the next line stays. Every line ends in CRLF, and
        // a final CRLF is added.
        QTest::addRow("only the first line loses its dots")
            << QByteArray("...\n.<a>\n..</a>") << true
            << QByteArray("\xEF\xBB\xBF.<a>\r\n..</a>\r\n");
        // ASCII mode maps the letter after J to a plain u rather than writing a numeric reference.
        QTest::addRow("ASCII transliterates") << QByteArray("<d>Klaus-J\xC3\xBCrgen</d>") << false
                                              << QByteArray("<d>Klaus-Jurgen</d>\r\n");
        // Bytes that are not valid UTF-8 are read as Windows-1252, as the row name says, and
        // written back as UTF-8.
        QTest::addRow("Windows-1252 download") << QByteArray("<d>\xAB"
                                                             "caf\xE9\xBB</d>")
                                               << true
                                               << QByteArray("\xEF\xBB\xBF<d>\xC2\xAB"
                                                             "caf\xC3\xA9\xC2\xBB</d>\r\n");
        // Blank lines before the first and after the last content line are removed, but the blank
        // line inside the text is kept.
        QTest::addRow("blank lines inside a text stay")
            << QByteArray("\n\n<c>one\n\n<x/>three</c>\n\n") << true
            << QByteArray("\xEF\xBB\xBF<c>one\r\n\r\n<x/>three</c>\r\n");
        // An empty averageweight element is removed. With nothing else left, the Unicode output is
        // the byte-order mark alone.
        QTest::addRow("nothing left") << QByteArray("\n\n<averageweight></averageweight>\n") << true
                                      << QByteArray("\xEF\xBB\xBF");
    }
    void clean()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, unicode);
        QFETCH(QByteArray, expected);
        TempFolder tmp;
        const QString file = tmp.write("000007.xml", input);
        // The third argument, false, cleans regardless of age, so the time mark is ignored and may
        // be null.
        QVERIFY(CleanDownloadedFile(file, unicode, false, QDateTime()));
        QCOMPARE(tmp.read("000007.xml"), expected);
    }

    void cleanedDocumentParses()
    {
        // Both the raw and the escaped ampersand reach the reader as the
        // marker, which the field decoders turn back.
        TempFolder tmp;
        const QString file = tmp.write("000007.xml", fixture("site/dirty.xml"));
        QVERIFY(CleanDownloadedFile(file, true, false, QDateTime()));
        pugi::xml_document doc;
        // LoadXmlInto reads the cleaned file with pugixml. The checks below see the marker in the
        // text and confirm that the empty averageweight element is gone.
        QVERIFY(LoadXmlInto(doc, file).ok);
        const pugi::xml_node game = doc.document_element().child("boardgame");
        QCOMPARE(TDMXML::text(game.child("name")), u"Tom _T_E_M_P_T_A_G_ Jerry «Deluxe»");
        QCOMPARE(TDMXML::text(game.child("description")), "Cats _T_E_M_P_T_A_G_amp; mice.");
        QVERIFY(!game.child("averageweight"));
    }

    void cleanOnlyIfNewer()
    {
        TempFolder tmp;
        const QByteArray raw = "<a>x &amp; y</a>\n";
        const QString file = tmp.write("000007.xml", raw);
        const QDateTime written(QDate(2024, 3, 15), QTime(12, 0));
        setModified(file, written);
        // Reused from the cache: older than the run mark, left alone.
        QVERIFY(!CleanDownloadedFile(file, true, true, written.addSecs(60)));
        QCOMPARE(tmp.read("000007.xml"), raw);
        QVERIFY(!CleanDownloadedFile(file, true, true, written));
        QCOMPARE(tmp.read("000007.xml"), raw);
        // Fetched in this game's turn.
        QVERIFY(CleanDownloadedFile(file, true, true, written.addSecs(-60)));
        QCOMPARE(tmp.read("000007.xml"), "\xEF\xBB\xBF<a>x _T_E_M_P_T_A_G_amp; y</a>\r\n");
        // No run mark yet: every file is newer.
        tmp.write("000008.xml", raw);
        // A null mark means no run mark is set, so the file is cleaned. ASCII mode writes no
        // byte-order mark.
        QVERIFY(CleanDownloadedFile(tmp.file("000008.xml"), false, true, QDateTime()));
        QCOMPARE(tmp.read("000008.xml"), "<a>x _T_E_M_P_T_A_G_amp; y</a>\r\n");
    }

    void cleanLeavesGzipAndMissingFiles()
    {
        TempFolder tmp;
        const QByteArray gz = fixture("site/game_13.xml.gz");
        const QString file = tmp.write("000013.xml", gz);
        // Gzip content is left untouched and reported as not cleaned. A missing file also returns
        // false and is not created.
        QVERIFY(!CleanDownloadedFile(file, false, false, QDateTime()));
        QCOMPARE(tmp.read("000013.xml"), gz);
        QVERIFY(!CleanDownloadedFile(tmp.file("none.xml"), true, false, QDateTime()));
        QVERIFY(!QFileInfo::exists(tmp.file("none.xml")));
    }

    void validate_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::addRow("well-formed") << fixture("site/game_multi.xml") << QString();
        QTest::addRow("mismatch on line 2")
            << QByteArray("<a>\n  <b></a>")
            << "Error Code : 14  Msg : Start-end tags mismatch line : 2 Character  Position : 8 "
               "Pos in file : 11";
        QTest::addRow("CRLF lines") << QByteArray("<a>\r\n<b>\r\n</a>")
                                    << "Error Code : 14  Msg : Start-end tags mismatch line : 3 "
                                       "Character  Position : 3 Pos in file : 12";
        // The column counts characters, not bytes. The two-byte character puts the a at byte
        // offset 10 while it is also the tenth character, so both figures read 10.
        QTest::addRow("column counts characters")
            << QByteArray("<a>\xC3\xA9<b></a>")
            << "Error Code : 14  Msg : Start-end tags mismatch line : 1 Character  Position : 10 "
               "Pos in file : 10";
        QTest::addRow("empty") << QByteArray()
                               << "Error Code : 16  Msg : No document element found line : 1 "
                                  "Character  Position : 1 Pos in file : 0";
        // A 300-byte prefix of the sample stops inside a start tag, and the error is reported at
        // its last byte, 299.
        QTest::addRow("truncated")
            << fixture("site/game_multi.xml").left(300)
            << "Error Code : 11  Msg : Error parsing start element tag line : 8 Character  "
               "Position : 6 Pos in file : 299";
    }
    void validate()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        TempFolder tmp;
        const XmlCheck check = ValidateXmlFile(tmp.write("doc.xml", content));
        // ok is true exactly when the error text is empty.
        QCOMPARE(check.ok, error.isEmpty());
        QCOMPARE(check.error, error);
    }

    void validateMissingFile()
    {
        TempFolder tmp;
        const XmlCheck check = ValidateXmlFile(tmp.file("none.xml"));
        QVERIFY(!check.ok);
        // Only the prefix of the message is checked for a missing file.
        QVERIFY2(check.error.startsWith("Error Code : 1  Msg : File was not found line : "),
                 qPrintable(check.error));
    }

    void gzipDetection()
    {
        TempFolder tmp;
        QVERIFY(IsGzipFile(fixturePath("site/game_13.xml.gz")));
        QVERIFY(!IsGzipFile(fixturePath("site/game_13.xml")));
        // A file holding just the two-byte gzip signature is too short to count, and a missing
        // file also returns false.
        QVERIFY(!IsGzipFile(tmp.write("short", "\x1F\x8B")));
        QVERIFY(!IsGzipFile(tmp.file("none")));
    }

    void gunzipInPlace()
    {
        TempFolder tmp;
        // TMPDIR is pointed into the test folder so the aside copy, named after the file's base
        // name with .gzip added, can be looked for there.
        TempDirOverride temp(tmp.path() + "tmp");
        const QString file = tmp.write("xml/000013.xml", fixture("site/game_13.xml.gz"));
        // The inflated bytes go back to the file's own path, so callers keep using the same name.
        QVERIFY(GunzipInPlace(file));
        QCOMPARE(tmp.read("xml/000013.xml"), fixture("site/game_13.xml"));
        // The aside copy goes, so the next gzip answer can be handled too.
        QVERIFY(!QFileInfo::exists(tmp.path() + "tmp/000013.gzip"));
        tmp.write("xml/000013.xml", fixture("site/game_13.xml.gz"));
        QVERIFY(GunzipInPlace(file));
        QCOMPARE(tmp.read("xml/000013.xml"), fixture("site/game_13.xml"));
    }

    void gunzipFailures()
    {
        TempFolder tmp;
        TempDirOverride temp(tmp.path() + "tmp");
        const QByteArray gz = fixture("site/game_13.xml.gz");
        // A copy already aside: nothing happens.
        tmp.write("tmp/000013.gzip", "old");
        const QString file = tmp.write("xml/000013.xml", gz);
        // An existing aside copy blocks the call: it returns false and neither file changes.
        QVERIFY(!GunzipInPlace(file));
        QCOMPARE(tmp.read("xml/000013.xml"), gz);
        QCOMPARE(tmp.read("tmp/000013.gzip"), "old");

        // Moved aside but not inflatable: success, the file is gone, the
        // aside copy is the only one left and is kept.
        const struct
        {
            const char *name;
            QByteArray bytes;
        } broken[] = {{"000014.xml", gz.left(gz.size() / 2)},
                      {"000015.xml", QByteArray("\x1F\x8B\x08\x00garbagegarbage")}};
        for (const auto &b : broken) {
            const QString f = tmp.write(QString("xml/") + b.name, b.bytes);
            QVERIFY2(GunzipInPlace(f), b.name);
            QVERIFY2(!QFileInfo::exists(f), b.name);
            // The aside name drops only the last extension, so 000014.xml is kept as 000014.gzip.
            QCOMPARE(tmp.read("tmp/" + QFileInfo(f).completeBaseName() + ".gzip"), b.bytes);
        }
        // A missing file returns false.
        QVERIFY(!GunzipInPlace(tmp.file("xml/none.xml")));
    }

    // What a killed run left behind goes at the next start, once it is older
    // than any live download; everything else stays.
    void staleDownloadFilesAreRemoved()
    {
        TempFolder home;
        // home.file with a trailing slash gives the cache and temp folder paths as they are passed
        // to the function.
        const QString cache = home.file(u"xml/"_s);
        const QString temp = home.file(u"tmp/"_s);
        QDir().mkpath(cache);
        QDir().mkpath(temp + u"tabulon-curl-Ab12Cd"_s);
        home.write(u"tmp/tabulon-curl-Ab12Cd/cookies.txt"_s, "x");
        // The removed names are the cache names carrying a six-character suffix, the .gzip files
        // named like cache files, and the tabulon-curl folder. A plain cache file, notes.xml.old
        // and holiday.gzip must survive.
        const QStringList files = {u"xml/000013.xml.Ab12Cd"_s, u"xml/000014.xml.Zz99Yy"_s,
                                   u"xml/000015.xml"_s,        u"xml/notes.xml.old"_s,
                                   u"tmp/000013.gzip"_s,       u"tmp/rpg000007_V.gzip"_s,
                                   u"tmp/holiday.gzip"_s};
        for (const QString &f : files)
            home.write(f, "x");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Written during a live download: stays.
        RemoveStaleDownloadFiles(cache, temp, now);
        for (const QString &f : files)
            QVERIFY2(QFileInfo::exists(home.file(f)), qPrintable(f));
        // Two hours later.
        RemoveStaleDownloadFiles(cache, temp, now.addSecs(7200));
        QStringList left;
        for (const QString &f : files)
            if (QFileInfo::exists(home.file(f)))
                left.append(f);
        QCOMPARE(left,
                 (QStringList{u"xml/000015.xml"_s, u"xml/notes.xml.old"_s, u"tmp/holiday.gzip"_s}));
        // The downloader's working folder is removed together with the cookies file inside it.
        QVERIFY(!QFileInfo::exists(temp + u"tabulon-curl-Ab12Cd"_s));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The moc include supplies the
// meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestCache)
#include "tst_cache.moc"

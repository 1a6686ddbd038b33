/*
 * Tests TDMXML's loading of cached site files with a FakeRunControl and a FakeDownloader in place
 * of dialogs and the network. Most tests build a Rig, write a cached file into a temporary folder
 * and call GetBaseNode. They then check the node returned together with the questions the run
 * control recorded and the requests the downloader recorded. Repeated downloads are steered by the
 * downloader's serve function, which sees the call count, and by queued answers; empty queues
 * answer Ignore and No. The last tests call File_load, GetZeroNode and the text and attribute
 * helpers directly.
 */
#include "fakedownloader.h"
#include "fakerun.h"
#include "site/cache.h"
#include "site/xmldocument.h"
#include "tempfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// The address passed to every GetBaseNode call; the retry tests check that each download request
// repeats it unchanged.
const QString kUrl = QStringLiteral("https://boardgamegeek.com/xmlapi/boardgame/13?stats=1");

// Keeping only the first 300 bytes of a good fixture leaves an unclosed document, which the tests
// use as a file that fails to read, whether cached or served again.
QByteArray truncatedGame()
{
    return fixture("site/game_multi.xml").left(300);
}

// TDMXML::text gives an empty string for a null node (textHelpers checks this), so an empty year
// here also stands for "no node found".
QString yearOf(pugi::xml_node game)
{
    return TDMXML::text(game.child("yearpublished"));
}

// One shared document with its fakes, as the loaders use it.
struct Rig
{
    FakeRunControl run;
    FakeDownloader dl;
    // Built from run and dl, so those two must stay declared above it: members are constructed in
    // declaration order.
    TDMXML xml{run, dl};
    TempFolder tmp;
    // inProgress starts true so that repeated downloads are allowed; noRetryOnceStoppedOrFailing
    // turns it off to model Stop.
    Rig() { run.setInProgress(true); }
};

} // namespace

class TestXmlDocument : public QObject
{
    Q_OBJECT
private slots:
    // Rows map a requested objectid to the year of the boardgame element that should be picked. Id
    // 0 takes the first boardgame even without an objectid attribute and passes over stray text.
    // In the odd document "x" never matches, " 42" matches 42, and 42 plus 2^32 matches nothing,
    // so the id is compared without truncation to 32 bits.
    void objectIdWalk_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("year"); // of the node found; empty: none found
        const QByteArray games = fixture("site/game_multi.xml");
        QTest::addRow("first game") << games << qint64(13) << "1995";
        QTest::addRow("second game") << games << qint64(822) << "2000";
        QTest::addRow("id 0 takes the first") << games << qint64(0) << "1995";
        QTest::addRow("absent id") << games << qint64(14) << QString();
        const QByteArray odd =
            "<boardgames>stray text<boardgame><yearpublished>1</yearpublished></boardgame>"
            "<boardgame objectid=\"x\"><yearpublished>2</yearpublished></boardgame>"
            "<boardgame objectid=\" 42\"><yearpublished>3</yearpublished></boardgame>"
            "<boardgame objectid=\"5\"><yearpublished>4</yearpublished></boardgame>"
            "</boardgames>";
        QTest::addRow("id 0 skips text, needs no objectid") << odd << qint64(0) << "1";
        QTest::addRow("non-numbers passed over") << odd << qint64(5) << "4";
        QTest::addRow("integer text rule") << odd << qint64(42) << "3";
        QTest::addRow("beyond 32 bits") << odd << qint64(42) + (qint64(1) << 32) << QString();
    }
    void objectIdWalk()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, id);
        QFETCH(QString, year);
        // The check flag must not change the outcome for well-formed content: the same node, no
        // question and no download either way.
        for (const bool check : {true, false}) {
            Rig r;
            const QString file = r.tmp.write("000013.xml", content);
            // The fourth argument true gives the silent repeat-download mode seen in
            // alwaysRetryGivesUpSilently; the fifth is the check flag varied by the loop.
            const pugi::xml_node node = r.xml.GetBaseNode(file, kUrl, id, true, check, true);
            QCOMPARE(bool(node), !year.isEmpty());
            QCOMPARE(yearOf(node), year);
            QVERIFY(r.dl.requests.isEmpty());
            QVERIFY(r.run.questions.isEmpty());
        }
    }

    void notFoundDocument()
    {
        Rig r;
        const QString file = r.tmp.write("000013.xml", fixture("site/notfound.xml"));
        // The site's "not found" answer has no objectid: only id 0 reaches it.
        const pugi::xml_node first = r.xml.GetBaseNode(file, kUrl, 0, true, true, true);
        // The first element is returned even though it only carries an error child.
        QCOMPARE(first.name(), "boardgame");
        QCOMPARE(TDMXML::attr(first.child("error"), "message"), "Item not found");
        // Any nonzero id misses the not-found document, so the caller gets a null node.
        QVERIFY(!r.xml.GetBaseNode(file, kUrl, 13, true, true, true));
    }

    // With the fourth argument true, a file that never reads is downloaded again exactly ten times
    // and then given up without any question or message. Every request deletes the old file first
    // and does not set noCache.
    void alwaysRetryGivesUpSilently()
    {
        Rig r;
        const QString file = r.tmp.write("000013.xml", truncatedGame());
        r.dl.serve = [](const QString &, int) -> std::optional<QByteArray> {
            return truncatedGame();
        };
        QVERIFY(!r.xml.GetBaseNode(file, kUrl, 13, true, true, true));
        QCOMPARE(r.dl.requests.size(), 10);
        for (const auto &q : r.dl.requests) {
            QCOMPARE(q.url, kUrl);
            QCOMPARE(q.fileName, file);
            QVERIFY(q.deleteFirst);
            QVERIFY(!q.noCache);
        }
        QVERIFY(r.run.questions.isEmpty());
        QVERIFY(r.run.messages.isEmpty());
        // A failed GetBaseNode leaves no document loaded, so ChildNodeZero gives a null node.
        QVERIFY(!r.xml.ChildNodeZero());
    }

    void retryCleansTheNewDownload()
    {
        // The third download is good but for a raw ampersand, which the
        // clean-up after each download makes harmless.
        Rig r;
        const QString file = r.tmp.write("000013.xml", truncatedGame());
        // call is requests.size() after the request is recorded, so it starts at 1: calls 1 and 2
        // serve the truncated file, call 3 the good one, and no fourth request follows.
        r.dl.serve = [](const QString &, int call) -> std::optional<QByteArray> {
            if (call < 3)
                return truncatedGame();
            return QByteArray("<boardgames>\n<boardgame objectid=\"13\"><name>Salt & "
                              "Pepper</name></boardgame>\n</boardgames>\n");
        };
        const pugi::xml_node node = r.xml.GetBaseNode(file, kUrl, 13, true, true, false);
        QVERIFY(node);
        // The cleanup turns the raw ampersand into the marker _T_E_M_P_T_A_G_ instead of escaping
        // it, so the marker is what the name reads back as.
        QCOMPARE(TDMXML::text(node.child("name")), "Salt _T_E_M_P_T_A_G_ Pepper");
        QCOMPARE(r.dl.requests.size(), 3);
        // With the sixth argument false the rewritten file starts with no UTF-8 byte order mark.
        QVERIFY(!r.tmp.read("000013.xml").startsWith("\xEF\xBB\xBF")); // ASCII, as asked
    }

    // With the fourth argument false every failure asks Retry or Ignore. The question joins a
    // fixed prefix with the validator's error for the file as it stands at that moment. The first
    // sees the original truncated file; later ones see a download that the cleanup has already
    // rewritten. Answers true, true, false give three questions but only two downloads, because
    // Ignore ends the loop.
    void retryOrIgnore()
    {
        Rig r;
        const QByteArray bad = truncatedGame();
        const QString file = r.tmp.write("000013.xml", bad);
        // Every new download is cleaned before it is checked again.
        const QString cleaned = r.tmp.write("cleaned.xml", bad);
        // Applies to a copy the same cleanup that each download goes through, so
        // ValidateXmlFile(cleaned) yields the error a cleaned download produces.
        CleanDownloadedFile(cleaned, true, false, QDateTime());
        const QString prefix = "There was an error downloading info from BGG for game ID# 13\r\n";
        const QStringList expected = {prefix + ValidateXmlFile(file).error,
                                      prefix + ValidateXmlFile(cleaned).error,
                                      prefix + ValidateXmlFile(cleaned).error};
        // If cleaning left the error unchanged, the expected list could not tell the first
        // question from the later ones and the test would prove less.
        QVERIFY(expected[0] != expected[1]);
        r.dl.serve = [&](const QString &, int) -> std::optional<QByteArray> { return bad; };
        r.run.retryAnswers << true << true << false;
        QVERIFY(!r.xml.GetBaseNode(file, kUrl, 13, false, true, true));
        QCOMPARE(r.run.questions, expected);
        QCOMPARE(r.dl.requests.size(), 2);
    }

    void noRetryOnceStoppedOrFailing()
    {
        {
            // Stop pressed: Retry chosen, yet nothing is downloaded.
            Rig r;
            // Models Stop pressed before the call: answering Retry still must not start a
            // download.
            r.run.setInProgress(false);
            const QString file = r.tmp.write("000013.xml", truncatedGame());
            r.run.retryAnswers << true;
            QVERIFY(!r.xml.GetBaseNode(file, kUrl, 13, false, true, true));
            QCOMPARE(r.run.questions.size(), 1);
            QVERIFY(r.dl.requests.isEmpty());
            // Even the silent repeat mode downloads nothing once the run is stopped.
            QVERIFY(!r.xml.GetBaseNode(file, kUrl, 13, true, true, true));
            QVERIFY(r.dl.requests.isEmpty());
        }
        {
            // The new download fails: the loop ends at once.
            Rig r;
            const QString file = r.tmp.write("000013.xml", truncatedGame());
            // The default downloader has no bodies, so the one request deletes the file and writes
            // nothing; a missing file ends the loop after that single request.
            QVERIFY(!r.xml.GetBaseNode(file, kUrl, 13, true, true, true));
            QCOMPARE(r.dl.requests.size(), 1);
            QVERIFY(!QFileInfo::exists(file));
        }
    }

    // With the check off, an unreadable file leads to a Yes/No question about deleting it instead
    // of any download. Yes deletes the file and No keeps it.
    void deleteQuestionWithoutCheck()
    {
        for (const bool yes : {false, true}) {
            Rig r;
            const QString file = r.tmp.write("000013.xml", truncatedGame());
            r.run.yesNoAnswers << yes;
            QVERIFY(!r.xml.GetBaseNode(file, kUrl, 13, true, false, true));
            QCOMPARE(r.run.questions, QStringList{"There was an error reading the file\r\n" + file +
                                                  "\r\ndo you want to delete it?"});
            QCOMPARE(QFileInfo::exists(file), !yes);
            QVERIFY(r.dl.requests.isEmpty());
        }
    }

    // With the check off, a gzip file stored where XML is expected is unpacked in place, so the
    // file afterwards equals the plain fixture and the node reads. With the check on, each gzip
    // download fails validation again, and the repeat mode runs to its limit of ten requests.
    void gzipInPlaceOfXml()
    {
        {
            Rig r;
            const QByteArray oldTmp = qgetenv("TMPDIR");
            // TMPDIR points at the test's folder for this one call so that anything created
            // through it stays inside; the old value is put back right after.
            qputenv("TMPDIR", r.tmp.path().toLocal8Bit());
            const QString file = r.tmp.write("xml/000013.xml", fixture("site/game_13.xml.gz"));
            const pugi::xml_node node = r.xml.GetBaseNode(file, kUrl, 13, true, false, true);
            qputenv("TMPDIR", oldTmp);
            QCOMPARE(yearOf(node), "1995");
            QVERIFY(r.run.questions.isEmpty());
            QCOMPARE(r.tmp.read("xml/000013.xml"), fixture("site/game_13.xml"));
        }
        {
            // The check cannot read it; new downloads are gzip again.
            Rig r;
            const QByteArray gz = fixture("site/game_13.xml.gz");
            const QString file = r.tmp.write("000013.xml", gz);
            r.dl.serve = [&](const QString &, int) -> std::optional<QByteArray> { return gz; };
            QVERIFY(!r.xml.GetBaseNode(file, kUrl, 13, true, true, true));
            QCOMPARE(r.dl.requests.size(), 10);
        }
    }

    // readable false means reading fails, so with the default Ignore and No answers exactly one
    // question is asked and no node is returned. readable true with an empty year means the
    // document parses but holds no matching boardgame.
    void robustness_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readable"); // else one question is asked
        QTest::addColumn<QString>("year");  // empty: no node
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("descriptionSize");
        QByteArray garbage(4096, Qt::Uninitialized);
        // A fixed seed makes the garbage bytes the same on every run, so any failure can be
        // repeated.
        QRandomGenerator rng(7);
        for (char &c : garbage)
            c = char(rng.bounded(256));
        QTest::addRow("empty file") << QByteArray() << false << QString() << QString() << 0;
        QTest::addRow("binary garbage") << garbage << false << QString() << QString() << 0;
        QTest::addRow("truncated") << truncatedGame() << false << QString() << QString() << 0;
        QTest::addRow("html page")
            << fixture("site/error_page.html") << false << QString() << QString() << 0;
        QTest::addRow("well-formed html") << QByteArray("<html><body><p>Busy</p></body></html>")
                                          << true << QString() << QString() << 0;
        QTest::addRow("placeholder")
            << fixture("site/placeholder.xml") << true << QString() << QString() << 0;
        QTest::addRow("megabyte line")
            << "<boardgames><boardgame objectid=\"13\"><yearpublished>1995</yearpublished>"
               "<name>Catan</name><description>" +
                   QByteArray(1 << 20, 'x') + "</description></boardgame></boardgames>"
            << true << "1995"
            << "Catan" << (1 << 20);
        // Not repaired here, but read without harm.
        QTest::addRow("invalid UTF-8")
            << QByteArray("<boardgames><boardgame objectid=\"13\"><yearpublished>1995"
                          "</yearpublished><name>A\xFF\xFE</name></boardgame></boardgames>")
            << true << "1995" << QString::fromUtf8("A\xFF\xFE") << 0;
        // The entity reference is left as the literal text "&x;", so the external file named in
        // the DOCTYPE is never read.
        QTest::addRow("external entity not loaded")
            << QByteArray("<!DOCTYPE boardgames [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<boardgames><boardgame objectid=\"13\"><yearpublished>1995"
                          "</yearpublished><name>&x;</name></boardgame></boardgames>")
            << true << "1995"
            << "&x;" << 0;
    }
    void robustness()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readable);
        QFETCH(QString, year);
        QFETCH(QString, name);
        QFETCH(int, descriptionSize);
        // Both check settings must agree on the node, its fields and the number of questions.
        // Neither may download, because Ignore is the default answer in the asking mode.
        for (const bool check : {true, false}) {
            Rig r; // Ignore and No by default; downloads fail
            const QString file = r.tmp.write("000013.xml", content);
            const pugi::xml_node node = r.xml.GetBaseNode(file, kUrl, 13, false, check, true);
            QCOMPARE(yearOf(node), year);
            QCOMPARE(TDMXML::text(node.child("name")), name);
            QCOMPARE(TDMXML::text(node.child("description")).size(), descriptionSize);
            QCOMPARE(r.run.questions.size(), readable ? 0 : 1);
            QVERIFY(r.dl.requests.isEmpty());
        }
    }

    // File_load either loads the whole document or throws XmlLoadError. GetZeroNode returns the
    // document's first element, or a null node for a file that fails to parse, is absent or is
    // empty.
    void fileLoadAndZeroNode()
    {
        Rig r;
        const QString good = fixturePath("site/game_multi.xml");
        r.xml.File_load(good);
        QCOMPARE(r.xml.ChildNodeZero().name(), "boardgames");
        QCOMPARE(TDMXML::attr(r.xml.ChildNodeZero(), "termsofuse"),
                 "https://example.invalid/xmlapi/termsofuse");

        const QString bad = r.tmp.write("bad.xml", "<a>\n  <b></a>");
        try {
            r.xml.File_load(bad);
            QFAIL("no error raised");
        } catch (const XmlLoadError &e) {
            // The message text, with the parser's code and its line, character and file positions,
            // is compared in full, which pins its exact format.
            QCOMPARE(e.message(), "Error Code : 14  Msg : Start-end tags mismatch line : 2 "
                                  "Character  Position : 8 Pos in file : 11");
        }
        // A failed load leaves no half document behind.
        QVERIFY(!r.xml.ChildNodeZero());

        QCOMPARE(r.xml.GetZeroNode(fixturePath("site/placeholder.xml")).name(), "message");
        QVERIFY(!r.xml.GetZeroNode(bad));
        QVERIFY(!r.xml.GetZeroNode(r.tmp.file("none.xml")));
        QVERIFY(!r.xml.GetZeroNode(r.tmp.write("empty.xml", "")));
    }

    void textHelpers_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QString>("text");
        QTest::addRow("plain") << QByteArray("<e>1995</e>") << true << "1995";
        QTest::addRow("cdata") << QByteArray("<e><![CDATA[a & b]]></e>") << true << "a & b";
        // Entities are decoded only once: "&amp;#039;" becomes "&#039;" and stays that way, as do
        // the doubly escaped tags.
        QTest::addRow("site's double escape")
            << QByteArray("<e>It&amp;#039;s&lt;br/&gt;</e>") << true << "It&#039;s<br/>";
        QTest::addRow("greek") << QByteArray("<e>\xCE\x9A\xCE\xAC\xCF\x84\xCE\xB1\xCE\xBD</e>")
                               << true << QStringLiteral("Κάταν");
        QTest::addRow("empty") << QByteArray("<e></e>") << false << QString();
        QTest::addRow("blanks only") << QByteArray("<e>\n\t </e>") << false << QString();
        // An element with an element child, alone or mixed with text, counts as having no text,
        // and text() returns empty for it.
        QTest::addRow("child element") << QByteArray("<e><b>x</b></e>") << false << QString();
        QTest::addRow("mixed") << QByteArray("<e>x<b/></e>") << false << QString();
        // Blanks around real text are kept; only content that is entirely blank counts as no text.
        QTest::addRow("kept blanks") << QByteArray("<e> x </e>") << true << " x ";
    }
    void textHelpers()
    {
        QFETCH(QByteArray, element);
        QFETCH(bool, hasText);
        QFETCH(QString, text);
        pugi::xml_document doc;
        QVERIFY(doc.load_buffer(element.constData(), size_t(element.size())));
        const pugi::xml_node e = doc.document_element();
        QCOMPARE(TDMXML::hasText(e), hasText);
        QCOMPARE(TDMXML::text(e), text);
        QCOMPARE(TDMXML::text(pugi::xml_node()), QString());
        QCOMPARE(TDMXML::attr(e, "missing"), QString());
    }
};

QTEST_GUILESS_MAIN(TestXmlDocument)
#include "tst_xmldocument.moc"

/*
 * Tests the plays loader: parsing a play quantity, building request URLs and cache file names,
 * downloading a game's play pages into per-user and per-date CSV files, filing per-game play
 * record files and reading them back, and writing one user's plays file. Each test builds a
 * Harness, which gives it a throwaway home folder, a session rooted there and a fake run control.
 * A local fake site or a FakeDownloader answers the requests. Bodies are keyed by the URLs the
 * loader's own URL builders return, so downloads only succeed when the builders and the download
 * code agree. The files are then compared byte for byte.
 */
#include "common/textfile.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "fakesite.h"
#include "loader/playfiles.h"
#include "loader/plays.h"
#include "loader/sidefiles.h"
#include "site/endpoints.h"
#include "site/internet.h"
#include "sitepages.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Per-test fixture. Members are built in declaration order, so `home` exists before `session` is
// rooted at its path.
struct Harness
{
    TempFolder home;
    // Rooting the session in the temp folder puts the page cache and the CSV output under `home`,
    // which is why the tests can read back "xml/..." and "csv/..." relative to it.
    Session session{home.path()};
    FakeRunControl run;

    Harness()
    {
        // Settings are pinned so the output is predictable. With the date range off, page files
        // get the plain `<id>_P<page>` names (checked further down). With save_unicode off, the
        // user plays file comes out in Windows-1252.
        session.settings.wait = 0;
        session.settings.save_unicode = false;
        session.settings.date_range = false;
        // The loaders run under this fake control. The stop test instead tells it to end the run
        // at a chosen processEvents call.
        run.setInProgress(true);
    }
    // CSV output folder derived from the settings; the tests find it as "csv/" under home.
    QString csvFolder() const { return CsvFolder(session.settings); }

    // Runs one game's plays download with a fresh SideFiles collector, then commits the collector
    // so its CSV files reach disk. Commit also runs after a stopped download, and the stop test
    // shows that no plays file results. Commit errors go to `failures` when it is given.
    PlaysDetail detail(Downloader &downloader, qint64 id, QStringList *failures = nullptr)
    {
        SideFiles files(csvFolder());
        const PlaysDetail d = DownloadPlaysDetail(session, run, downloader, files, id);
        files.commit(failures);
        return d;
    }
};

} // namespace

// The plays downloads and the play files.
class TestPlays : public QObject
{
    Q_OBJECT

    FakeSite m_site;

private slots:
    // One fake site serves the whole class; the site's own error text explains a failed start.
    void initTestCase() { QVERIFY2(m_site.start(), qPrintable(m_site.error())); }

    // Quantity rule in the rows below: text that parses to a value from 1 to the cap is kept.
    // Anything else counts as a single play: values over the cap, zero, negatives, numbers beyond
    // 32 bits, non-numbers and empty text.
    void quantity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("quantity");
        QTest::addRow("plain") << u"3"_s << 100000 << 3;
        QTest::addRow("at the cap") << u"100000"_s << 100000 << 100000;
        // A value over the cap is not clamped to the cap; it falls back to 1 like any other
        // invalid quantity.
        QTest::addRow("over the cap") << u"150000"_s << 100000 << 1;
        QTest::addRow("over a lower cap") << u"11"_s << 10 << 1;
        QTest::addRow("negative") << u"-4"_s << 100000 << 1;
        QTest::addRow("zero") << u"0"_s << 100000 << 1;
        QTest::addRow("beyond 32 bits") << u"99999999999"_s << 100000 << 1;
        QTest::addRow("not a number") << u"lots"_s << 100000 << 1;
        QTest::addRow("empty") << QString() << 100000 << 1;
    }
    void quantity()
    {
        QFETCH(QString, text);
        QFETCH(int, cap);
        QFETCH(int, quantity);
        QCOMPARE(PlayQuantity(text, cap), quantity);
    }

    // The document is served only at the URL that carries both mindate and maxdate. A count of 312
    // therefore proves the range was put into the request. The cached page file name gains a
    // D<start>-<end> part between the zero-padded game ID and the page.
    void dateRangeNamesTheRequestAndTheCache()
    {
        Harness h;
        h.session.site.base = m_site.base();
        h.session.settings.date_range = true;
        h.session.settings.date_start = QDate(2024, 1, 1);
        h.session.settings.date_end = QDate(2024, 12, 31);
        // GamePlaysPage builds one page whose total is what DownloadPlaysCount returns, 312 here.
        m_site.setDocument(u"/xmlapi2/plays?id=13&page=1&mindate=2024-01-01&maxdate=2024-12-31"_s,
                           GamePlaysPage(13, 1, 312));
        TDMInternet net(DownloadContextOf(h.session), h.run);
        net.setTokenSource([] { return QString(); });
        QCOMPARE(DownloadPlaysCount(h.session, h.run, net, 13), 312);
        QVERIFY(QFile::exists(h.home.file(u"xml/000013_D20240101-20241231_P000001.xml"_s)));

        // With the range switched off, the same builders give the plain file name and URL with no
        // date parts.
        h.session.settings.date_range = false;
        QVERIFY(GamePlaysPageFile(h.session.settings, 13, 2).endsWith(u"/000013_P000002.xml"_s));
        QCOMPARE(GamePlaysPageUrl(h.session, 13, 2),
                 m_site.base() + u"/xmlapi2/plays?id=13&page=2"_s);
        // The blank in the user name is percent-encoded as %20 in the query.
        QCOMPARE(UserPlaysPageUrl(h.session, u"Mara K"_s, 1),
                 m_site.base() + u"/xmlapi2/plays?username=Mara%20K&page=1"_s);
    }

    void detailFilesByteForByte()
    {
        Harness h;
        FakeDownloader site;
        site.bodies.insert(GamePlaysPageUrl(h.session, 13, 1),
                           fixture(u"loader/side/plays_13_p1.xml"_s));
        // Only page 1 is queued, so the fixture's plays must be complete on that page for the
        // download not to fail.
        const PlaysDetail d = h.detail(site, 13);
        QVERIFY(!d.stopped);
        // 1 + 3 + (150000 over the cap: 1) + (-4: 1) + 2
        QCOMPARE(d.plays, 8);
        // Four distinct users, matching the four rows of the per-user file below.
        QCOMPARE(d.unique, 4);
        // Equal counts in descending order of the name; a user no player
        // entry named is written by ID.
        QCOMPARE(h.home.read(u"csv/plays_000013.csv"_s),
                 QByteArray("User;Plays\r\n\"bea\";3\r\n\"ann\";3\r\n\"Cleo\";1\r\n\"504\";1\r\n"));
        // Per-date file, dates ascending. Its counts sum to the total: 2 + 2 + 4 = 8, the same as
        // d.plays.
        QCOMPARE(h.home.read(u"csv/playd_000013.csv"_s),
                 QByteArray("Date;Plays\r\n2023-12-31;2\r\n2024-01-20;2\r\n2024-03-05;4\r\n"));

        // Seven records: one per player of play 9001 (three players) and one for each of the four
        // plays without player entries. These are the seven lines of the record file below.
        QCOMPARE(h.session.slPlayStats.size(), 7);
        QStringList failures;
        // Writing files the records under their game key as playt_<key>.csv and empties the list;
        // that is why the next check expects it empty.
        QVERIFY(WritePlayRecordFiles(h.session.slPlayStats, h.csvFolder(), &failures));
        QVERIFY(h.session.slPlayStats.isEmpty());
        // Records from the last filed to the first; every line ends with ";".
        QCOMPARE(h.home.read(u"csv/playt_000013.csv"_s),
                 QByteArray("PlayID;UserID;Username;Name;Win;New;Score;Color;Players;Date;\r\n"
                            "\"9005\";\"501\";\"\";\"\";0;0;0;\"\";0;2023-12-31;\r\n"
                            "\"9004\";\"504\";\"\";\"\";0;0;0;\"\";0;2024-01-20;\r\n"
                            "\"9003\";\"503\";\"Cleo\";\"Cleo\";1;0;12;\"\";1;2024-01-20;\r\n"
                            "\"9002\";\"502\";\"\";\"\";0;0;0;\"\";0;2024-03-05;\r\n"
                            "\"9001\";\"502\";\"bea\";\"Bea\";0;0;0;\"White\";3;2024-03-05;\r\n"
                            "\"9001\";\"0\";\"\";\"Carl 'the Builder'\";0;1;7;\"Blue\";3;"
                            "2024-03-05;\r\n"
                            "\"9001\";\"501\";\"ann\";\"Ann\";1;0;10;\"Red\";3;2024-03-05;\r\n"));
    }

    // Three records over two games go into one file per key, and are read back file by file in the
    // order the reads are called. A read of a file that does not exist adds nothing.
    void recordFilesPerGameAndReadBack()
    {
        Harness h;
        PlayStatList list;
        // Builds a record that differs from the others only in key, play ID and score, so the
        // read-back lines can be matched exactly.
        auto record = [&](const QString &key, const QString &playId, int score) {
            PlayStatEntry e{key, {}};
            e.stat.PlayID = playId;
            e.stat.UserID = u"7"_s;
            e.stat.Username = u"ann"_s;
            e.stat.Name = u"Ann Lee"_s;
            e.stat.Score = score;
            e.stat.Win = 1;
            e.stat.Players = 2;
            e.stat.Color = u"Dark Red"_s;
            e.stat.Date = u"2024-05-01"_s;
            list.append(e);
        };
        record(u"000013"_s, u"1"_s, 5);
        record(u"000822"_s, u"2"_s, -3);
        record(u"000013"_s, u"3"_s, 12);
        // A copy kept for comparison, because writing empties `list`.
        const PlayStatList written = list;
        QVERIFY(WritePlayRecordFiles(list, h.csvFolder()));
        QVERIFY(list.isEmpty());

        PlayStatList back;
        // Each read appends to `back` and gives every record the key passed in, not one taken from
        // the file.
        ReadPlayRecordFile(h.home.file(u"csv/playt_000013.csv"_s), u"000013"_s, back);
        ReadPlayRecordFile(h.home.file(u"csv/playt_000822.csv"_s), u"000822"_s, back);
        // There is no file for this key; the size check of 3 shows the list is left as it was.
        ReadPlayRecordFile(h.home.file(u"csv/playt_000999.csv"_s), u"000999"_s, back);
        QCOMPARE(back.size(), 3);
        // Within game 13's file the later-filed record, play 3, comes first. This is the same
        // last-to-first order seen in the record file above.
        QCOMPARE(back[0].stat.Line(), written[2].stat.Line());
        QCOMPARE(back[1].stat.Line(), written[0].stat.Line());
        QCOMPARE(back[2].stat.Line(), written[1].stat.Line());
        QCOMPARE(back[2].key, u"000822"_s);
        // A negative score survives the write and read unchanged.
        QCOMPARE(back[2].stat.Score, -3);

        // A folder that cannot be written is told once, not for every game.
        const QString notAFolder = h.home.write(u"notafolder"_s, "x") + u'/';
        QStringList failures;
        PlayStatList again = written;
        // Two games fail, but only one message is given. The list is emptied even though the write
        // failed.
        QVERIFY(!WritePlayRecordFiles(again, notAFolder, &failures));
        QCOMPARE(failures, QStringList{u"Cannot write in "_s + notAFolder});
        QVERIFY(again.isEmpty());
    }

    // Only lines with every field present and well formed are kept. The skipped lines have a
    // non-numeric Win, no Date field, non-numeric Players, nothing at all, or a quoted empty
    // Score. That leaves plays 1 and 6, in file order.
    void readerPassesOverMalformedLines()
    {
        Harness h;
        const QString file =
            h.home.write(u"csv/playt_000013.csv"_s,
                         "PlayID;UserID;Username;Name;Win;New;Score;Color;Players;Date;\r\n"
                         "\"1\";\"7\";\"ann\";\"Ann\";1;0;10;\"Red\";3;2024-03-05;\r\n"
                         "\"2\";\"7\";\"ann\";\"Ann\";yes;0;10;\"Red\";3;2024-03-05;\r\n"
                         "\"3\";\"7\";\"ann\";\"Ann\";1;0;10;\"Red\";3\r\n"
                         "\"4\";\"7\";\"ann\";\"Ann\";1;0;10;\"Red\";many;2024-03-05;\r\n"
                         "\r\n"
                         "\"5\";\"8\";\"\";\"Carl\";0;1;\"\";\"\";2;2024-03-06;\r\n"
                         "\"6\";\"8\";\"\";\"Carl\";0;1;7;\"\";2;2024-03-06;\r\n");
        PlayStatList list;
        ReadPlayRecordFile(file, u"000013"_s, list);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].stat.PlayID, u"1"_s);
        QCOMPARE(list[1].stat.PlayID, u"6"_s);
        QCOMPARE(list[1].stat.Name, u"Carl"_s);
        QCOMPARE(list[1].stat.Date, u"2024-03-06"_s);
    }

    // A user's plays are cached under the raw user name, blank included. Their records are keyed
    // by the plain game ID ("822") rather than the six-digit padded key used for game files. Three
    // records come from a play with two players and a play with none.
    void userPlaysFile()
    {
        Harness h;
        FakeDownloader site;
        site.bodies.insert(UserPlaysPageUrl(h.session, u"Mara K"_s, 1),
                           fixture(u"loader/side/userplays_ann_p1.xml"_s));
        QVERIFY(DownloadUserPlays(h.session, h.run, site, u"Mara K"_s));
        QVERIFY(QFile::exists(h.home.file(u"xml/Mara K_P000001.xml"_s)));
        QCOMPARE(h.session.slPlayStatU.size(), 3);
        QCOMPARE(h.session.slPlayStatU[2].key, u"822"_s);
        QString error;
        // Failures come back as text in `error`, printed if the check fails.
        QVERIFY2(WriteUserPlayFile(h.session.slPlayStatU, h.csvFolder(), u"Mara K"_s, &error),
                 qPrintable(error));
        // Windows-1252: the é of the location is one byte.
        QCOMPARE(h.home.read(u"csv/playu_Mara K.csv"_s),
                 QByteArray("PlayID;Date;GameID;Game;Comments;Quantity;Length;Incomplete;"
                            "NoWinStats;Location;Username;UserID;Name;StartPosition;Color;Score;"
                            "New;Rating;Win;Players;\r\n"
                            "\"8101\";2024-06-01;\"13\";\"CATAN\";\"Close game, won on the last "
                            "turn\";1;90;0;0;\"Caf\xE9 Meeple\";\"Mara K\";\"7001\";\"Mara\";\"1\";"
                            "\"Orange\";10;0;\"8\";1;2;\r\n"
                            "\"8101\";2024-06-01;\"13\";\"CATAN\";\"Close game, won on the last "
                            "turn\";1;90;0;0;\"Caf\xE9 Meeple\";\"\";\"0\";\"Tom\";\"2\";\"Blue\";"
                            "9;1;\"0\";0;2;\r\n"
                            "\"8102\";2024-06-03;\"822\";\"Carcassonne\";\"\";2;30;1;0;\"\";\"\";"
                            "\"\";\"\";\"\";\"\";0;0;\"\";0;0;\r\n"));
    }

    // The serve callback reads the page number from the URL and builds that page. A total of 250
    // plays takes three requests, and two players per play give 250 × 2 = 500 records.
    void pagesStopAndHugePlays()
    {
        Harness h;
        FakeDownloader site;
        site.serve = [&](const QString &url, int) -> std::optional<QByteArray> {
            return GamePlaysPage(13, url.section(u"page="_s, 1).toInt(), 250, 7, 2);
        };
        const PlaysDetail all = h.detail(site, 13);
        QCOMPARE(site.requests.size(), 3);
        QCOMPARE(all.plays, 250);
        QCOMPARE(all.unique, 7);
        QCOMPARE(h.session.slPlayStats.size(), 500);

        // Stop during the first page's progress: no further page, no file.
        Harness stopped;
        // Ends the run at the first processEvents call, which falls during the first page.
        stopped.run.stopAtProcessEvents = 1;
        FakeDownloader again;
        again.serve = site.serve;
        // The result reports the stop, only one page was requested, and the plays file was not
        // written.
        QVERIFY(stopped.detail(again, 13).stopped);
        QCOMPARE(again.requests.size(), 1);
        QVERIFY(!QFile::exists(stopped.home.file(u"csv/plays_000013.csv"_s)));

        // One play with 10,000 players is read whole.
        Harness huge;
        FakeDownloader crowd;
        crowd.serve = [](const QString &, int) -> std::optional<QByteArray> {
            // A single page holding one play whose players number 10,000.
            return GamePlaysPage(13, 1, 1, 1, 10000);
        };
        const PlaysDetail one = huge.detail(crowd, 13);
        QCOMPARE(one.plays, 1);
        QCOMPARE(huge.session.slPlayStats.size(), 10000);
        // All 10,000 player records are kept, and each carries the play's player count.
        QCOMPARE(huge.session.slPlayStats.last().stat.Players, 10000);
    }
};

// Runs the tests with a QCoreApplication only; nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestPlays)
#include "tst_plays.moc"

/*
 * Tests the game list consumer. It covers sorting result lines by id, name, year or rank with the
 * header kept first, and the sort keys behind those sorts. It also covers removing and counting
 * duplicate games, copying between the result and old result files, sorting a double-click into a
 * kind, and the version check. FakeRunControl stands between the code and the user: it records
 * messages and yes/no questions and answers from a queue. FakeDownloader serves canned bodies, so
 * the version check never touches the network. game() builds lines whose fields line up with
 * kHeader.
 */
#include "common/textfile.h"
#include "consumers/gamelist.h"
#include "consumers/versioncheck.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "resultlines.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QFileInfo>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Sixteen column names. The sorts read id at field 0, name at field 1, yearpublished at field 5
// and rank at field 15.
const QString kHeader = u"id,name,designer,publisher,artist,yearpublished,minplayers,maxplayers,"
                        "playingtime,minplaytime,maxplaytime,age,usersrated,average,bayesaverage,"
                        "rank"_s;

// A game line with the fields the sorts read: id, name, year and rank.
QString game(const QString &id, const QString &name, const QString &year, const QString &rank)
{
    // Fields after the year fill minplayers through bayesaverage in order, so rank lands in the
    // sixteenth field. Only the name is quoted.
    return id + u",\""_s + name + u"\",\"d\",\"p\",\"a\","_s + year +
           u",1,4,60,30,60,10,100,7.1,6.9,"_s + rank;
}

} // namespace

class TestGameList : public QObject
{
    Q_OBJECT
private slots:
    void sort_data()
    {
        // The sort is kept as an int in the test data and turned back into GameListSort in sort().
        QTest::addColumn<int>("by");
        QTest::addColumn<QStringList>("order");
        // 7 has no year and 9 a year that is not a number: both sort first.
        QTest::addRow("by ID") << int(GameListSort::ById)
                               << QStringList{"5", "7", "9", "13", "120", "2301"};
        // Case is ignored, so Alpha, beta, mid, Omega, zebra and Zulu give 120, 2301, 7, 9, 13, 5.
        QTest::addRow("by name, ignoring case")
            << int(GameListSort::ByName) << QStringList{"120", "2301", "7", "9", "13", "5"};
        // The year key adds 10000 (see sortKeys), so -2200 becomes 7800 and sorts before 1995's
        // 11995. The two 1995 games keep their input order, 120 before 2301.
        QTest::addRow("by year, none first")
            << int(GameListSort::ByYear) << QStringList{"7", "9", "5", "120", "2301", "13"};
        // Rank keys are padded numbers, so 240 < 1000 < 1500 < 2999 < 3000. Game 7 has no rank and
        // comes first.
        QTest::addRow("by rank") << int(GameListSort::ByRank)
                                 << QStringList{"7", "13", "2301", "9", "5", "120"};
    }
    void sort()
    {
        QFETCH(int, by);
        QFETCH(QStringList, order);
        QStringList list{kHeader,
                         game(u"13"_s, u"zebra"_s, u"2004"_s, u"240"_s),
                         game(u"120"_s, u"Alpha"_s, u"1995"_s, u"3000"_s),
                         u"7,\"mid\""_s, // no year, no rank
                         game(u"2301"_s, u"beta"_s, u"1995"_s, u"1000"_s),
                         game(u"5"_s, u"Zulu"_s, u"-2200"_s, u"2999"_s),
                         game(u"9"_s, u"Omega"_s, u"unknown"_s, u"1500"_s)};
        // The sort must leave the header in place; only the game lines move.
        SortGameList(list, GameListSort(by));
        QCOMPARE(list.first(), kHeader);
        QCOMPARE(GameIds(list), order);
    }

    void sortKeepsEqualKeysInOrder()
    {
        // All three share year 2000, so a stable sort keeps 3, 1, 2 rather than putting them in id
        // order.
        QStringList list{kHeader, game(u"3"_s, u"b"_s, u"2000"_s, u"0"_s),
                         game(u"1"_s, u"a"_s, u"2000"_s, u"0"_s),
                         game(u"2"_s, u"c"_s, u"2000"_s, u"0"_s)};
        SortGameList(list, GameListSort::ByYear);
        QCOMPARE(GameIds(list), (QStringList{"3", "1", "2"}));
    }

    void sortKeys_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("key");
        // The id is padded to ten digits so that text order matches number order: 13 becomes
        // "0000000013".
        QTest::addRow("id padded")
            << game(u"13"_s, u"x"_s, u"2004"_s, u"1"_s) << int(GameListSort::ById) << "0000000013";
        // The year plus 10000, padded to ten digits: 2004 gives 0000012004.
        QTest::addRow("year offset") << game(u"13"_s, u"x"_s, u"2004"_s, u"1"_s)
                                     << int(GameListSort::ByYear) << "0000012004";
        QTest::addRow("rank padded") << game(u"13"_s, u"x"_s, u"2004"_s, u"240"_s)
                                     << int(GameListSort::ByRank) << "0000000240";
        // The name key is the name field with its quotes stripped.
        QTest::addRow("name unquoted") << game(u"13"_s, u"Die Siedler"_s, u"1"_s, u"1"_s)
                                       << int(GameListSort::ByName) << "Die Siedler";
        // A line with no name field, or an empty line, falls back to ten zeros.
        QTest::addRow("no name") << "13" << int(GameListSort::ByName) << "0000000000";
        QTest::addRow("empty line") << "" << int(GameListSort::ById) << "0000000000";
    }
    void sortKeys()
    {
        QFETCH(QString, line);
        QFETCH(int, by);
        QFETCH(QString, key);
        QCOMPARE(GameSortKey(line, GameListSort(by)), key);
    }

    void removeDuplicates()
    {
        // A game's id is the text before the first comma. The second and third 13 go, and the
        // first stays. The two "no comma" lines have no id and are both kept.
        QStringList list{kHeader,       u"13,\"first\""_s, u"5,\"x\""_s, u"13,\"again\""_s,
                         u"no comma"_s, u"13,\"third\""_s, u"no comma"_s};
        QCOMPARE(RemoveDuplicateGames(list), 2);
        QCOMPARE(list, (QStringList{kHeader, u"13,\"first\""_s, u"5,\"x\""_s, u"no comma"_s,
                                    u"no comma"_s}));
        // GameCount is the number of lines minus the header: 5 - 1 = 4.
        QCOMPARE(GameCount(list), 4);
        // The header never counts as a game, not even when it looks like one.
        QStringList headerLike{u"13,x"_s, u"13,y"_s};
        QCOMPARE(RemoveDuplicateGames(headerLike), 0);
        QCOMPARE(GameCount({}), 0);
        QCOMPARE(GameCount({kHeader}), 0);
    }

    void copyCaptions()
    {
        QCOMPARE(CopyButtonCaption(GameFileCopy::ResultToOld),
                 u"Copy \"result\"->\"old result\""_s);
        QCOMPARE(CopyButtonCaption(GameFileCopy::OldToResult),
                 u"Copy \"old result\"->\"result\""_s);
    }

    void copyNeedsBothPaths()
    {
        Settings settings;
        settings.result = u"  "_s; // blank counts as not set
        settings.result2 = u"/tmp/old.txt"_s;
        FakeRunControl run;
        // The missing path is reported once as a message, and no question is asked.
        QCOMPARE(CopyGameFile(settings, GameFileCopy::ResultToOld, run), CopyOutcome::MissingPath);
        QCOMPARE(run.messages,
                 QStringList{u"You must specify both \"Result file\" and \"Old result file\""_s});
        QVERIFY(run.questions.isEmpty());
    }

    void copyAsksAndReplaces()
    {
        TempFolder dir;
        Settings settings;
        settings.result = dir.write(u"result.txt"_s, "new\r\n");
        settings.result2 = dir.write(u"result_old.txt"_s, "old\r\n");
        FakeRunControl run;

        // The fake answers questions from this queue in order. A "no" declines the copy and leaves
        // the target untouched.
        run.yesNoAnswers.enqueue(false);
        QCOMPARE(CopyGameFile(settings, GameFileCopy::ResultToOld, run), CopyOutcome::Declined);
        // The question names the source, then the target it would overwrite.
        QCOMPARE(run.questions.value(0), u"Do you want to copy \""_s + settings.result +
                                             u"\" on \""_s + settings.result2 + u"\"?"_s);
        QCOMPARE(dir.read(u"result_old.txt"_s), QByteArray("old\r\n"));

        run.yesNoAnswers.enqueue(true);
        QCOMPARE(CopyGameFile(settings, GameFileCopy::ResultToOld, run), CopyOutcome::Copied);
        QCOMPARE(dir.read(u"result_old.txt"_s), QByteArray("new\r\n"));
        QVERIFY(run.messages.isEmpty());

        // The other way round asks with the paths swapped.
        dir.write(u"result_old.txt"_s, "older\r\n");
        run.yesNoAnswers.enqueue(true);
        QCOMPARE(CopyGameFile(settings, GameFileCopy::OldToResult, run), CopyOutcome::Copied);
        QCOMPARE(run.questions.last(), u"Do you want to copy \""_s + settings.result2 +
                                           u"\" on \""_s + settings.result + u"\"?"_s);
        QCOMPARE(dir.read(u"result.txt"_s), QByteArray("older\r\n"));
    }

    void copyOfMissingFileIsReported()
    {
        TempFolder dir;
        Settings settings;
        settings.result = dir.file(u"missing.txt"_s);
        settings.result2 = dir.write(u"result_old.txt"_s, "keep\r\n");
        FakeRunControl run;
        // The fake answers yes here without a queued answer.
        run.defaultYesNo = true;
        // The source does not exist, so the copy fails with one message and the target keeps its
        // bytes.
        QCOMPARE(CopyGameFile(settings, GameFileCopy::ResultToOld, run), CopyOutcome::Failed);
        QCOMPARE(run.messages.size(), 1);
        QVERIFY(run.messages.first().startsWith(u"Unable to copy \""_s));
        QCOMPARE(dir.read(u"result_old.txt"_s), QByteArray("keep\r\n"));
    }

    void doubleClick_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // Row 0 is the header, row 1 a game, row 2 a line with only an id, row 3 a text id and row
        // 4 an empty line.
        const QStringList list{kHeader, u"13,\"Catan\",x"_s, u"13"_s, u"abc,\"Name\""_s, u""_s};
        using K = GameListClick::Kind;
        // An empty list reports EmptyList even at row 0, rather than Header.
        QTest::addRow("empty list")
            << QStringList{} << 0 << int(K::EmptyList) << "The game list is empty";
        QTest::addRow("header") << list << 0 << int(K::Header) << "";
        QTest::addRow("game") << list << 1 << int(K::Game) << "";
        QTest::addRow("one field") << list << 2 << int(K::Insufficient) << "Insufficient data";
        QTest::addRow("text id") << list << 3 << int(K::InvalidId) << "Invalid game ID";
        QTest::addRow("empty line") << list << 4 << int(K::Insufficient) << "Insufficient data";
        // A row past the end of the list is treated like a line with too few fields.
        QTest::addRow("below the end") << list << 9 << int(K::Insufficient) << "Insufficient data";
    }
    void doubleClick()
    {
        QFETCH(QStringList, list);
        QFETCH(int, row);
        QFETCH(int, kind);
        QFETCH(QString, message);
        const GameListClick click = GameListClickAt(list, row);
        QCOMPARE(int(click.kind), kind);
        QCOMPARE(click.message(), message);
        // Only a Game click carries an id and a name, with the name's quotes removed.
        if (click.kind == GameListClick::Kind::Game) {
            QCOMPARE(click.id, 13);
            QCOMPARE(click.name, u"Catan"_s);
        }
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<bool>("newer");
        // The version is compared as a decimal number, not as dotted integers: 1.3 reads as 1.30 >
        // 1.29, while 1.100 reads as 1.10 < 1.29.
        QTest::addRow("1.3 after 1.29") << "1.3\r\n" << true;
        QTest::addRow("1.100 before 1.29") << "1.100" << false;
        // Spaces and line ends around the version are ignored.
        QTest::addRow("same") << " 1.29 \n" << false;
        QTest::addRow("1.30") << "1.30" << true;
        QTest::addRow("older") << "1.28" << false;
        QTest::addRow("2.0") << "2.0" << true;
        // A letter suffix makes 1.29b count as newer than 1.29.
        QTest::addRow("letter suffix upper-cased") << "1.29b" << true;
        QTest::addRow("empty") << "" << false;
    }
    void versionComparison()
    {
        QFETCH(QString, fileText);
        QFETCH(bool, newer);
        QCOMPARE(IsNewerVersion(fileText), newer);
        // The title carries the running version, 1.29, that every row above is compared against.
        QCOMPARE(ProgramTitle(), u"Tabulon64 - Ver 1.29"_s);
    }

    void versionCheck_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("body"); // empty: the download fails
        QTest::addColumn<int>("kind");
        using K = VersionCheckResult::Kind;
        // The address is never reached: the fake downloader answers instead.
        QTest::addRow("newer") << "http://127.0.0.1:9/tabulon.ver" << QByteArray("1.3\r\n")
                               << int(K::Newer);
        QTest::addRow("up to date")
            << "http://127.0.0.1:9/tabulon.ver" << QByteArray("1.29") << int(K::UpToDate);
        QTest::addRow("unreachable")
            << "http://127.0.0.1:9/tabulon.ver" << QByteArray() << int(K::Unreachable);
        // With no address the check is skipped, and no request is made.
        QTest::addRow("no address") << "" << QByteArray("1.3") << int(K::Skipped);
    }
    void versionCheck()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        TempFolder dir;
        Session session(dir.path());
        session.site.version_url = url;
        // A stale file from an earlier run must not pass for a fresh answer.
        dir.write(u"tabulon.ver"_s, "9.99");
        FakeDownloader downloader;
        // A std::nullopt answer stands for a failed download, which gives Unreachable.
        downloader.serve = [&](const QString &, int) -> std::optional<QByteArray> {
            if (body.isEmpty())
                return std::nullopt;
            return body;
        };
        const VersionCheckResult result = CheckVersion(session, downloader);
        QCOMPARE(int(result.kind), kind);
        // Every row clears checkFirst, even the one skipped for a missing address.
        QVERIFY(!session.checkFirst);
        if (!url.isEmpty()) {
            // One request fetches into tabulon.ver in the home folder. deleteFirst removes the
            // stale 9.99 file before the fetch, and the cache is left on.
            QCOMPARE(downloader.requests.size(), 1);
            QCOMPARE(downloader.requests.first().fileName, dir.file(u"tabulon.ver"_s));
            QVERIFY(downloader.requests.first().deleteFirst);
            QVERIFY(!downloader.requests.first().noCache);
        }
        // A Newer result hands back the fetched text as it was, line end included.
        if (result.kind == VersionCheckResult::Kind::Newer)
            QCOMPARE(result.fileText, u"1.3\r\n"_s);

        // Once per run of the program.
        QCOMPARE(int(CheckVersion(session, downloader).kind),
                 int(VersionCheckResult::Kind::Skipped));
    }

    void versionCheckOnlyWhenAsked()
    {
        TempFolder dir;
        Session session(dir.path());
        session.site.version_url = u"http://127.0.0.1:9/v"_s;
        // With checkver off, the check is skipped without a request, and checkFirst stays set for
        // a later check.
        session.settings.checkver = false;
        FakeDownloader downloader;
        QCOMPARE(int(CheckVersion(session, downloader).kind),
                 int(VersionCheckResult::Kind::Skipped));
        QVERIFY(downloader.requests.isEmpty());
        QVERIFY(session.checkFirst);
    }
};

QTEST_GUILESS_MAIN(TestGameList)
#include "tst_gamelist.moc"

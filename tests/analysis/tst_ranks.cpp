/*
 * Tests for rank lists: how win and fight counts turn into rank keys, how a duel changes records
 * and re-sorts the list, how rank ini files are saved, read back, tolerated when hand-written and
 * rejected when unreadable, plus list access, random picks, the ranking listing, base games taken
 * from a result CSV, and rank file names. The helpers build rank file text (section, items) and
 * read a list back as text (contents, inKeyOrder). Each test builds its own TRankList. File tests
 * work in a TempFolder, and FakeRunControl records the progress a save or load reports.
 */
#include "analysis/rankgames.h"
#include "analysis/ranks.h"
#include "fakerun.h"
#include "tempfolder.h"

#include <QFile>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A rank file section as the program writes it.
QString section(int number, int id, const QString &name, int fight, int win)
{
    // %2 appears twice, and QString::arg fills every copy of the lowest placeholder, so the image
    // path repeats the ID: section(0, 13, "Catan", 4, 3) gives
    // "[0]\r\nid=13\r\nname=Catan\r\nimage=img/13.jpg\r\nfight=4\r\nwin=3\r\n".
    return u"[%1]\r\nid=%2\r\nname=%3\r\nimage=img/%2.jpg\r\nfight=%4\r\nwin=%5\r\n"_s.arg(number)
        .arg(id)
        .arg(name)
        .arg(fight)
        .arg(win);
}

// The closing section of a rank file. Its num is the highest section number, not the number of
// sections: "[0]".."[3]" go with num=3, as the saved file checked in saveAndLoadRoundTrip shows.
QString items(int num)
{
    return u"[items]\r\nnum=%1\r\n"_s.arg(num);
}

// "id:win/fight" for every entry, in list order.
QStringList contents(const TRankList &list)
{
    QStringList out;
    for (int i = 0; i < list.GetNum(); ++i)
        out.append(u"%1:%2/%3"_s.arg(list.GetID(i)).arg(list.GetWin(i)).arg(list.GetFight(i)));
    return out;
}

// True when each key is not greater than the next, which means the list is sorted from the worst
// entry to the best; an empty or one-entry list passes.
bool inKeyOrder(const TRankList &list)
{
    for (int i = 1; i < list.GetNum(); ++i)
        if (list.GetKey(i - 1) > list.GetKey(i))
            return false;
    return true;
}

} // namespace

class TestRanks : public QObject
{
    Q_OBJECT
private slots:
    // The key is the rank as ten digits of billionths, rounded half up. For example, 2/3 is
    // 666666666.67 billionths, so the key is "0666666667", and 4/4 gives "1000000000". A game that
    // never fought has rank -1 but the same all-zero key as one that lost every duel.
    void keys_data()
    {
        QTest::addColumn<int>("win");
        QTest::addColumn<int>("fight");
        QTest::addColumn<double>("rank");
        QTest::addColumn<QString>("key");
        QTest::addRow("never fought") << 0 << 0 << -1.0 << u"0000000000"_s;
        QTest::addRow("lost every duel") << 0 << 3 << 0.0 << u"0000000000"_s;
        QTest::addRow("won every duel") << 4 << 4 << 1.0 << u"1000000000"_s;
        QTest::addRow("a third") << 1 << 3 << 1.0 / 3 << u"0333333333"_s;
        QTest::addRow("two thirds round up") << 2 << 3 << 2.0 / 3 << u"0666666667"_s;
        // 976562.5 billionths: the half goes up.
        QTest::addRow("exact half") << 1 << 1024 << 1.0 / 1024 << u"0000976563"_s;
    }
    void keys()
    {
        QFETCH(int, win);
        QFETCH(int, fight);
        QFETCH(double, rank);
        QFETCH(QString, key);
        TRankObj item;
        item.Win = win;
        item.Fight = fight;
        QCOMPARE(item.Rank(), rank);
        QCOMPARE(item.RankS(), key);
    }

    // Each row gives the winner's and the loser's win and fight counts before the duel and the
    // expected "win/fight" of each afterwards. A fight count of 0 marks a newcomer. As the rows
    // show, only some cases simply add a win and a fight; in others the records change in other
    // ways.
    void duel_data()
    {
        QTest::addColumn<int>("winWin");
        QTest::addColumn<int>("winFight");
        QTest::addColumn<int>("loseWin");
        QTest::addColumn<int>("loseFight");
        QTest::addColumn<QString>("winnerAfter");
        QTest::addColumn<QString>("loserAfter");
        QTest::addRow("newcomer beats 1/1") << 0 << 0 << 1 << 1 << u"1/1"_s << u"1/2"_s;
        QTest::addRow("1/4 beats 3/4: records change") << 1 << 4 << 3 << 4 << u"3/5"_s << u"2/5"_s;
        QTest::addRow("0/1 beats 1/2: loser stays above")
            << 0 << 1 << 1 << 2 << u"1/3"_s << u"1/2"_s;
        QTest::addRow("equal ranks 2/4 beats 1/2") << 2 << 4 << 1 << 2 << u"3/5"_s << u"1/3"_s;
        QTest::addRow("better beats worse") << 3 << 4 << 1 << 4 << u"4/5"_s << u"1/5"_s;
        QTest::addRow("two newcomers") << 0 << 0 << 0 << 0 << u"1/1"_s << u"0/1"_s;
        QTest::addRow("1/1 beats newcomer") << 1 << 1 << 0 << 0 << u"2/2"_s << u"0/1"_s;
    }
    void duel()
    {
        QFETCH(int, winWin);
        QFETCH(int, winFight);
        QFETCH(int, loseWin);
        QFETCH(int, loseFight);
        QFETCH(QString, winnerAfter);
        QFETCH(QString, loserAfter);

        // The two contenders among bystanders, so that the re-sort has
        // something to pass.
        TRankList list;
        QString text =
            section(0, 100, u"Bystander low"_s, 5, 1) + section(1, 101, u"Bystander high"_s, 5, 4);
        // next numbers the sections written so far, after the two bystanders at 0 and 1.
        int next = 2;
        // Only contenders that have fought are written as sections; newcomers are added with Add
        // below instead.
        for (const auto &[id, win, fight] :
             {std::tuple{1, winWin, winFight}, std::tuple{2, loseWin, loseFight}})
            if (fight > 0)
                text += section(next++, id, u"Game %1"_s.arg(id), fight, win);
        // next - 1 is the last section written, which is what num must name.
        QVERIFY(list.LoadText(text + items(next - 1)).ok());
        if (winFight == 0)
            list.Add(1, u"Game 1"_s, {});
        if (loseFight == 0)
            list.Add(2, u"Game 2"_s, {});

        // The first position given is the winner.
        list.Fight(list.FindID(1), list.FindID(2));

        const auto record = [&list](int id) {
            const int at = list.FindID(id);
            return u"%1/%2"_s.arg(list.GetWin(at)).arg(list.GetFight(at));
        };
        QCOMPARE(record(1), winnerAfter);
        QCOMPARE(record(2), loserAfter);
        // The bystanders must keep their records; only their place in the list may move.
        QCOMPARE(record(100), u"1/5"_s);
        QCOMPARE(record(101), u"4/5"_s);
        QVERIFY(inKeyOrder(list));
    }

    // The same position twice, a negative position, and a position one past the end of a two-entry
    // list must all leave every record unchanged.
    void duelIgnoresBadPositions()
    {
        TRankList list;
        list.Add(1, u"A"_s, {});
        list.Add(2, u"B"_s, {});
        list.Fight(0, 0);
        list.Fight(-1, 1);
        list.Fight(0, 2);
        QCOMPARE(contents(list), (QStringList{u"1:0/0"_s, u"2:0/0"_s}));
    }

    void saveAndLoadRoundTrip()
    {
        TRankList list;
        list.Add(13, u"Catan"_s, u"/img/000013.jpg"_s);
        list.Add(2301, u"Ann & Bob's \"Big\" = Game"_s, {});
        list.Add(4108, u"\"Quoted\""_s, u"{}"_s);
        list.Add(7, u"  Édition spéciale "_s, u"img/7.png"_s);
        list.Add(99, u"Never fought"_s, {});
        list.Fight(list.FindID(13), list.FindID(2301)); // 13: 1/1, 2301: 0/1
        list.Fight(list.FindID(4108), list.FindID(13)); // 4108: 1/1, 13: 1/2
        list.Fight(list.FindID(4108), list.FindID(7));  // 4108: 2/2, 7: 0/1

        TempFolder folder;
        const QString file = folder.file(u"user/joe.ini"_s);
        FakeRunControl run;
        QString error;
        QVERIFY2(list.Save(file, &run, &error), qPrintable(error));
        // Five progress steps, one per entry, including game 99 even though it is not written.
        QCOMPARE(run.progressMaximum, 5);
        QCOMPARE(run.progressValue, 5);

        // Sections count up from the worst; the best game has the highest number.
        const QString text = QString::fromUtf8(folder.read(u"user/joe.ini"_s));
        // The best game, 4108 at 2/2, gets the highest section number. Its name begins and ends
        // with a quote, so it is written inside one more pair of quotes. The image "{}" is written
        // as is, and num=3 covers sections 0 to 3.
        QVERIFY(text.endsWith(u"[3]\r\nid=4108\r\nname=\"\"Quoted\"\"\r\nimage={}\r\nfight=2\r\n"
                              "win=2\r\n[items]\r\nnum=3\r\n"_s));
        QVERIFY(text.contains(u"[2]\r\nid=13\r\nname=Catan\r\nimage=/img/000013.jpg\r\n"
                              "fight=2\r\nwin=1\r\n"_s));
        // Quotes inside a name, ampersands, apostrophes and equals signs are written bare; only
        // the name with blanks at its ends is wrapped in quotes.
        QVERIFY(text.contains(u"name=Ann & Bob's \"Big\" = Game\r\n"_s));
        QVERIFY(text.contains(u"name=\"  Édition spéciale \"\r\n"_s));
        QVERIFY(!text.contains(u"Never fought"_s));

        // back already holds game 1, to show that Load replaces the list instead of adding to it.
        TRankList back;
        back.Add(1, u"replaced"_s, {});
        FakeRunControl loadRun;
        QVERIFY(back.Load(file, &loadRun).ok());
        // Four progress steps, one per section read.
        QCOMPARE(loadRun.progressValue, 4);
        QCOMPARE(back.GetNum(), 4);
        QCOMPARE(back.FindID(1), -1);
        for (int i = 0; i < list.GetNum(); ++i) {
            const int id = list.GetID(i);
            const int at = back.FindID(id);
            // A game without duels had no section, so it must not come back.
            if (list.GetFight(i) == 0) {
                QCOMPARE(at, -1);
                continue;
            }
            QVERIFY(at >= 0);
            QCOMPARE(back.GetName(at), list.GetName(i));
            QCOMPARE(back.GetImage(at), list.GetImage(i));
            QCOMPARE(back.GetWin(at), list.GetWin(i));
            QCOMPARE(back.GetFight(at), list.GetFight(i));
        }
        QVERIFY(inKeyOrder(back));
    }

    void handWrittenFile()
    {
        // What a person or another ini writer may leave: any case, blanks
        // around the equals sign, comments, keys in another order, a missing
        // count, a section without ID, sections past the count, Windows-1252
        // bytes and bare line feeds.
        const QByteArray bytes = "; my ranking\n"
                                 "[ITEMS]\nNUM = 3\n"
                                 "[0]\n Name = Caf\xe9 Race \nID=42\nFight=3\nWin=1\n"
                                 "[1]\nid=0\nname=skipped\nfight=1\nwin=1\n"
                                 "[2]\nid=43\nfight=2\n"
                                 "[3]\nid=$2C\nname='Single quoted'\nfight=1\nwin=1\n"
                                 "[4]\nid=45\nname=past the count\nfight=1\nwin=1\n";
        TempFolder folder;
        TRankList list;
        QVERIFY(list.Load(folder.write(u"hand.ini"_s, bytes)).ok());
        // The expected order is by key: 43 (0/2), then 42 (1/3), then 44 (1/1). Section [1] with
        // ID 0 is dropped. "$2C" is read as hexadecimal, giving 44. Section [4] lies past num=3
        // and is ignored. Section [2] has no name, image or win, so those read as empty or 0.
        QCOMPARE(contents(list), (QStringList{u"43:0/2"_s, u"42:1/3"_s, u"44:1/1"_s}));
        // The Windows-1252 byte becomes é, and the blanks around the name are trimmed.
        QCOMPARE(list.GetName(list.FindID(42)), u"Café Race"_s);
        QCOMPARE(list.GetName(list.FindID(44)), u"Single quoted"_s);
        QCOMPARE(list.GetImage(list.FindID(43)), QString());
    }

    void unreadableFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // good holds two complete sections but no [items] count, so on its own it counts as cut
        // short.
        const QByteArray good = "[0]\r\nid=13\r\nname=A\r\nimage=\r\nfight=2\r\nwin=1\r\n"
                                "[1]\r\nid=14\r\nname=B\r\nimage=\r\nfight=2\r\nwin=1\r\n";
        // The length is passed because the literal contains zero bytes, which would otherwise end
        // the array early.
        QTest::addRow("binary garbage")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << u"line 1 is neither"_s;
        QTest::addRow("cut short before the count") << good << u"may have been cut short"_s;
        QTest::addRow("cut short inside a line")
            << QByteArray(good + "[items]\r\nnu") << u"line 14 is neither"_s;
        QTest::addRow("count not a number")
            << QByteArray(good + "[items]\r\nnum=two\r\n") << u"\"two\" is not a number"_s;
        QTest::addRow("negative count")
            << QByteArray(good + "[items]\r\nnum=-1\r\n") << u"\"-1\" is not a number"_s;
        // num=2 asks for sections 0, 1 and 2, three in all, but only two are present.
        QTest::addRow("count past the sections")
            << QByteArray(good + "[items]\r\nnum=2\r\n") << u"section \"2\" of 3 is missing"_s;
        QTest::addRow("more wins than duels")
            << QByteArray("[0]\r\nid=13\r\nfight=2\r\nwin=3\r\n[items]\r\nnum=0\r\n")
            << u"3 duels won of 2 fought"_s;
        QTest::addRow("negative duels")
            << QByteArray("[0]\r\nid=13\r\nfight=-2\r\nwin=0\r\n[items]\r\nnum=0\r\n")
            << u"0 duels won of -2 fought"_s;
        QTest::addRow("count not an integer")
            << QByteArray("[0]\r\nid=13\r\nfight=2.5\r\nwin=0\r\n[items]\r\nnum=0\r\n")
            << u"count that is not a number"_s;
        QTest::addRow("section not closed")
            << QByteArray("[0\r\nid=13\r\n[items]\r\nnum=0\r\n") << u"not closed"_s;
        QTest::addRow("key before any section")
            << QByteArray("id=13\r\n[items]\r\nnum=0\r\n") << u"line 1 is neither"_s;
        QTest::addRow("empty file") << QByteArray() << u"cut short"_s;
    }
    // The list holds game 5 before Load, to check that a failed load changes nothing.
    void unreadableFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TempFolder folder;
        TRankList list;
        list.Add(5, u"Kept"_s, {});
        const RankFileStatus status = list.Load(folder.write(u"bad.ini"_s, bytes));
        QCOMPARE(status.kind, RankFileStatus::Kind::Unreadable);
        QVERIFY2(status.reason.contains(reason), qPrintable(status.reason));
        // The list is left as it was.
        QCOMPARE(contents(list), QStringList{u"5:0/0"_s});
    }

    void missingFile()
    {
        TempFolder folder;
        TRankList list;
        list.Add(5, u"Kept"_s, {});
        // A file that does not exist is reported as Missing, not Unreadable, and the list stays as
        // it was.
        QCOMPARE(list.Load(folder.file(u"none.ini"_s)).kind, RankFileStatus::Kind::Missing);
        QCOMPARE(list.GetNum(), 1);
    }

    void saveWithoutDuelsRemovesTheFile()
    {
        TempFolder folder;
        const QString file =
            folder.write(u"joe.ini"_s, QString(section(0, 1, u"A"_s, 1, 1) + items(0)).toUtf8());
        TRankList list;
        QVERIFY(list.Load(file).ok());
        // Reset zeroes every record, so no entry has fought and Save removes the file instead of
        // writing an empty one.
        list.Reset();
        QVERIFY(list.Save(file));
        QVERIFY(!QFile::exists(file));
        QVERIFY(list.Save(file)); // nothing to remove is no failure
    }

    void failedSaveKeepsTheOldFile()
    {
        TempFolder folder;
        // With a plain file named "blocker", no folder of that name can exist for joe.ini to go
        // in.
        folder.write(u"blocker"_s, "a file where a folder should be");
        TRankList list;
        list.Add(1, u"A"_s, {});
        list.Add(2, u"B"_s, {});
        list.Fight(0, 1);
        QString error;
        QVERIFY(!list.Save(folder.file(u"blocker/joe.ini"_s), nullptr, &error));
        QVERIFY(!error.isEmpty());
        // The failed Save must leave the blocking file's bytes untouched.
        QCOMPARE(folder.read(u"blocker"_s), QByteArray("a file where a folder should be"));
    }

    void listOperations()
    {
        TRankList list;
        list.Add(3, u"C"_s, u"c.jpg"_s);
        list.Add(1, u"A"_s, u"a.jpg"_s);
        list.Add(2, u"B"_s, {});
        QCOMPARE(list.GetNum(), 3);
        // Add appends in call order, so game 1, added second, is at position 1.
        QCOMPARE(list.FindID(1), 1);
        QCOMPARE(list.FindID(9), -1);
        // Out of range: nothing, and no crash.
        QCOMPARE(list.GetID(3), 0);
        QCOMPARE(list.GetName(-1), QString());
        QCOMPARE(list.GetImage(7), QString());
        QCOMPARE(list.GetRank(3), 0.0);
        list.Delete(3);
        list.Delete(-1);
        QCOMPARE(list.GetNum(), 3);

        list.Fight(list.FindID(2), list.FindID(3));
        // After the duel, the winner moves to the last position, which is the top of the list.
        QCOMPARE(list.GetID(2), 2); // the winner is on top
        QCOMPARE(list.GetRank(2), 1.0);
        list.Reset();
        // Reset keeps every entry in its place and zeroes only the records, and an all-zero list
        // has nothing to rank.
        QCOMPARE(contents(list), (QStringList{u"3:0/0"_s, u"1:0/0"_s, u"2:0/0"_s}));
        QVERIFY(RankingPositions(list).isEmpty());
        // After a reset the keys are right again: a duel still sorts.
        list.Fight(list.FindID(1), list.FindID(2));
        QCOMPARE(list.GetID(2), 1);
        QVERIFY(inKeyOrder(list));

        list.Delete(list.FindID(1));
        QCOMPARE(list.FindID(1), -1);
        QCOMPARE(list.GetNum(), 2);
    }

    void randomPositions()
    {
        TRankList list;
        // An empty list has no position to pick, and a single entry has no other position, so both
        // return -1.
        QCOMPARE(list.GetRandom(), -1);
        list.Add(1, u"A"_s, {});
        QCOMPARE(list.GetRandomOther(0), -1);
        list.Add(2, u"B"_s, {});
        list.Add(3, u"C"_s, {});
        // A fixed seed makes the draws repeatable, so the bounds below hold on every run.
        list.Seed(7);
        QList<int> seen(3, 0);
        QList<int> others(3, 0);
        for (int i = 0; i < 3000; ++i) {
            const int at = list.GetRandom();
            QVERIFY(at >= 0 && at < 3);
            ++seen[at];
            const int other = list.GetRandomOther(1);
            QVERIFY(other == 0 || other == 2);
            ++others[other];
        }
        // Three thousand draws over three positions give about 1000 each; the bounds allow 150
        // either way.
        for (int count : seen)
            QVERIFY2(count > 850 && count < 1150, qPrintable(QString::number(count)));
        // GetRandomOther(1) never returns 1, so positions 0 and 2 should each get about 1500 of
        // the 3000 draws.
        QVERIFY(others[0] > 1350 && others[0] < 1650);
    }

    void ranking()
    {
        TRankList list;
        for (int id = 1; id <= 4; ++id)
            list.Add(id, u"Game %1"_s.arg(id), {});
        list.Fight(list.FindID(1), list.FindID(2)); // 1: 1/1, 2: 0/1
        list.Fight(list.FindID(3), list.FindID(1)); // 3: 1/1, 1: 1/2
        QStringList lines;
        int number = 0;
        // Positions come best first, and RankingLine formats each as "number) name [id]".
        for (int at : RankingPositions(list))
            lines.append(RankingLine(++number, list.GetName(at), list.GetID(at)));
        // The game that never won is listed last; the one that never fought
        // is not listed.
        QCOMPARE(lines, (QStringList{u"1) Game 3 [3]"_s, u"2) Game 1 [1]"_s, u"3) Game 2 [2]"_s}));
    }

    // Each expected game reads "id|name|image".
    void baseGames_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("games");
        const QString header = u"id,name,image,exp,basegame"_s;
        // Only a row whose exp is exactly "N" is a base game. Game 926 (exp Y), 1b (not an
        // integer), 0 (zero ID), 2302 (lowercase n) and 2303 (too few fields) are all dropped.
        // Game 2301 is kept with an empty image even without a basegame field. Quoted fields may
        // contain commas, and their quotes are removed.
        QTest::addRow("base games only")
            << QStringList{header,
                           u"13,\"Catan, the game\",\"/img/000013.jpg\",N,0"_s,
                           u"926,\"Catan: Seafarers\",\"{}\",Y,13"_s,
                           u"1b,\"Bad ID\",\"\",N,0"_s,
                           u"0,\"Zero\",\"\",N,0"_s,
                           u"2301,\"Agricola\",,N"_s,
                           u"2302,\"lowercase n\",,n"_s,
                           u"2303"_s}
            << QStringList{u"13|Catan, the game|/img/000013.jpg"_s, u"2301|Agricola|"_s};
        QTest::addRow("columns found by name, last of a repeat")
            << QStringList{u"exp,image,name,id,name"_s, u"N,a.jpg,first,5,second"_s}
            << QStringList{u"5|second|a.jpg"_s};
        // The column names must match exactly: "ID" is not "id", so no rows are read.
        QTest::addRow("header names are exact")
            << QStringList{u"ID,name,image,exp"_s, u"5,A,a.jpg,N"_s} << QStringList{};
        QTest::addRow("no image column")
            << QStringList{u"id,name,exp"_s, u"5,A,N"_s} << QStringList{};
        QTest::addRow("header only") << QStringList{header} << QStringList{};
    }
    void baseGames()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, games);
        QStringList got;
        for (const RankGame &game : BaseGamesOfResult(lines))
            got.append(QString::number(game.id) + u'|' + game.name + u'|' + game.image);
        // Comparing the joined texts shows both lists in full when they differ.
        QCOMPARE(got.join(u";"_s), games.join(u";"_s));
    }

    void resultGamesKeepRankFileCounts()
    {
        TRankList list;
        QVERIFY(list.LoadText(section(0, 13, u"Catan"_s, 4, 3) + items(0)).ok());
        const QStringList result{u"id,name,image,exp"_s, u"13,\"Catan (new name)\",,N"_s,
                                 u"14,B,b.jpg,N"_s, u"14,B again,,N"_s};
        // Only game 14 is new, and its repeat is not added again. Game 13 keeps its 3/4 record and
        // its old name; the new game, at 0/0, sorts below it.
        QCOMPARE(AddRankGames(list, BaseGamesOfResult(result)), 1);
        QCOMPARE(contents(list), (QStringList{u"14:0/0"_s, u"13:3/4"_s}));
        QCOMPARE(list.GetName(list.FindID(13)), u"Catan"_s);
    }

    void rankFileNames_data()
    {
        QTest::addColumn<QString>("geeklist");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        QTest::addRow("user only") << u"My list"_s << u"joe"_s << u"joe.ini"_s;
        // The number inside the first pair of square brackets becomes "GL_<number>" ahead of the
        // user name.
        QTest::addRow("user and geeklist")
            << u"My list [12345]"_s << u"joe"_s << u"GL_12345joe.ini"_s;
        QTest::addRow("top games") << u"Top games [777]"_s << u"ann"_s << u"GL_777ann.ini"_s;
        QTest::addRow("first brackets count") << u"a [1] b [2]"_s << u"x"_s << u"GL_1x.ini"_s;
        // A closing bracket before the opening one yields "GL_" with an empty number, while a
        // selector with no brackets adds no prefix at all.
        QTest::addRow("closing before opening") << u"a ] b ["_s << u"x"_s << u"GL_x.ini"_s;
        // Slashes and colons in the user or the number become underscores, so the name stays
        // inside the given folder; dots are kept.
        QTest::addRow("user with a path")
            << QString() << u"../../etc/passwd"_s << u".._.._etc_passwd.ini"_s;
        QTest::addRow("geeklist with a path")
            << u"[/tmp/x:y]"_s << u"joe"_s << u"GL__tmp_x_yjoe.ini"_s;
    }
    void rankFileNames()
    {
        QFETCH(QString, geeklist);
        QFETCH(QString, user);
        QFETCH(QString, name);
        QCOMPARE(RankFileName(u"/home/u/user/"_s, GeeklistIdOfSelector(geeklist), user),
                 u"/home/u/user/"_s + name);
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestRanks)
#include "tst_ranks.moc"

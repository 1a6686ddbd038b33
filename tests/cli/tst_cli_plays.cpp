/*
 * Runs the tabulon-cli plan and plays-year commands in a temporary home folder and checks their
 * exit codes, messages and output. Each test writes the files a command reads, such as a result
 * file, a gamers list or cached site pages. It then runs the command through runCli and compares
 * the captured code, stdout lines or stderr text. Code 0 is success, 1 is a failure while running
 * and 2 is a refused command line, as the refusal rows and the year test show.
 */
#include "analysis/playstats.h"
#include "clirun.h"
#include "common/textfile.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A result file with the player-count columns: Catan best for 2, Brass
// best for 3, Azul best for 5.
void WriteResult(const TempFolder &home)
{
    // Columns 1player to 20player follow the six fixed ones, so the n-player flag is field 5 + n
    // counting from zero; 3player is field 8.
    QByteArray header = "id,name,image,exp,basegame,playingtime";
    for (int n = 1; n <= 20; ++n)
        header += "," + QByteArray::number(n) + "player";
    QByteArray result = header + "\r\n";
    const QList<QPair<QByteArray, int>> games{{"13,Catan", 2}, {"15,Brass", 3}, {"16,Azul", 5}};
    for (const auto &[game, best] : games) {
        // After the id and name, each row fills the fixed columns with image {}, exp N, basegame 0
        // and playing time 60.
        result += game + ",{},N,0,60";
        for (int n = 1; n <= 20; ++n)
            result += n == best ? ",B" : ",N";
        result += "\r\n";
    }
    home.write(u"result.txt"_s, result);
}

QStringList Tail(const QStringList &lines, const QString &from)
{
    // Keeps the lines from the first one equal to from onward, so the plan is read starting at its
    // header row.
    return lines.mid(lines.indexOf(from));
}

} // namespace

class TestCliPlays : public QObject
{
    Q_OBJECT

private slots:
    void plan()
    {
        TempFolder home;
        WriteResult(home);
        home.write(u"gamers.txt"_s, "ann\r\nbob\r\nCarl\r\nDora\r\nEve\r\n");
        const QStringList args{u"plan"_s,     u"--gamers"_s,   home.file(u"gamers.txt"_s),
                               u"--tables"_s, u"2"_s,          u"--seed"_s,
                               u"11"_s,       u"--no-votes"_s, u"--no-history"_s,
                               u"--home"_s,   home.path()};
        const CliRun r = runCli(args);
        QCOMPARE(r.code, 0);
        const QStringList lines = r.lines();
        // The five lines of gamers.txt give five players.
        QCOMPARE(lines.value(0), u"Players: 5, tables: 2"_s);
        const QStringList plan = Tail(lines, u"table\tgame\tID\tgamers"_s);
        // The header plus one row for each of the two tables.
        QCOMPARE(plan.size(), 3);
        // Five gamers over a table of 2 (Catan) and one of 3 (Brass).
        QStringList games{plan[1].section(u'\t', 1, 1), plan[2].section(u'\t', 1, 1)};
        // Sorting removes the table order, which this test does not fix.
        games.sort();
        QCOMPARE(games, (QStringList{u"Brass"_s, u"Catan"_s}));
        QVERIFY(lines.contains(u"Table n° 2"_s));
        // The same seed gives the same plan.
        QCOMPARE(runCli(args).out, r.out);
    }

    void planRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        // Usage errors exit with 2; a missing gamers file is only found while running, so that row
        // expects 1.
        QTest::addRow("no tables")
            << QStringList{u"--gamers"_s, u"gamers.txt"_s} << 2 << u"Usage: tabulon-cli plan"_s;
        QTest::addRow("too many tables")
            << QStringList{u"--gamers"_s, u"gamers.txt"_s, u"--tables"_s, u"21"_s} << 2
            << u"--tables takes a number from 1 to 20"_s;
        QTest::addRow("no such file")
            << QStringList{u"--gamers"_s, u"missing.txt"_s, u"--tables"_s, u"1"_s} << 1
            << u"Can't read the gamers file"_s;
    }
    void planRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, error);
        TempFolder home;
        WriteResult(home);
        // Every argument ending in .txt becomes a path inside home, so missing.txt names a file
        // that is not there.
        for (QString &a : arguments)
            if (a.endsWith(u".txt"_s))
                a = home.file(a);
        const CliRun r =
            runCli(QStringList{u"plan"_s} + arguments + QStringList{u"--home"_s, home.path()});
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
    }

    void planWithCachedSiteData()
    {
        // A site gamer whose files are cached: airplane mode suffices.
        TempFolder home;
        WriteResult(home);
        home.write(u"gamers.txt"_s, "site:ann\r\nCarl\r\n");
        // Ann rates Catan (13) 9 and Azul (16) 3; with one table and two gamers the plan is
        // expected to show Catan, which is also marked best for two.
        home.write(u"user/ann_vote.xml"_s,
                   "<items totalitems=\"2\">\n<item objectid=\"13\"><stats><rating value=\"9\">"
                   "</rating></stats></item>\n<item objectid=\"16\"><stats><rating value=\"3\">"
                   "</rating></stats></item>\n</items>\n");
        // A cached plays page with a total of 0.
        home.write(u"user/ann_play001.xml"_s, "<plays total=\"0\"></plays>\n");
        const CliRun r =
            runCli({u"plan"_s, u"--gamers"_s, home.file(u"gamers.txt"_s), u"--tables"_s, u"1"_s,
                    u"--seed"_s, u"3"_s, u"--airplane"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 0);
        QVERIFY(r.lines().contains(u"Checking votes for ann..."_s));
        QVERIFY(r.lines().contains(u"  Game: Catan (ID:13)"_s));
    }

    void playsYear()
    {
        TempFolder home;
        // Every month's first page is cached and empty but January's.
        for (int month = 1; month <= 12; ++month)
            home.write(u"geeklist/"_s + PlaysYearPageFile(2022, month, 1), "<html></html>\n");
        // Replaces January's empty page with one game link followed by 12 and 5, which become the
        // Plays and Unique values of the saved row.
        home.write(u"geeklist/"_s + PlaysYearPageFile(2022, 1, 1),
                   "<a  href=\"/boardgame/13/catan\" >Catan</a>\n\n\n\n12\n\n\n\n<a>5</a>\n");
        const CliRun r =
            runCli({u"plays-year"_s, u"2022"_s, u"--airplane"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(u"all_plays_2022.csv saved"_s));
        QCOMPARE(LoadTextFile(home.file(u"all_plays_2022.csv"_s)),
                 (QStringList{u"ID,Game,Plays,Unique"_s, u"13;\"Catan\";12;5"_s}));
        // A year that is not a number is refused as a usage error.
        QCOMPARE(runCli({u"plays-year"_s, u"soon"_s, u"--home"_s, home.path()}).code, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliPlays)
#include "tst_cli_plays.moc"

/*
 * Runs tabulon-cli rank show against rank files written in a temporary home and checks the ranking
 * lines, the exit code and a stderr message for each data row. The settings file names user joe
 * and geeklist "My list [12345]". With no options the command reads user/GL_12345joe.ini, and an
 * empty --geeklist= switches it to user/joe.ini. Each output line holds a position, the name,
 * wins/fights and the id.
 */
#include "clirun.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

class TestCliRank : public QObject
{
    Q_OBJECT
private slots:
    void show_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("error");
        // Catan's section has win=3 and fight=3, hence "3/3"; Agricola & Co has win=1 and fight=2,
        // hence "1/2".
        const QStringList geeklistRanking{u"1\tCatan\t3/3\t13"_s, u"2\tAgricola & Co\t1/2\t31260"_s,
                                          u"3\tLost Cities\t0/3\t50"_s};
        QTest::addRow("user and geeklist of the settings")
            << QStringList{} << 0 << geeklistRanking << u"3 games ranked in <"_s;
        QTest::addRow("geeklist given as on the picker")
            << QStringList{u"--geeklist"_s, u"My list [12345]"_s} << 0 << geeklistRanking
            << u"GL_12345joe.ini>"_s;
        QTest::addRow("without a geeklist")
            << QStringList{u"--geeklist="_s} << 0 << QStringList{u"1\tSolo\t1/1\t7"_s}
            << u"1 game ranked in <"_s;
        QTest::addRow("another user without a ranking")
            << QStringList{u"--user"_s, u"bob"_s, u"--geeklist"_s, u"777"_s} << 1 << QStringList{}
            << u"No ranking yet: there is no rank file <"_s;
        QTest::addRow("damaged rank file")
            << QStringList{u"--user"_s, u"ann"_s, u"--geeklist="_s} << 1 << QStringList{}
            << u"ann.ini> cannot be read: section \"1\" of 2 is missing"_s;
        QTest::addRow("no action") << QStringList{u"--user"_s, u"joe"_s} << 2 << QStringList{}
                                   << u"Usage: tabulon-cli rank show"_s;
    }
    void show()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QStringList, lines);
        QFETCH(QString, error);
        TempFolder home;
        home.write(u"tabulon.ini"_s, "[main]\r\nuser=joe\r\ngeeklist=My list [12345]\r\n");
        home.write(u"user/GL_12345joe.ini"_s,
                   "[0]\r\nid=50\r\nname=Lost Cities\r\nfight=3\r\nwin=0\r\n"
                   "[1]\r\nid=31260\r\nname=Agricola & Co\r\nfight=2\r\nwin=1\r\n"
                   "[2]\r\nid=13\r\nname=Catan\r\nfight=3\r\nwin=3\r\n"
                   "[items]\r\nnum=2\r\n");
        home.write(u"user/joe.ini"_s, "[0]\r\nid=7\r\nname=Solo\r\nfight=1\r\nwin=1\r\n"
                                      "[items]\r\nnum=0\r\n");
        // As written, ann.ini is 54 bytes with its CRLF line ends, and the test checks that size
        // after every run.
        home.write(u"user/ann.ini"_s, "[0]\r\nid=7\r\nname=Solo\r\nfight=1\r\nwin=1\r\n"
                                      "[items]\r\nnum=1\r\n");
        QStringList all{u"rank"_s};
        // The usage row leaves out show, so rank alone is refused with code 2.
        if (code != 2)
            all.append(u"show"_s);
        const CliRun r = runCli(all + arguments + QStringList{u"--home"_s, home.path()});
        QCOMPARE(r.code, code);
        QCOMPARE(r.lines(), lines);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // Showing never changes a rank file.
        QCOMPARE(home.read(u"user/ann.ini"_s).size(), 54);
    }
};

QTEST_GUILESS_MAIN(TestCliRank)
#include "tst_cli_rank.moc"

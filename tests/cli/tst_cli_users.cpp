/*
 * Runs the users and what-to-buy commands offline (--airplane) against a temporary home folder
 * filled with cached documents built by GuildPage, RatingsPage, CollectionDocument and the local
 * game helper. guildBuddiesAndInfo checks that guild members and buddies are printed one per line.
 * It also checks that info writes one semicolon-separated row per user asked for, even with
 * nothing cached. failuresAndUsage keeps exit code 1, for data that is not cached, apart from 2,
 * for wrong arguments. whatToBuy follows the ratings of the listed games to another user and that
 * user's collection to a new game list and result file.
 */
#include "clirun.h"
#include "common/commatext.h"
#include "common/textfile.h"
#include "sitepages.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Builds a one-game document with the given id and name and a fixed year; the name is pasted in as
// it is, with no escaping.
QByteArray game(int id, const char *name)
{
    return "<boardgames>\n<boardgame objectid=\"" + QByteArray::number(id) +
           "\">\n<yearpublished>1999</yearpublished>\n<name primary=\"true\" sortindex=\"1\">" +
           name + "</name>\n</boardgame>\n</boardgames>\n";
}

} // namespace

// The users and what-to-buy commands, working from the caches (--airplane)
// as earlier downloads left them.
class TestCliUsers : public QObject
{
    Q_OBJECT
private slots:
    // Unsets TABULON_HOME after each test function, so a value left by one run does not carry into
    // the next.
    void cleanup() { qunsetenv("TABULON_HOME"); }

    void guildBuddiesAndInfo()
    {
        TempFolder home;
        home.write(u"geeklist/guild_1234_page_1.xml"_s,
                   GuildPage("My Guild", 1, {u"ann"_s, u"Bob K"_s}));
        // Page 2 has no members, so the printed list is exactly page 1's two names in their order.
        home.write(u"geeklist/guild_1234_page_2.xml"_s, GuildPage("My Guild", 2, {}));
        home.write(u"geeklist/geekbuddies_Mara K.xml"_s,
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><user id=\"1\" name=\"Mara K\">"
                   "<buddies total=\"1\" page=\"1\"><buddy id=\"2\" name=\"otto\" /></buddies>"
                   "</user>\n");
        home.write(u"user/Mara K_loc.xml"_s, fixture(u"loader/side/user_mara.xml"_s));
        // Every run in this test reads only what is cached under this home folder.
        const QStringList common{u"--airplane"_s, u"--home"_s, home.path()};

        CliRun r = runCli(QStringList{u"users"_s, u"guild"_s, u"1234"_s} + common);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.lines(), (QStringList{u"ann"_s, u"Bob K"_s}));

        r = runCli(QStringList{u"users"_s, u"buddies"_s, u"Mara K"_s} + common);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.lines(), QStringList{u"otto"_s});

        // A user whose document is not cached still gets a line.
        r = runCli(QStringList{u"users"_s, u"info"_s, u"Mara K"_s, u"ghost"_s} + common);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Both users are counted, the one with no cached document too.
        QCOMPARE(r.out, u"Wrote 2 users to "_s + home.file(u"userdata.csv"_s) + u'\n');
        const QStringList lines = LoadTextFile(home.file(u"userdata.csv"_s));
        // The header and one row for each of the two users.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(u"\"username\";\"firstname\";"_s));
        QVERIFY(lines[1].startsWith(u"\"Mara K\";\"Mara\";"_s));
        // The uncached user gets its name followed by fourteen empty quoted fields, fifteen in
        // all, joined by semicolons.
        QCOMPARE(lines[2], u"\"ghost\";"_s + QStringList(14, u"\"\""_s).join(u';'));
    }

    void failuresAndUsage()
    {
        TempFolder home;
        const QStringList common{u"--airplane"_s, u"--home"_s, home.path()};
        // No cached page exists for guild 99, so the run fails with 1 and prints nothing to
        // standard output.
        CliRun r = runCli(QStringList{u"users"_s, u"guild"_s, u"99"_s} + common);
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"Can't start, Guild data not downloaded!"_s));
        QVERIFY(r.out.isEmpty());

        r = runCli(QStringList{u"users"_s, u"buddies"_s, u"nobody"_s} + common);
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());

        // Usage errors give 2: no subcommand, info with no user, guild with an extra argument, and
        // an unknown subcommand.
        for (const QStringList &bad : {QStringList{u"users"_s}, QStringList{u"users"_s, u"info"_s},
                                       QStringList{u"users"_s, u"guild"_s, u"1"_s, u"2"_s},
                                       QStringList{u"users"_s, u"friends"_s, u"x"_s}}) {
            r = runCli(bad + common);
            QCOMPARE(r.code, 2);
        }
        // None of the failed runs created the info file.
        QVERIFY(!QFileInfo::exists(home.file(u"userdata.csv"_s)));
    }

    void whatToBuy()
    {
        TempFolder home;
        // Game 1's list line ends with me, and both games have cached rating pages. In those pages
        // ann rates game 1 at 9, as me does, and bob rates game 2 at 10. ann's collection adds
        // game 30, which is not on the list.
        home.write(u"gamelist.txt"_s, "000001,9,\"\",\"\",\"\",000005,me\r\n000002,2\r\n");
        home.write(u"xml/000001_000001.xml"_s,
                   RatingsPage(1, {{u"ann"_s, u"9"_s}, {u"bob"_s, u"1"_s}, {u"me"_s, u"9"_s}}));
        home.write(u"xml/000002_000001.xml"_s,
                   RatingsPage(2, {{u"ann"_s, u"3"_s}, {u"bob"_s, u"10"_s}}));
        home.write(u"user/ann.xml"_s, CollectionDocument({{1, u"8"_s}, {30, u"9"_s}}));
        home.write(u"xml/000030.xml"_s, game(30, "Thirty"));

        // The --option values hold for this run only; users_pool=1 matches the single name under
        // Users: in the report.
        CliRun r = runCli({u"what-to-buy"_s, u"--user"_s, u"me"_s, u"--airplane"_s, u"--home"_s,
                           home.path(), u"--option"_s, u"users_pool=1"_s, u"--option"_s,
                           u"tag_own=2"_s, u"--option"_s, u"images=0"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList report{u"Highest voted games:"_s,
                                 u"2"_s,
                                 u"1"_s,
                                 QString(),
                                 u"Lowest voted games:"_s,
                                 u"2"_s,
                                 u"1"_s,
                                 QString(),
                                 u"Users:"_s,
                                 u"ann"_s};
        // The report is written to whattobuy.txt and also printed first on standard output, before
        // the load's own message.
        QCOMPARE(LoadTextFile(home.file(u"whattobuy.txt"_s)), report);
        QVERIFY2(r.out.startsWith(report.join(u'\n') + u'\n'), qPrintable(r.out));
        QVERIFY2(r.out.contains(u"Wrote 1 games to "_s), qPrintable(r.out));
        // The game list is replaced by the one new game from ann's collection, with its id padded
        // to six digits.
        QCOMPARE(LoadTextFile(home.file(u"gamelist.txt"_s)), QStringList{u"000030"_s});
        const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
        QCOMPARE(result.size(), 2);
        // In result.txt the header is followed by one row, and that row's id is written without
        // the leading zeros.
        QCOMPARE(FirstCommaItem(result[1]), u"30"_s);
        QVERIFY(result[1].contains(u"Thirty"_s));
    }
};

QTEST_GUILESS_MAIN(TestCliUsers)
#include "tst_cli_users.moc"

#include "clirun.h"
#include "common/commatext.h"
#include "common/textfile.h"
#include "settings/inifile.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

QStringList firstItems(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out.append(line.section(u',', 0, 0));
    return out;
}

} // namespace

// The list commands work from the caches here (--airplane): the user files
// are in place as earlier downloads left them.
class TestCliUser : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("TABULON_HOME"); }

    void userCombinesWithTheSavedList()
    {
        TempFolder home;
        home.write(u"user/ann.xml"_s, fixture(u"lists/ann_v1.xml"_s));
        home.write(u"user/bob.xml"_s, fixture(u"lists/bob_v1.xml"_s));
        home.write(u"gamelist.txt"_s, "000077\r\n000030,kept\r\n");

        CliRun r = runCli({u"user"_s, u"ann + bob"_s, u"--action"_s, u"add"_s, u"--airplane"_s,
                           u"--home"_s, home.path(), u"--option"_s, u"recobest=0"_s, u"--option"_s,
                           u"removedup=1"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, u"ID list: 4 lines in "_s + home.file(u"gamelist.txt"_s) + u'\n');
        const QStringList lines = LoadTextFile(home.file(u"gamelist.txt"_s));
        QCOMPARE(firstItems(lines),
                 (QStringList{u"000077"_s, u"000030"_s, u"000013"_s, u"000002"_s}));
        QVERIFY(lines[2].endsWith(u"\"ann, bob\""_s));

        // "Sub" with a user whose collection is not cached: the list stays,
        // the reason is told, and the run counts as failed.
        r = runCli({u"user"_s, u"carl"_s, u"--action"_s, u"Sub"_s, u"--airplane"_s, u"--home"_s,
                    home.path(), u"--option"_s, u"recobest=0"_s});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"Can't start, BGG user data not downloaded"_s));
        QCOMPARE(LoadTextFile(home.file(u"gamelist.txt"_s)), lines);

        // "Rep" with a user who cannot be had empties the list: the file
        // keeps the list it had, as the window leaves it at its end.
        r = runCli({u"user"_s, u"carl"_s, u"--action"_s, u"Rep"_s, u"--airplane"_s, u"--home"_s,
                    home.path()});
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.startsWith(u"ID list: empty"_s));
        QCOMPARE(LoadTextFile(home.file(u"gamelist.txt"_s)), lines);
    }

    // The user given on the command line is kept as the window keeps it:
    // in the settings and the users' history, so the game load that follows
    // (and any later load) reads the user's collection export.
    void userIsKeptForTheGameLoad()
    {
        TempFolder home;
        home.write(u"user/ann.xml"_s, fixture(u"lists/ann_v1.xml"_s));
        home.write(u"user/ann.csv"_s, fixture(u"lists/ann_export.csv"_s));
        home.write(u"xml/000013.xml"_s, fixture(u"site/game_13.xml"_s));
        home.write(u"history.txt"_s, "zoe\r\n");

        CliRun r = runCli({u"user"_s, u"ann"_s, u"--airplane"_s, u"--home"_s, home.path(),
                           u"--option"_s, u"auto_load=1"_s, u"--option"_s, u"recobest=1"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(u"Wrote 1 games"_s), qPrintable(r.out));
        auto numplays = [&] {
            const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
            const QStringList header = SplitCommaText(result.value(0));
            return SplitCommaText(result.value(1)).value(header.indexOf(u"numplays"_s));
        };
        QCOMPARE(numplays(), u"7"_s);

        IniFile ini;
        QVERIFY(ini.load(home.file(u"tabulon.ini"_s)));
        QCOMPARE(ini.value(u"main"_s, u"user"_s, QString()), u"ann"_s);
        QCOMPARE(LoadTextFile(home.file(u"history.txt"_s)), (QStringList{u"ann"_s, u"zoe"_s}));
        // A run's --option stays that run's own.
        QCOMPARE(ini.value(u"main"_s, u"auto_load"_s, QString()), QString());

        // A later load alone still knows whose collection it is.
        QFile::remove(home.file(u"result.txt"_s));
        r = runCli(
            {u"load"_s, u"--airplane"_s, u"--home"_s, home.path(), u"--option"_s, u"recobest=1"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(numplays(), u"7"_s);
    }

    void largeCollectionReplacesTheList()
    {
        TempFolder home;
        home.write(u"user/ann_lc1.html"_s, fixture(u"lists/lc_page1.html"_s));
        home.write(u"user/ann_lc2.html"_s, fixture(u"lists/lc_empty.html"_s));
        home.write(u"gamelist.txt"_s, "000001\r\n");
        const CliRun r = runCli({u"large-collection"_s, u"ann"_s, u"--action"_s, u"Rep"_s,
                                 u"--airplane"_s, u"--home"_s, home.path()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(LoadTextFile(home.file(u"gamelist.txt"_s)),
                 (QStringList{u"000013"_s, u"000013"_s, u"004001"_s, u"000822"_s}));
    }

    void refusals()
    {
        TempFolder home;
        CliRun r =
            runCli({u"user"_s, u"ann"_s, u"--action"_s, u"Swap"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(u"Unknown list action: Swap"_s));
        r = runCli({u"user"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 2);
        r = runCli({u"large-collection"_s, u" "_s, u"--airplane"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"You must specify an username"_s));
        QVERIFY(!QFile::exists(home.file(u"gamelist.txt"_s)));
    }
};

QTEST_GUILESS_MAIN(TestCliUser)
#include "tst_cli_user.moc"

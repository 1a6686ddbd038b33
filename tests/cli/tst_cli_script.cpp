/*
 * Runs the tabulon-cli script and search commands against an HTTP site that m_site serves on a
 * local address. initTestCase starts that site once, puts an API token in the environment and
 * registers the pages that the script sources and the "tile town" search read. writeSettings then
 * points each test's tabulon.ini at the site's base. check validates scripts without running them,
 * runsEverySource runs a script using every source and compares the saved game list, and search
 * prints tab-separated matches.
 */
#include "clirun.h"
#include "common/commatext.h"
#include "common/textfile.h"
#include "fakesite.h"
#include "sitepages.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

// The script and search commands against the stand-in site.
class TestCliScript : public QObject
{
    Q_OBJECT

    FakeSite m_site;

    void writeSettings(TempFolder &home)
    {
        // The [site] base is the local server's address, so site requests are built on it;
        // version_url is left empty.
        home.write(u"tabulon.ini"_s,
                   "[main]\r\nhiddenfeature=1\r\nwait=0\r\nrecobest=0\r\ncheckver=0\r\n"
                   "[site]\r\nbase=" +
                       m_site.base().toUtf8() + "\r\nversion_url=\r\n");
    }

private slots:
    void initTestCase()
    {
        qputenv("TABULON_API_TOKEN", "0f8fad5b-d9cb-469f-a165-70867728950e");
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        ServeScriptSources(m_site);
        // The query is URL-encoded, so the space in "tile town" appears as %20.
        m_site.setDocument(u"/xmlapi/search?search=tile%20town"_s,
                           "<boardgames><boardgame objectid=\"2301\"><name primary=\"true\">"
                           "Tile Town</name><yearpublished>2019</yearpublished></boardgame>"
                           "<boardgame objectid=\"2302\"><name>Tile Town: Harbour</name>"
                           "</boardgame></boardgames>");
    }
    void cleanup() { qunsetenv("TABULON_HOME"); }

    void check()
    {
        TempFolder home;
        home.write(u"bad.txt"_s, "USER,ADD,1201,ann\r\nSAVE\r\n");
        // Drops the first six lines of the every-source script and joins the rest with LF only, so
        // --check must also accept LF line ends.
        home.write(u"good.txt"_s, ScriptOfEverySource().mid(6).join(u'\n').toUtf8());
        CliRun r = runCli({u"script"_s, home.file(u"bad.txt"_s), u"--check"_s});
        QCOMPARE(r.code, 1);
        // The bad USER line gives one message for each refused option, options 5 to 8, before the
        // error for the SAVE line.
        QCOMPARE(r.lines(), (QStringList{u"Line 1) option n° 5 not allowed, only 0,1,2"_s,
                                         u"Line 1) option n° 6 not allowed, only 0,1,2"_s,
                                         u"Line 1) option n° 7 not allowed, only 0,1,2"_s,
                                         u"Line 1) option n° 8 not allowed, only 0,1,2"_s,
                                         u"Line 2) missing filename for SAVE"_s}));
        r = runCli({u"script"_s, home.file(u"good.txt"_s), u"--check"_s});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, u"Script OK\n"_s);
        // A missing script file fails with code 1.
        r = runCli({u"script"_s, home.file(u"none.txt"_s)});
        QCOMPARE(r.code, 1);
    }

    void runsEverySource()
    {
        TempFolder home;
        writeSettings(home);
        WriteScriptStart(home.path());
        home.write(u"every.txt"_s, ScriptOfEverySource().join(u"\r\n").toUtf8());
        const CliRun r = runCli({u"script"_s, home.file(u"every.txt"_s), u"--home"_s, home.path()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList list = LoadTextFile(home.file(u"gamelist.txt"_s));
        QStringList ids;
        for (const QString &line : list)
            ids.append(FirstCommaItem(line));
        QCOMPARE(ids, ScriptResultIds());
        // saved.txt must hold exactly the same lines as gamelist.txt.
        QCOMPARE(LoadTextFile(home.file(u"saved.txt"_s)), list);
        QCOMPARE(r.lines().first(), u"Script: 6 commands run, 3 lines skipped"_s);
    }

    void search()
    {
        TempFolder home;
        writeSettings(home);
        CliRun r = runCli({u"search"_s, u"tile town"_s, u"--home"_s, home.path()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.lines(),
                 (QStringList{u"2301\tTile Town\t2019"_s, u"2302\tTile Town: Harbour\t"_s}));
        // Nothing on the site for this one.
        r = runCli({u"search"_s, u"gone"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 1);
        // When nothing matches, nothing is printed on stdout.
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliScript)
#include "tst_cli_script.moc"

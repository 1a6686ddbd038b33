/*
 * Tests the geeklist and family commands, which take a list by ID, change the ID list gamelist.txt
 * by an action, and then record the list in tabulon.ini and in a history file. Most tests place
 * fixture XML at the cache path in the home folder and run with --airplane. busySiteWaitIsTold
 * instead points the site at a FakeSite that answers the first request with status 429, and checks
 * the wait message and the retry. storedValue reads back what a run left in the [main] section of
 * tabulon.ini. The tests show Add keeping the old lines, Rep dropping them and Sub removing
 * matching lines.
 */
#include "clirun.h"
#include "common/textfile.h"
#include "fakesite.h"
#include "settings/inifile.h"
#include "tempfolder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

// The geeklist and family commands from the caches (--airplane): the lists
// are in place as earlier downloads left them.
namespace {

QString storedValue(const TempFolder &home, const QString &key)
{
    IniFile ini;
    ini.load(home.file(u"tabulon.ini"_s));
    // Gives an empty string when the key is missing.
    return ini.value(u"main"_s, key, QString());
}

} // namespace

class TestCliGeeklist : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("TABULON_HOME"); }

    void geeklistFromTheCache()
    {
        TempFolder home;
        // The airplane run reads the list from this cache file rather than from the site.
        home.write(u"geeklist/geeklist_123456.xml"_s, fixture(u"lists/geeklist_123456.xml"_s));
        home.write(u"gamelist.txt"_s, "000077\r\n");
        const QString list = home.file(u"gamelist.txt"_s);

        // The picker entry form names the same list.
        CliRun r = runCli({u"geeklist"_s, u"Spring auction [123456]"_s, u"--action"_s, u"Add"_s,
                           u"--airplane"_s, u"--home"_s, home.path(), u"--option"_s,
                           u"geeklist_extra=1"_s});
        // On failure the message shows the command's error text.
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The "name [id]" form from the picker is accepted as well as a bare ID; the output names
        // the list and the line count.
        QCOMPARE(r.out, u"Geeklist: Spring auction & trade 2023 \\91\\EU\\93\\ [123456]\n"
                        "ID list: 4 lines in "_s +
                            list + u'\n');
        const QStringList lines = LoadTextFile(list);
        // Four lines: the old 000077 kept by Add, plus the three lines from this list
        // (busySiteWaitIsTold gets 3 from the same fixture).
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], u"000077"_s);
        // With geeklist_extra=1 more fields follow the item text, which is quoted because it holds
        // a comma.
        QCOMPARE(lines[3], u"030549,N/A,,,,,,\"Sold, thanks!\",12,1,18,USD,seller1"_s);

        // Without extra the lines end with the item text.
        r = runCli({u"geeklist"_s, u"123456"_s, u"--action"_s, u"Rep"_s, u"--airplane"_s,
                    u"--home"_s, home.path()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Rep drops 000077, so the 030549 line moves from index 3 to 2 and now ends at the item
        // text.
        QCOMPARE(LoadTextFile(list).value(2), u"030549,N/A,,,,,,\"Sold, thanks!\""_s);

        // The list is kept as the window keeps it at its end: in the
        // settings and, as its picker entry, in the geeklists' history.
        const QString entry = u"Spring auction & trade 2023 \\91\\EU\\93\\ [123456]"_s;
        // The setting holds the entry form, even though this last run passed the bare ID.
        QCOMPARE(storedValue(home, u"geeklist"_s), entry);
        // A single history entry, although two runs named the list, once by entry and once by bare
        // ID.
        QCOMPARE(LoadTextFile(home.file(u"geeklist.txt"_s)), QStringList{entry});
    }

    void familyFromTheCache()
    {
        TempFolder home;
        home.write(u"geeklist/family_8374.xml"_s, fixture(u"lists/family_8374.xml"_s));
        // The ID 000013 appears twice, once with a second field.
        home.write(u"gamelist.txt"_s, "000013,8\r\n000001\r\n000013\r\n");
        const QString list = home.file(u"gamelist.txt"_s);

        CliRun r = runCli({u"family"_s, u"8374"_s, u"--action"_s, u"Sub"_s, u"--airplane"_s,
                           u"--home"_s, home.path()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith(u"Family: Country: Germany & Austria [8374]\n"_s));
        // After Sub the plain 000013 line is gone while 000013,8 and 000001 stay.
        QCOMPARE(LoadTextFile(list), (QStringList{u"000013,8"_s, u"000001"_s}));
        QCOMPARE(storedValue(home, u"family"_s), u"Country: Germany & Austria [8374]"_s);
        QCOMPARE(LoadTextFile(home.file(u"family.txt"_s)),
                 QStringList{u"Country: Germany & Austria [8374]"_s});

        // A family that is not cached: told, the run fails, the file stays.
        r = runCli({u"family"_s, u"99"_s, u"--action"_s, u"Rep"_s, u"--airplane"_s, u"--home"_s,
                    home.path()});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"Can't start, family data not downloaded"_s));
        // The failed run leaves the list exactly as the Sub run wrote it.
        QCOMPARE(LoadTextFile(list), (QStringList{u"000013,8"_s, u"000001"_s}));
    }

    // When the site asks to wait, the progress lines say so, then the
    // command goes on.
    void busySiteWaitIsTold()
    {
        // Sets a token in the environment for the run against the fake site.
        qputenv("TABULON_API_TOKEN", "0f8fad5b-d9cb-469f-a165-70867728950e");
        FakeSite site;
        QVERIFY2(site.start(), qPrintable(site.error()));
        site.setDocument(u"/xmlapi/geeklist/123456"_s, fixture(u"lists/geeklist_123456.xml"_s));
        // Only the first request to this path (times 1) gets status 429 with a retry-after of 1 s;
        // later requests get the document.
        site.setRules({QJsonObject{{u"match"_s, u"/xmlapi/geeklist/123456"_s},
                                   {u"times"_s, 1},
                                   {u"status"_s, 429},
                                   {u"retry_after"_s, u"1"_s}}});
        TempFolder home;
        // wait=0 removes the delay between calls, and base sends requests to the fake site.
        home.write(u"tabulon.ini"_s, "[main]\r\nwait=0\r\n[site]\r\nbase=" + site.base().toUtf8() +
                                         "\r\nversion_url=\r\n");
        const CliRun r = runCli({u"geeklist"_s, u"123456"_s, u"--home"_s, home.path()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(u"The site is busy: waiting 1 s (try 1 of 5)\n"_s),
                 qPrintable(r.err));
        // Two requests: the refused one and its retry.
        QCOMPARE(site.requestCount(), 2);
        // No ID list existed before, so the three lines come from the list alone.
        QCOMPARE(LoadTextFile(home.file(u"gamelist.txt"_s)).size(), 3);
    }

    void refusals()
    {
        TempFolder home;
        CliRun r = runCli({u"geeklist"_s, u"--home"_s, home.path()});
        // With no ID at all the arguments are refused (exit 2); a blank ID below passes parsing
        // and fails the run (exit 1).
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(u"Give one geeklist ID"_s));
        r = runCli({u"family"_s, u" "_s, u"--airplane"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"You must specify a family ID"_s));
        // Neither refusal creates the ID list.
        QVERIFY(!QFile::exists(home.file(u"gamelist.txt"_s)));
    }
};

QTEST_GUILESS_MAIN(TestCliGeeklist)
#include "tst_cli_geeklist.moc"

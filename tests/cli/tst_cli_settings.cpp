/*
 * Runs tabulon-cli settings and run-cartomat in a temporary home and checks how settings are read,
 * printed and overridden. settings prints every key as section/key=value. Values come from
 * defaults, then either tabulon.ini or a --profile file, then any --option assignments, and in
 * these tests the assignments leave the file unchanged. run-cartomat saves the result file, looks
 * for the card program and its script, and starts the program with the script path and /PRINT; the
 * shell script from installStandIn records those arguments. Refused options and extra arguments
 * exit with 2, and a missing program or script exits with 1.
 */
#include "clirun.h"
#include "tempfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

CliRun settingsOf(const TempFolder &home, const QStringList &more = {})
{
    return runCli(QStringList{u"settings"_s, u"--home"_s, home.path()} + more);
}

// A stand-in card program that writes its arguments to args.txt beside it.
void installStandIn(const TempFolder &home)
{
    // The script works in its own folder, writes one argument per line to args.part and renames it
    // to args.txt, so args.txt only appears once it is complete.
    const QString program = home.write(
        u"cartomat/cartomat"_s, "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n"
                                "printf '%s\\n' \"$@\" > args.part\nmv args.part args.txt\n");
    // Without the owner execute bit the program could not be started.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
}

} // namespace

class TestCliSettings : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("TABULON_HOME"); }

    void printsEveryKeyInTheFileForm()
    {
        TempFolder home;
        const CliRun r = settingsOf(home);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QStringList lines = r.lines();
        for (const QString &line :
             {u"main/action=0"_s, u"main/wait=2000"_s, u"main/tag_own=1"_s, u"main/tag_pre=2"_s,
              u"main/sepa_tags=\", \""_s, u"main/sepa_mechanic=\"\\13\\\""_s, u"main/full=0"_s,
              u"main/save_unicode=1"_s, QString(u"main/result="_s + home.path() + u"result.txt"_s),
              u"main/bgggame=https://boardgamegeek.com/boardgame/"_s, u"setup/curr0=USD"_s,
              u"setup/conv0=1"_s, u"setup/days=365"_s, u"site/base=https://boardgamegeek.com"_s,
              u"site/version_url="_s})
            QVERIFY2(lines.contains(line), qPrintable(line));
        // No line from any other section, such as paths, may be printed.
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(u"main/"_s) || line.startsWith(u"setup/"_s) ||
                         line.startsWith(u"site/"_s),
                     qPrintable(line));
        // Neither the API token key nor its value may appear in the output.
        QVERIFY(!r.out.contains(u"token"_s, Qt::CaseInsensitive));
        // Printing is all it does.
        QVERIFY(!QFileInfo::exists(home.file(u"tabulon.ini"_s)));
    }

    void readsTheSettingsFileAndOverridesForOneRun()
    {
        TempFolder home;
        const QByteArray ini = "[main]\nwait=5000\nuser=ann\n[setup]\ndays=30\n"
                               "[site]\nbase=http://127.0.0.1:9\napi_token=secret\n";
        home.write(u"tabulon.ini"_s, ini);
        CliRun r = settingsOf(home);
        QCOMPARE(r.code, 0);
        QVERIFY(r.lines().contains(u"main/wait=5000"_s));
        QVERIFY(r.lines().contains(u"setup/days=30"_s));
        QVERIFY(r.lines().contains(u"site/base=http://127.0.0.1:9"_s));
        // bgggame follows the site base, with /boardgame/ appended.
        QVERIFY(r.lines().contains(u"main/bgggame=http://127.0.0.1:9/boardgame/"_s));
        QVERIFY(!r.out.contains(u"secret"_s));

        r = settingsOf(home,
                       {u"--option"_s, u"wait=2500"_s, u"--option"_s, u"days=10"_s, u"--option"_s,
                        u"setup/curr3=CHF"_s, u"--option"_s, u"sepa_tags=\" ; \""_s});
        QCOMPARE(r.code, 0);
        QVERIFY(r.lines().contains(u"main/wait=2500"_s));
        // user still comes from the file, since no override touches it.
        QVERIFY(r.lines().contains(u"main/user=ann"_s));
        QVERIFY(r.lines().contains(u"setup/days=10"_s));
        QVERIFY(r.lines().contains(u"setup/curr3=CHF"_s));
        QVERIFY(r.lines().contains(u"main/sepa_tags=\" ; \""_s));
        QCOMPARE(home.read(u"tabulon.ini"_s), ini); // for this run only
    }

    void badOverridesAreRefused_data()
    {
        QTest::addColumn<QString>("assignment");
        QTest::addRow("unknown key") << u"nosuch=1"_s;
        QTest::addRow("not a number") << u"wait=soon"_s;
        QTest::addRow("no equals sign") << u"wait"_s;
        QTest::addRow("key of another section") << u"paths/paths_left=3"_s;
    }
    void badOverridesAreRefused()
    {
        QFETCH(QString, assignment);
        TempFolder home;
        const CliRun r = settingsOf(home, {u"--option"_s, assignment});
        // A bad assignment gives code 2, an empty stdout and a message on stderr.
        QCOMPARE(r.code, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }

    void profileLoadsFirst()
    {
        TempFolder home;
        home.write(u"tabulon.ini"_s, "[main]\nwait=5000\nuser=ann\n");
        home.write(u"Evening.ini"_s, "[main]\nuser=bob\n");
        // The lowercase name evening finds Evening.ini, and .ini is added when the name lacks it.
        CliRun r = settingsOf(home, {u"--profile"_s, u"evening"_s});
        QCOMPARE(r.code, 0);
        QVERIFY(r.lines().contains(u"main/user=bob"_s));
        QVERIFY(r.lines().contains(u"main/wait=2000"_s)); // absent from the profile: default
        // The profile is recorded as evening.ini, in the case it was given.
        QVERIFY(r.lines().contains(u"main/last_profile=evening.ini"_s));

        r = settingsOf(home, {u"--profile"_s, u"evening.ini"_s, u"--option"_s, u"user=cy"_s});
        // An --option still wins over the value from the profile.
        QVERIFY(r.lines().contains(u"main/user=cy"_s));

        r = settingsOf(home, {u"--profile"_s, u"morning"_s});
        QCOMPARE(r.code, 2);
        // A missing profile is a usage error whose message names the file it looked for.
        QVERIFY(r.err.contains(u"morning.ini"_s));
    }

    void runCartomat()
    {
        TempFolder home;
        home.write(u"result.txt"_s, "id,name\n13,Catan\n");
        home.write(u"tabulon.ini"_s, "[main]\nsave_unicode=0\ncartomat=2\n");

        CliRun r = runCli({u"run-cartomat"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"Cartomat program not found"_s), qPrintable(r.err));
        // The game list was saved all the same, in the file's own line ends.
        QCOMPARE(home.read(u"result.txt"_s), QByteArray("id,name\r\n13,Catan\r\n"));

        installStandIn(home);
        r = runCli({u"run-cartomat"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"Cartomat script not found"_s), qPrintable(r.err));

        // The folder name contains a space, to show that the path stays one argument.
        const QString script = home.write(u"my cards/deck.txt"_s, "layout");
        r = runCli({u"run-cartomat"_s, u"--home"_s, home.path(), u"--option"_s,
                    u"cartomatscript="_s + script});
        QCOMPARE(r.code, 0);
        // The command line shown puts the script path in quotes.
        QVERIFY2(r.out.contains(u"\""_s + script + u"\" /PRINT"_s), qPrintable(r.out));
        const QString record = home.file(u"cartomat/args.txt"_s);
        // args.txt may only appear after run-cartomat returns, so the test polls for up to 10000
        // ms.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), 10000);
        // Two lines: the whole path, space included, and then /PRINT.
        QCOMPARE(home.read(u"cartomat/args.txt"_s), (script + u"\n/PRINT\n"_s).toUtf8());

        r = runCli({u"run-cartomat"_s, u"--home"_s, home.path(), u"extra"_s});
        // An extra positional argument is refused with code 2.
        QCOMPARE(r.code, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliSettings)
#include "tst_cli_settings.moc"

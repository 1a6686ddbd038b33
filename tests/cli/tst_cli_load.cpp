/*
 * Tests the load command end to end, along with what every command shares: help, version, the
 * usage text and the common options. Runs go through runCli with a fresh TempFolder as --home.
 * Some runs load the demo folder from its caches with --airplane. Others write a tabulon.ini whose
 * site base points at a FakeSite serving chosen game documents and rules. ConsoleRunControl is
 * also tested directly on a string stream. The exit codes checked are 0 for success, 1 for a
 * failed or refused run, 2 for bad arguments or options, 3 when some games could not be
 * downloaded, and 130 when a signal stopped the run. Refusals and stops must leave an earlier
 * result.txt as it was.
 */
#include "clirun.h"
#include "commands.h"
#include "common/commatext.h"
#include "common/textfile.h"
#include "consolerun.h"
#include "consumers/versioncheck.h"
#include "fakesite.h"
#include "readonlyfolder.h"
#include "sitepages.h"
#include "tempfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

class TestCliLoad : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("TABULON_HOME"); }

    void loadsTheDemoFolder()
    {
        TempFolder home;
        copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), home.path());
        const CliRun r = runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(u"Wrote "_s), qPrintable(r.out));
        // The summary line names the full path of the result written.
        QVERIFY(r.out.contains(home.file(u"result.txt"_s)));

        const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
        QVERIFY(result.size() > 20);
        QVERIFY(result.first().startsWith(u"id,name,designer,publisher,artist,"_s));
        // The game count in the summary is the line count minus the header.
        QVERIFY(r.out.contains(u"Wrote "_s + QString::number(result.size() - 1) + u" games"_s));
        // Besides the result, the load writes these side tables into the folder.
        for (const char *table :
             {"tbDesigner.txt", "tbExpansion.txt", "tbReimp.txt", "result_alt.txt"})
            QVERIFY2(QFileInfo::exists(home.file(QString::fromLatin1(table))), table);
        // Progress goes to the error stream, the summary alone to the output.
        QCOMPARE(r.out.count(u'\n'), 1);
    }

    // A game the site does not have is named and the run says so by its
    // code; the others are written.
    void missingGameEndsWithCodeThree()
    {
        FakeSite site;
        QVERIFY2(site.start(), qPrintable(site.error()));
        // Only game 13 has a document, so 4108 in the list cannot be downloaded.
        site.setDocument(u"/xmlapi/boardgame/13?stats=1"_s,
                         "<boardgames>\n<boardgame objectid=\"13\">\n<name primary=\"true\" "
                         "sortindex=\"1\">Harbour</name>\n</boardgame>\n</boardgames>\n");
        TempFolder home;
        // base sends every request to the fake site; version_url is left empty.
        home.write(u"tabulon.ini"_s, "[site]\nbase=" + site.base().toUtf8() + "\nversion_url=\n");
        home.write(u"gamelist.txt"_s, "13\n4108\n");
        const CliRun r = runCli({u"load"_s, u"--home"_s, home.path(), u"--option"_s,
                                 u"hiddenfeature=1"_s, u"--option"_s, u"wait=0"_s, u"--option"_s,
                                 u"price=0"_s, u"--option"_s, u"images=0"_s});
        // Exit 3 means the run finished but some games were missing.
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(u"1 game could not be downloaded: 4108"_s), qPrintable(r.err));
        QVERIFY2(r.out.startsWith(u"Wrote 1 games"_s), qPrintable(r.out));
        // Two lines: the header and game 13.
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)).size(), 2);
    }

    // SIGTERM while the last game downloads is a Stop: nothing is written.
    void terminateDuringTheLastGame()
    {
        FakeSite site;
        QVERIFY2(site.start(), qPrintable(site.error()));
        for (const int id : {1, 2, 3})
            site.setDocument(u"/xmlapi/boardgame/%1?stats=1"_s.arg(id),
                             "<boardgames>\n<boardgame objectid=\"" + QByteArray::number(id) +
                                 "\">\n<name primary=\"true\" sortindex=\"1\">G</name>\n"
                                 "</boardgame>\n</boardgames>\n");
        // This rule slows the answer for game 3, so the signal can arrive while it downloads.
        site.setRules({QJsonObject{{u"match"_s, u"/xmlapi/boardgame/3?stats=1"_s},
                                   {u"slow_ms"_s, 400},
                                   {u"chunks"_s, 5}}});
        TempFolder home;
        home.write(u"tabulon.ini"_s, "[site]\nbase=" + site.base().toUtf8() + "\nversion_url=\n");
        home.write(u"gamelist.txt"_s, "1\n2\n3\n");
        // An earlier result, which the stopped run must leave as it is.
        home.write(u"result.txt"_s, "previous\r\n");
        // The timer raises SIGTERM 800 ms later in this process, where runCli runs the command,
        // while game 3 is still arriving.
        QTimer::singleShot(800, [] { std::raise(SIGTERM); });
        const CliRun r = runCli({u"load"_s, u"--home"_s, home.path(), u"--option"_s,
                                 u"hiddenfeature=1"_s, u"--option"_s, u"wait=0"_s, u"--option"_s,
                                 u"price=0"_s, u"--option"_s, u"images=0"_s});
        QCOMPARE(r.code, 130);
        QVERIFY2(r.err.contains(u"Stopped: nothing was written."_s), qPrintable(r.err));
        QCOMPARE(home.read(u"result.txt"_s), QByteArray("previous\r\n"));
        // No side table is written either.
        QVERIFY(!QFileInfo::exists(home.file(u"tbDesigner.txt"_s)));
        // The last request was game 3, which shows the stop came during that download.
        QCOMPARE(site.requests().last().key, u"/xmlapi/boardgame/3?stats=1"_s);
    }

    void optionsChangeTheRun()
    {
        {
            // A calls delay below the site's limit is raised, and told.
            TempFolder home;
            // 500 ms is below the 2000 ms the site allows; the settings command reports the raise
            // on the error stream.
            home.write(u"tabulon.ini"_s, "[main]\nwait=500\n");
            const CliRun r = runCli({u"settings"_s, u"--home"_s, home.path()});
            QCOMPARE(r.code, 0);
            QVERIFY2(r.err.contains(u"The calls delay of 500 ms is below the site's limit: 2000 ms "
                                    "is used."_s),
                     qPrintable(r.err));
        }
        TempFolder home;
        copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), home.path());
        const CliRun r = runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path(),
                                 u"--option"_s, u"images=0"_s, u"--option"_s, u"descri=0"_s});
        QCOMPARE(r.code, 0);
        const QStringList header = LoadTextFile(home.file(u"result.txt"_s)).value(0).split(u',');
        QVERIFY(!header.contains(u"image"_s));
        QVERIFY(!header.contains(u"description"_s));
        // category stays, so the test knows the header was not simply emptied.
        QVERIFY(header.contains(u"category"_s));
    }

    void sideDownloadsFromTheCache()
    {
        TempFolder home;
        copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), home.path());
        // Two pages of ratings and a page of plays of game 13 in the cache.
        for (int page = 1; page <= 2; ++page)
            home.write(u"xml/000013_%1.xml"_s.arg(page, 6, 10, QChar(u'0')),
                       RatingCommentsPage(13, page, 150));
        // The plays page goes under a name with P before its number, next to the rating pages.
        home.write(u"xml/000013_P000001.xml"_s, GamePlaysPage(13, 1, 40));
        // The down_ options and download_tag turn on the side downloads; with --airplane they are
        // read from the cache files written above.
        const CliRun r =
            runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path(), u"--option"_s,
                    u"down_votes=1"_s, u"--option"_s, u"down_plays=1"_s, u"--option"_s,
                    u"down_playu=1"_s, u"--option"_s, u"date_range=0"_s, u"--option"_s,
                    u"down_lang=1"_s, u"--option"_s, u"download_tag=1"_s});
        QCOMPARE(r.code, 0);
        const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
        const QStringList header = result.value(0).split(u',');
        for (const QString &name : {u"vote_1"_s, u"vote_10"_s, u"plays"_s, u"unique"_s,
                                    u"language"_s, u"tags"_s, u"tags_user"_s})
            QVERIFY2(header.contains(name), qPrintable(name));
        // The first data row is game 13, the one whose pages were cached.
        const QStringList catan = SplitCommaText(result.value(1));
        QCOMPARE(catan.value(header.indexOf(u"vote_3"_s)), u"15"_s);
        QCOMPARE(catan.value(header.indexOf(u"plays"_s)), u"40"_s);
        QCOMPARE(LoadTextFile(home.file(u"csv/votes_000013.csv"_s)).size(), 151);
        QVERIFY(QFileInfo::exists(home.file(u"csv/playt_000013.csv"_s)));
    }

    void progressLineShowsThePercentage()
    {
        QString text;
        QTextStream err(&text);
        cli::ConsoleRunControl run(err);
        run.setStatus(StatusField::Current, u"50.00% CATAN (ID: 13)"_s);
        // One line per half second at most.
        QTest::qSleep(600);
        run.setStatus(StatusField::Perc, u"Download votes: 66%"_s);
        // The Perc text is joined to the Current text with " - " on one line.
        QVERIFY2(text.endsWith(u"50.00% CATAN (ID: 13) - Download votes: 66%\n"_s),
                 qPrintable(text));
        QTest::qSleep(600);
        run.setStatus(StatusField::Perc, QString());
        run.setStatus(StatusField::Current, u"100.00% Carcassonne (ID: 822)"_s);
        // Once Perc is cleared, a new Current text is printed alone on its own line.
        QVERIFY2(text.endsWith(u"\n100.00% Carcassonne (ID: 822)\n"_s), qPrintable(text));
    }

    // Relative data paths name folders of the program folder, wherever the
    // command is started from.
    void relativePathsFollowTheProgramFolder()
    {
        TempFolder home;
        TempFolder elsewhere;
        copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), home.path());
        const QString before = QDir::currentPath();
        // Starts the run from an unrelated current folder.
        QDir::setCurrent(elsewhere.path());
        const CliRun r = runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path(),
                                 u"--option"_s, u"xmlpath=xml"_s, u"--option"_s,
                                 u"imagespath=img"_s, u"--option"_s, u"result=out/result.txt"_s});
        // Restored before any check, because a failing QVERIFY returns and would leave the current
        // folder changed.
        QDir::setCurrent(before);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // result=out/result.txt is resolved under the home folder, and its out folder is created.
        QVERIFY2(r.out.contains(u"Wrote 31 games to "_s + home.file(u"out/result.txt"_s)),
                 qPrintable(r.out));
        // 32 lines: the header plus the 31 demo games.
        QCOMPARE(LoadTextFile(home.file(u"out/result.txt"_s)).size(), 32);
        // Nothing was created in the folder the command ran from.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Nothing can be written into the program folder: the run says which
    // file failed and why, never its success line, and ends non-zero.
    void readOnlyProgramFolder()
    {
        TempFolder home;
        copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), home.path());
        CliRun r;
        {
            // Both guards end with this block, so the folders are writable again before the checks
            // and before TempFolder cleanup.
            ReadOnlyFolder guard(home.path());
            ReadOnlyFolder images(home.file(u"img"_s));
            // Where the folder cannot be made read-only, the test is skipped rather than failed.
            if (!guard.effective())
                QSKIP("cannot make a folder read-only here");
            r = runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path()});
        }
        QCOMPARE(r.code, 1);
        QVERIFY2(!r.out.contains(u"Wrote"_s), qPrintable(r.out));
        // The message names the file and then, after ": ", the reason.
        QVERIFY2(r.err.contains(u"Cannot write "_s + home.file(u"result.txt"_s) + u": "_s),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(home.file(u"result.txt"_s)));
    }

    void startFailuresAndBadOptions_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // An empty home has no ID list, so the load fails at start with exit 1; option errors are
        // rejected as arguments with exit 2.
        QTest::addRow("no ID list") << QStringList{} << 1 << u"The game list is empty"_s;
        QTest::addRow("unknown key")
            << QStringList{u"--option"_s, u"nosuchkey=1"_s} << 2 << u"Unknown settings key"_s;
        QTest::addRow("bad value") << QStringList{u"--option"_s, u"images=many"_s} << 2
                                   << u"Not a valid value for images"_s;
        QTest::addRow("no assignment")
            << QStringList{u"--option"_s, u"images"_s} << 2 << u"Not a key=value setting"_s;
    }
    void startFailuresAndBadOptions()
    {
        QFETCH(QStringList, extra);
        QFETCH(int, code);
        QFETCH(QString, message);
        TempFolder home;
        const CliRun r =
            runCli(QStringList{u"load"_s, u"--airplane"_s, u"--home"_s, home.path()} + extra);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // No failed start writes a result.
        QVERIFY(!QFileInfo::exists(home.file(u"result.txt"_s)));
    }

    // An ID list whose lines name no game would replace the result with an
    // empty one: it is refused as an empty list is, and the result stays.
    void listWithoutAGameIsRefused_data()
    {
        QTest::addColumn<QByteArray>("gamelist");
        QTest::addColumn<QString>("message");
        const QString noId = u"The game list holds no game ID"_s;
        QTest::addRow("empty file") << QByteArray() << u"The game list is empty"_s;
        QTest::addRow("one empty line") << QByteArray("\r\n") << noId;
        QTest::addRow("words") << QByteArray("Catan\r\nthe games I own\r\n") << noId;
        // 0, -13, empty fields and 1.5 are each rejected as a game ID.
        QTest::addRow("no positive number")
            << QByteArray("0\r\n-13\r\n,,\r\n1.5,Catan\r\n") << noId;
        QByteArray binary;
        // Builds 2048 bytes from a fixed formula, so every run feeds the same bytes.
        for (int i = 0; i < 2048; ++i)
            binary += char((i * 7919 + 13) % 256);
        QTest::addRow("binary") << binary << noId;
        // Invalid UTF-8 gives the no-ID message, not the empty-list one, because the file does
        // hold lines.
        QTest::addRow("invalid UTF-8") << QByteArray("\xff\xfe\xc3(\x80\r\n\xe2\x82\r\n") << noId;
    }
    void listWithoutAGameIsRefused()
    {
        QFETCH(QByteArray, gamelist);
        QFETCH(QString, message);
        TempFolder home;
        home.write(u"gamelist.txt"_s, gamelist);
        const QByteArray previous = "id,name\r\n13,Catan\r\n";
        home.write(u"result.txt"_s, previous);
        const CliRun r = runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // The earlier result is still there, byte for byte.
        QCOMPARE(home.read(u"result.txt"_s), previous);
    }

    void helpAndVersion()
    {
        // One version for both programs: the window's title says it too.
        const CliRun version = runCli({u"--version"_s});
        QCOMPARE(version.code, 0);
        QCOMPARE(version.out, u"tabulon-cli "_s + ProgramVersion() + u'\n');
        // The title shown by the window ends with the same version the CLI prints.
        QVERIFY(ProgramTitle().endsWith(u"Ver "_s + ProgramVersion()));
        const CliRun help = runCli({u"load"_s, u"--help"_s});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains(u"--airplane"_s));
        // An unknown command is a usage error.
        QCOMPARE(runCli({u"nosuchcommand"_s}).code, 2);
    }

    // The usage lists every command the dispatch knows, and each of them
    // answers its own --help.
    void usageListsEveryCommand()
    {
        const CliRun usage = runCli({u"--help"_s});
        QCOMPARE(usage.code, 0);
        QVERIFY(!cli::Commands().empty());
        for (const cli::Command &command : cli::Commands()) {
            const QString name = QString::fromLatin1(command.name);
            const QString summary = QString::fromLatin1(command.summary);
            // Each command must appear at the start of a line indented by two spaces.
            const qsizetype at = usage.out.indexOf(u"\n  "_s + name);
            QVERIFY2(at >= 0, qPrintable(name));
            // The command's summary must follow its name somewhere later in the usage.
            QVERIFY2(usage.out.indexOf(summary, at) > at, qPrintable(name));
            const CliRun help = runCli({name, u"--help"_s});
            QCOMPARE(help.code, 0);
            QVERIFY2(help.out.startsWith(u"Usage: tabulon-cli "_s + name + u' '),
                     qPrintable(help.out));
            // Every command's help must list the four common options.
            for (const char *option : {"--home", "--profile", "--option", "--airplane"})
                QVERIFY2(help.out.contains(QLatin1String(option)),
                         qPrintable(name + u' ' + QLatin1String(option)));
        }

        // Without a command the usage is an error's text.
        const CliRun none = runCli({});
        // With no command, the usage goes to the error stream with exit 2, and nothing goes to the
        // output.
        QCOMPARE(none.code, 2);
        QVERIFY(none.out.isEmpty());
        QVERIFY(none.err.contains(u"Commands:"_s));

        // The common options work with every command: airplane mode here.
        TempFolder home;
        const CliRun settings = runCli({u"settings"_s, u"--airplane"_s, u"--home"_s, home.path()});
        QCOMPARE(settings.code, 0);
        // --airplane shows up in the settings output as main/airplane_mode=1.
        QVERIFY(settings.lines().contains(u"main/airplane_mode=1"_s));
    }
};

QTEST_GUILESS_MAIN(TestCliLoad)
#include "tst_cli_load.moc"

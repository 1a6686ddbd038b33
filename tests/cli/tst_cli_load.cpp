#include "clirun.h"
#include "commands.h"
#include "common/textfile.h"
#include "tempfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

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
        QVERIFY(r.out.contains(home.file(u"result.txt"_s)));

        const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
        QVERIFY(result.size() > 20);
        QVERIFY(result.first().startsWith(u"id,name,designer,publisher,artist,"_s));
        QVERIFY(r.out.contains(u"Wrote "_s + QString::number(result.size() - 1) + u" games"_s));
        for (const char *table :
             {"tbDesigner.txt", "tbExpansion.txt", "tbReimp.txt", "result_alt.txt"})
            QVERIFY2(QFileInfo::exists(home.file(QString::fromLatin1(table))), table);
        // Progress goes to the error stream, the summary alone to the output.
        QCOMPARE(r.out.count(u'\n'), 1);
    }

    void optionsChangeTheRun()
    {
        TempFolder home;
        copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), home.path());
        const CliRun r = runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path(),
                                 u"--option"_s, u"images=0"_s, u"--option"_s, u"descri=0"_s});
        QCOMPARE(r.code, 0);
        const QStringList header = LoadTextFile(home.file(u"result.txt"_s)).value(0).split(u',');
        QVERIFY(!header.contains(u"image"_s));
        QVERIFY(!header.contains(u"description"_s));
        QVERIFY(header.contains(u"category"_s));
    }

    void startFailuresAndBadOptions_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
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
        QVERIFY(!QFileInfo::exists(home.file(u"result.txt"_s)));
    }

    void helpAndVersion()
    {
        QCOMPARE(runCli({u"--version"_s}).code, 0);
        const CliRun help = runCli({u"load"_s, u"--help"_s});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains(u"--airplane"_s));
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
            const qsizetype at = usage.out.indexOf(u"\n  "_s + name);
            QVERIFY2(at >= 0, qPrintable(name));
            QVERIFY2(usage.out.indexOf(summary, at) > at, qPrintable(name));
            const CliRun help = runCli({name, u"--help"_s});
            QCOMPARE(help.code, 0);
            QVERIFY2(help.out.contains(u"--home"_s), qPrintable(name));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliLoad)
#include "tst_cli_load.moc"

/*
 * Tests the filter command and the filtered load of tabulon-cli on the demo folder, each run
 * through runCli with a temporary folder passed as --home. initTestCase loads the demo once into
 * m_demo, and unreadableFilterIsRefused copies that folder instead of loading it again; the other
 * tests load their own copy. idsBefore2010 works out from the unfiltered result which games the
 * filter "[yearpublished]<2010" should keep, so the program's filtering is compared against a
 * count made separately. The tests check exit codes and output text, and that result.txt stays
 * byte for byte the same whenever a command refuses to run.
 */
#include "clirun.h"
#include "common/commatext.h"
#include "common/textfile.h"
#include "resultlines.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The demo folder, loaded once without a filter; returns the result lines.
QStringList loadDemo(const TempFolder &home)
{
    // With --airplane the load works from the cached files copied with the demo. A failed run only
    // logs its error here; callers check the lines that are returned.
    copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), home.path());
    const CliRun r = runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path()});
    if (r.code != 0)
        qWarning("%s", qPrintable(r.err));
    return LoadTextFile(home.file(u"result.txt"_s));
}

// The ids of the games whose year is before 2010, in result order.
QStringList idsBefore2010(const QStringList &result)
{
    // If the header has no yearpublished column, year is -1, value(-1) gives an empty string and
    // toInt() gives 0, so every game would count as before 2010.
    const qsizetype year = SplitCommaText(result.value(0)).indexOf(u"yearpublished"_s);
    QStringList out;
    // Starts at 1 to skip the header row.
    for (qsizetype i = 1; i < result.size(); ++i) {
        const QStringList values = SplitCommaText(result.at(i));
        // For example, a row with year 1995 is kept and one with 2012 is not; the first field is
        // taken as the game id.
        if (values.value(year).toInt() < 2010)
            out.append(values.first());
    }
    return out;
}

} // namespace

class TestCliFilter : public QObject
{
    Q_OBJECT
private slots:
    // Fills m_demo once for the whole class; the test fails at once if that load gives no lines.
    void initTestCase() { QVERIFY(!loadDemo(m_demo).isEmpty()); }
    void cleanup() { qunsetenv("TABULON_HOME"); }

    void loadHonoursFilterGames()
    {
        TempFolder home;
        const QStringList all = loadDemo(home);
        const QStringList expected = idsBefore2010(all);
        // The expected set must be neither empty nor every game, where all.size() - 1 leaves out
        // the header. Otherwise a filtered load could not be told apart from an unfiltered one or
        // from an emptied result.
        QVERIFY(!expected.isEmpty() && expected.size() < all.size() - 1);
        // Written without spaces around the operator; checkAndApply writes it with spaces, so both
        // forms are covered.
        home.write(u"filter.txt"_s, "[yearpublished]<2010\r\n");

        // Off: the filter file is not used.
        CliRun r = runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 0);
        // Without filtered=1 the line count, header included, matches the unfiltered load.
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)).size(), all.size());

        r = runCli(
            {u"load"_s, u"--airplane"_s, u"--home"_s, home.path(), u"--option"_s, u"filtered=1"_s});
        QCOMPARE(r.code, 0);
        // The comparison is in order, so the filtered load must keep the result's order as well as
        // its ids.
        QCOMPARE(GameIds(LoadTextFile(home.file(u"result.txt"_s))), expected);
    }

    void checkAndApply()
    {
        TempFolder home;
        const QStringList all = loadDemo(home);
        const QStringList expected = idsBefore2010(all);
        home.write(u"filter.txt"_s, "[yearpublished] < 2010\r\n");

        CliRun r = runCli({u"filter"_s, u"check"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 0);
        // For example, with 32 lines (31 games) of which 12 pass, the expected text is "Games
        // passing the filter: 12 of 31".
        QCOMPARE(r.out, u"Games passing the filter: "_s + QString::number(expected.size()) +
                            u" of "_s + QString::number(all.size() - 1) + u'\n');
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)), all); // nothing written

        r = runCli({u"filter"_s, u"apply"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 0);
        // The count is games minus passing ones, for example 31 - 12 = 19.
        QCOMPARE(r.out,
                 u"Games removed: "_s + QString::number(all.size() - 1 - expected.size()) + u'\n');
        const QStringList after = LoadTextFile(home.file(u"result.txt"_s));
        // apply keeps the header line unchanged and drops only rows.
        QCOMPARE(after.first(), all.first());
        QCOMPARE(GameIds(after), expected);
    }

    // A filter file that does not read would fail every game: filter apply
    // would empty the result and a filtered load write an empty one. Each
    // command that filters refuses it instead, naming the line, and writes
    // nothing.
    void unreadableFilterIsRefused_data()
    {
        QTest::addColumn<QByteArray>("filter");
        QTest::addColumn<int>("line");
        // Builds 4096 bytes from a fixed formula, so every run feeds the same bytes.
        QByteArray binary;
        for (int i = 0; i < 4096; ++i)
            binary += char((i * 7919 + 13) % 256);
        QTest::addRow("binary") << binary << 1;
        QTest::addRow("invalid UTF-8") << QByteArray("\xff\xfe\xfd\xc3\x28=\x80\r\n") << 1;
        QTest::addRow("deep nesting") << QByteArray(100000, '(') + "[id]>0\r\n" << 1;
        QTest::addRow("self-reference") << QByteArray("[[name]]=[name]\r\n") << 1;
        QTest::addRow("empty line among conditions")
            << QByteArray("[id]>0\r\n\r\n[name]@a\r\n") << 2;
        QTest::addRow("two operators on line 3")
            << QByteArray("[id]>0\r\n[name]#zz\r\n[yearpublished]=>2000\r\n") << 3;
    }
    void unreadableFilterIsRefused()
    {
        QFETCH(QByteArray, filter);
        QFETCH(int, line);
        TempFolder home;
        copyTree(m_demo.path(), home.path());
        // Raw bytes, so the comparison after each command catches any rewrite, even one with the
        // same lines.
        const QByteArray before = home.read(u"result.txt"_s);
        // A result of more than 20 lines makes an emptied or cut file show.
        QVERIFY(LoadTextFile(home.file(u"result.txt"_s)).size() > 20);
        home.write(u"filter.txt"_s, filter);
        const QString named = u"Line %1 of the filter "_s.arg(line);
        const QList<QStringList> commands = {
            {u"filter"_s, u"apply"_s},
            {u"filter"_s, u"check"_s},
            {u"load"_s, u"--airplane"_s, u"--option"_s, u"filtered=1"_s}};
        for (const QStringList &command : commands) {
            const CliRun r = runCli(command + QStringList{u"--home"_s, home.path()});
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(named), qPrintable(command.join(u' ') + u": "_s + r.err));
            QVERIFY(r.out.isEmpty());
            // Checked after each command in turn, so a write by an earlier command would also fail
            // the later rounds.
            QCOMPARE(home.read(u"result.txt"_s), before);
        }
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withResult");
        QTest::addColumn<bool>("withFilter");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // A missing or unknown action is a usage error, exit 2; a missing file is a run failure,
        // exit 1.
        QTest::addRow("no action") << QStringList{} << true << true << 2 << u"apply or check"_s;
        QTest::addRow("unknown action")
            << QStringList{u"remove"_s} << true << true << 2 << u"apply or check"_s;
        QTest::addRow("no result file")
            << QStringList{u"apply"_s} << false << true << 1 << u"Result file not found"_s;
        QTest::addRow("no filter file")
            << QStringList{u"check"_s} << true << false << 1 << u"no filter file"_s;
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withResult);
        QFETCH(bool, withFilter);
        QFETCH(int, code);
        QFETCH(QString, message);
        TempFolder home;
        if (withResult)
            home.write(u"result.txt"_s, "id,name\r\n1,a\r\n");
        // The result holds only id 1, so this filter would pass no game; an apply that ran would
        // empty the file, which the check at the end would catch.
        if (withFilter)
            home.write(u"filter.txt"_s, "[id]=2\r\n");
        const CliRun r =
            runCli(QStringList{u"filter"_s} + arguments + QStringList{u"--home"_s, home.path()});
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        if (withResult)
            QCOMPARE(home.read(u"result.txt"_s), QByteArray("id,name\r\n1,a\r\n"));
    }

private:
    // Loaded by initTestCase and only copied from afterwards.
    TempFolder m_demo; // the demo folder with its result, loaded once
};

QTEST_GUILESS_MAIN(TestCliFilter)
#include "tst_cli_filter.moc"

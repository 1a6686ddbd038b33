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
    copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), home.path());
    const CliRun r = runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path()});
    if (r.code != 0)
        qWarning("%s", qPrintable(r.err));
    return LoadTextFile(home.file(u"result.txt"_s));
}

// The ids of the games whose year is before 2010, in result order.
QStringList idsBefore2010(const QStringList &result)
{
    const qsizetype year = SplitCommaText(result.value(0)).indexOf(u"yearpublished"_s);
    QStringList out;
    for (qsizetype i = 1; i < result.size(); ++i) {
        const QStringList values = SplitCommaText(result.at(i));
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
    void cleanup() { qunsetenv("TABULON_HOME"); }

    void loadHonoursFilterGames()
    {
        TempFolder home;
        const QStringList all = loadDemo(home);
        const QStringList expected = idsBefore2010(all);
        QVERIFY(!expected.isEmpty() && expected.size() < all.size() - 1);
        home.write(u"filter.txt"_s, "[yearpublished]<2010\r\n");

        // Off: the filter file is not used.
        CliRun r = runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 0);
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)).size(), all.size());

        r = runCli(
            {u"load"_s, u"--airplane"_s, u"--home"_s, home.path(), u"--option"_s, u"filtered=1"_s});
        QCOMPARE(r.code, 0);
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
        QCOMPARE(r.out, u"Games passing the filter: "_s + QString::number(expected.size()) +
                            u" of "_s + QString::number(all.size() - 1) + u'\n');
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)), all); // nothing written

        r = runCli({u"filter"_s, u"apply"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out,
                 u"Games removed: "_s + QString::number(all.size() - 1 - expected.size()) + u'\n');
        const QStringList after = LoadTextFile(home.file(u"result.txt"_s));
        QCOMPARE(after.first(), all.first());
        QCOMPARE(GameIds(after), expected);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withResult");
        QTest::addColumn<bool>("withFilter");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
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
};

QTEST_GUILESS_MAIN(TestCliFilter)
#include "tst_cli_filter.moc"

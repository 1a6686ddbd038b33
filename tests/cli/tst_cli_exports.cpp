/*
 * Runs the command-line program's export, prices and pick commands against a temporary copy of the
 * demo folder and checks exit codes, printed lines and written files. initTestCase copies the demo
 * and runs load once, offline, before any test. The result.txt that load writes is read into
 * m_result, and every later test measures its output against it, so all of them depend on that
 * first load succeeding.
 */
#include "clirun.h"
#include "common/commatext.h"
#include "common/textfile.h"
#include "tempfolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

// The export, price and picker commands on the demo folder, loaded from its cache.
class TestCliExports : public QObject
{
    Q_OBJECT

    TempFolder m_home;
    // Lines of result.txt: the first is the header (its column names are looked up in pick), and
    // each later line is one row, so size() - 1 is the row count.
    QStringList m_result;

    QString home() const { return m_home.path(); }

private slots:
    void initTestCase()
    {
        copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), home());
        QCOMPARE(runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home()}).code, 0);
        m_result = LoadTextFile(m_home.file(u"result.txt"_s));
        // More than 20 lines are needed for later checks such as at(1) and more than 20 pictures
        // to mean anything.
        QVERIFY(m_result.size() > 20);
    }
    void cleanup() { qunsetenv("TABULON_HOME"); }

    void exportKinds()
    {
        // The demo's HTML catalogue: one block per game, the file in the program folder.
        CliRun r = runCli({u"export"_s, u"HTML"_s, u"--home"_s, home()});
        QCOMPARE(r.code, 0);
        const QString html = m_home.file(u"HTML.txt"_s);
        QCOMPARE(r.lines().last(), u"File <"_s + html + u"> saved"_s);
        const QString page = LoadTextFile(html).join(u'\n');
        // The second cell of the first data row is the game's name; it may appear HTML-escaped or
        // as it stands, so either is accepted.
        const QString firstName = SplitCommaText(m_result.at(1)).value(1);
        QVERIFY2(page.contains(firstName.toHtmlEscaped()) || page.contains(firstName),
                 qPrintable(firstName));
        QVERIFY(!page.contains(u"{{"_s));

        r = runCli({u"export"_s, u"dezu"_s, u"--home"_s, home()});
        QCOMPARE(r.code, 0);
        const QStringList dezu = LoadTextFile(m_home.file(u"DEZUresult.txt"_s));
        // Seven lines per result row: with 30 rows, 210 lines, numbered from "1) ".
        QCOMPARE(dezu.size(), (m_result.size() - 1) * 7);
        QVERIFY(dezu.first().startsWith(u"1) "_s));

        const QString xlsx = m_home.file(u"sheets/games.xlsx"_s);
        // The subfolder is made first because --output points inside it.
        QDir().mkpath(m_home.file(u"sheets"_s));
        r = runCli({u"export"_s, u"xlsx"_s, u"--output"_s, xlsx, u"--home"_s, home()});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines().last(), u"File <"_s + xlsx + u"> saved"_s);
        QVERIFY(QFile(xlsx).size() > 1000);
    }

    // The demo's catalogue: every game of the result on the page, the
    // pictures the loader cached made thumbnails; a second run keeps them.
    void exportCatalogue()
    {
        const QString folder = m_home.file(u"shelf"_s);
        CliRun r =
            runCli({u"export"_s, u"catalogue"_s, u"--output"_s, folder, u"--home"_s, home()});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines().last(), u"File <"_s + folder + u"/index.html> saved"_s);
        const QByteArray script = m_home.read(u"shelf/data.js"_s);
        // data.js wraps a JSON object in script text, so the slice runs from the first '{' to the
        // last '}' inclusive: with '{' at 12 and the last '}' at 500, mid(12, 489).
        const QJsonObject data =
            QJsonDocument::fromJson(
                script.mid(script.indexOf('{'), script.lastIndexOf('}') - script.indexOf('{') + 1))
                .object();
        const QJsonArray games = data.value(u"games"_s).toArray();
        // A game on the list twice is on the page once.
        QSet<QString> ids;
        for (qsizetype i = 1; i < m_result.size(); ++i)
            ids.insert(SplitCommaText(m_result.at(i)).value(0));
        // Fewer distinct IDs than rows proves the demo lists some game twice; the page must then
        // have one entry per distinct ID.
        QVERIFY(ids.size() < m_result.size() - 1); // the demo has such a game
        QCOMPARE(games.size(), ids.size());
        QCOMPARE(games.first().toObject().value(u"id"_s).toInteger(),
                 SplitCommaText(m_result.at(1)).value(0).toLongLong());
        int pictures = 0;
        for (const QJsonValue &g : games)
            pictures += g.toObject().contains(u"img"_s) ? 1 : 0;
        QVERIFY2(pictures > 20, qPrintable(QString::number(pictures)));
        const QString counts = u"Catalogue: %1 games, "_s.arg(games.size());
        QVERIFY2(r.lines().first().startsWith(counts), qPrintable(r.out));

        // The second run to the same folder must report each picture counted above as kept from
        // the first run, none unreadable.
        r = runCli({u"export"_s, u"catalogue"_s, u"--output"_s, folder, u"--home"_s, home()});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(u"(%1 kept from before, 0 unreadable)"_s.arg(pictures)),
                 qPrintable(r.out));
    }

    void exportErrors()
    {
        CliRun r = runCli({u"export"_s, u"Nothing"_s, u"--home"_s, home()});
        // An unknown export kind exits with 1, prints nothing on standard output and names the
        // missing file on standard error.
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(u"> not found"_s), qPrintable(r.err));
        r = runCli({u"export"_s, u"--home"_s, home()});
        // Leaving out the kind exits with 2, unlike the failures around it that exit with 1.
        QCOMPARE(r.code, 2);
        TempFolder empty;
        // An empty home has no result file, so the export fails with 1.
        r = runCli({u"export"_s, u"dezu"_s, u"--home"_s, empty.path()});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"Result file not found"_s));
    }

    void prices()
    {
        const CliRun r = runCli({u"prices"_s, u"--home"_s, home()});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.lines();
        // The output has one line per row plus the total line, and result.txt has the header plus
        // one line per row, so the counts match.
        QCOMPARE(lines.size(), m_result.size()); // a row per game and the total
        const QRegularExpression total(
            u"^Total: USD (\\d+\\.\\d\\d) \\((\\d+) of (\\d+) games with a price, (\\d+)%\\)$"_s);
        const QRegularExpressionMatch m = total.match(lines.last());
        QVERIFY2(m.hasMatch(), qPrintable(lines.last()));
        double sum = 0;
        int withPrice = 0;
        // Each row line has three tab-separated cells with the price last; a price of 0 counts as
        // no price. The sum, printed with two decimals, must equal the total's figure.
        for (const QString &line : lines.mid(0, lines.size() - 1)) {
            const QStringList cells = line.split(u'\t');
            QCOMPARE(cells.size(), 3);
            sum += cells.at(2).toDouble();
            withPrice += cells.at(2).toDouble() != 0;
        }
        QCOMPARE(m.captured(1), QString::number(sum, 'f', 2));
        QCOMPARE(m.captured(2).toInt(), withPrice);
        QVERIFY(withPrice > 0);

        const CliRun without =
            runCli({u"prices"_s, u"--home"_s, home(), u"--option"_s, u"result=other.txt"_s});
        QCOMPARE(without.code, 1);
    }

    void pick()
    {
        const QStringList args = {u"pick"_s, u"3"_s, u"--seed"_s, u"7"_s, u"--home"_s, home()};
        const CliRun r = runCli(args);
        QCOMPARE(r.code, 0);
        // Running the same arguments again must print the same output, since the seed fixes the
        // pick.
        QCOMPARE(runCli(args).out, r.out); // the same seed, the same game
        const QStringList lines = r.lines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.first().startsWith(u"Games: "_s));
        const QRegularExpressionMatch m =
            QRegularExpression(u"^Picked: (.+) \\((\\d+)\\)$"_s).match(lines.last());
        QVERIFY2(m.hasMatch(), qPrintable(lines.last()));
        // The game picked suits three players and is no expansion when asked.
        const QStringList header = SplitCommaText(m_result.first());
        for (const QString &line : m_result.mid(1)) {
            const QStringList v = SplitCommaText(line);
            if (v.first() == m.captured(2))
                QVERIFY(QStringList({u"P"_s, u"R"_s, u"B"_s})
                            .contains(v.value(header.indexOf(u"3player"_s))));
        }
        const CliRun base = runCli({u"pick"_s, u"4"_s, u"--no-expansions"_s, u"--select"_s,
                                    u"best"_s, u"--home"_s, home()});
        // Best games without expansions may leave nothing for four players, so a "No game suits"
        // error is accepted as well as success.
        QVERIFY(base.code == 0 || base.err.contains(u"No game suits"_s));
        // A player count of 21 and a count that is not a number both exit with 2.
        QCOMPARE(runCli({u"pick"_s, u"21"_s, u"--home"_s, home()}).code, 2);
        QCOMPARE(runCli({u"pick"_s, u"x"_s, u"--home"_s, home()}).code, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliExports)
#include "tst_cli_exports.moc"

/*
 * Runs the tabulon-cli print command and checks the PDF it writes by reading the text of its pages
 * back with PdfPages. demoCatalogue first builds result.txt from the demo example with load. From
 * that file it derives the expected page count, page marks, name order and number of "Best with 3"
 * lines. options covers --template and --output, a missing default template, a bad colour and the
 * need for --pdf.
 */
#include "clirun.h"
#include "common/commatext.h"
#include "common/textfile.h"
#include "pdftext.h"
#include "tempfolder.h"

#include <QRegularExpression>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The values of a column of the result, in the result's order.
QStringList column(const QStringList &result, const QString &name)
{
    // The header row gives the column's index; a missing name gives -1, and value() then returns
    // an empty string for every row.
    const qsizetype index = SplitCommaText(result.value(0)).indexOf(name);
    QStringList out;
    for (qsizetype i = 1; i < result.size(); ++i)
        out << SplitCommaText(result.at(i)).value(index);
    return out;
}

} // namespace

class TestCliPrint : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function, so none sees a TABULON_HOME value left by the previous one.
    void cleanup() { qunsetenv("TABULON_HOME"); }

    // The demo's catalogue: ten games a page in name order, "{p}/{n}" on
    // every page, "Best with N" only for the games whose vote says so.
    void demoCatalogue()
    {
        TempFolder home;
        copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), home.path());
        QCOMPARE(runCli({u"load"_s, u"--airplane"_s, u"--home"_s, home.path()}).code, 0);
        const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
        QStringList names = column(result, u"name"_s);
        QVERIFY(names.size() > 20);
        // The catalogue is checked in case-insensitive name order; stable_sort keeps names that
        // compare equal in result order.
        std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        const QStringList best3 = column(result, u"3player"_s);
        QVERIFY(best3.contains(u"B"_s));

        const CliRun r = runCli({u"print"_s, u"--pdf"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 0);
        const QString pdf = home.file(u"report1.pdf"_s);
        QCOMPARE(r.lines().last(), u"Report created: "_s + pdf);

        const QStringList pages = PdfPages(pdf);
        // Ten names per page, rounded up: 23 names give (23 + 9) / 10 = 3 pages.
        const int pageCount = int((names.size() + 9) / 10);
        QCOMPARE(pages.size(), pageCount);
        for (int p = 0; p < pageCount; ++p) {
            const QString &page = pages.at(p);
            const QString mark = u"%1/%2"_s.arg(p + 1).arg(pageCount);
            // The mark must sit between whitespace or the page's edges, so "1/3" does not match
            // inside "11/3".
            QVERIFY2(page.contains(QRegularExpression(u"(^|\\s)"_s + mark + u"(\\s|$)"_s)),
                     qPrintable(page));
            qsizetype at = 0;
            for (const QString &name : names.mid(p * 10, 10)) {
                // Each name is searched for after the end of the previous one, so the names must
                // appear in sorted order on their page.
                const qsizetype found = page.indexOf(name, at);
                QVERIFY2(found >= at, qPrintable(name + u" on page "_s + QString::number(p + 1)));
                at = found + name.size();
            }
        }
        // The whole PDF must have one "Best with 3" for each game whose 3player column holds B.
        QCOMPARE(pages.join(u' ').count(u"Best with 3"_s), best3.count(u"B"_s));
    }

    void options()
    {
        TempFolder home;
        home.write(u"result.txt"_s, "id,name\r\n1,Alpha\r\n");
        const QString templ =
            home.write(u"t/cat.txt"_s, "TEXT,0,0,50,5,[name],Arial,#000000,#FFFFFF,10\r\n");
        const QString out = home.file(u"out.pdf"_s);
        CliRun r = runCli({u"print"_s, u"--pdf"_s, u"--home"_s, home.path(), u"--template"_s, templ,
                           u"--output"_s, out});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines().last(), u"Report created: "_s + out);
        QVERIFY(PdfPages(out).value(0).contains(u"Alpha"_s));

        // Without the template: its message, and a failing exit.
        r = runCli({u"print"_s, u"--pdf"_s, u"--home"_s, home.path()});
        QCOMPARE(r.code, 1);
        // Without --template the default is report1.txt in home, which this folder lacks.
        QVERIFY2(
            r.err.contains(u"Print template not found <"_s + home.file(u"report1.txt"_s) + u'>'),
            qPrintable(r.err));
        QVERIFY(!r.out.contains(u"Report created"_s));

        // A bad colour: the message, no PDF.
        const QString bad = home.write(u"bad.txt"_s, "SHAPE,0,0,5,5,x,#12345G,,1\r\n");
        r = runCli({u"print"_s, u"--pdf"_s, u"--home"_s, home.path(), u"--template"_s, bad});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"Invalid colour <#12345G>"_s));
        QVERIFY(!QFile::exists(home.file(u"bad.pdf"_s)));

        QCOMPARE(runCli({u"print"_s, u"--home"_s, home.path()}).code, 2); // --pdf is needed
    }
};

// Printing needs the GUI application (offscreen under ctest).
QTEST_MAIN(TestCliPrint)
#include "tst_cli_print.moc"

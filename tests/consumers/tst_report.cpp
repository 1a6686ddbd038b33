/*
 * Checks the report pipeline. SplitTemplateLine cuts a template line into items, and
 * RunReportTemplate turns the lines into the TDM's Report elements and settings, stopping at the
 * first bad colour or sort. LayoutReport places one detail band per game on pages, and
 * WriteReportPdf draws them; the tests check the output by reading the PDF back through the
 * poppler tools. RunPrint ties these steps together from a Session's settings and reports each
 * outcome through the fake run control's messages and busy flags. Most tests first load the
 * four-game Games table, since sorting, conditions and field substitution act on the TDM's rows
 * and current row.
 */
#include "consumers/report.h"
#include "consumers/reportprint.h"
#include "consumers/reportrender.h"
#include "consumers/tdm.h"
#include "fakerun.h"
#include "pdftext.h"
#include "readonlyfolder.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The elements and settings of a report in one comparable text per item.
QStringList describe(const ReportDefinition &r)
{
    // Each element becomes one string, grouped by kind as data texts, labels, shapes, then images,
    // so expected lists follow that order rather than the template's. Colours come from
    // QColor::name, which is lower-case #rrggbb.
    QStringList out;
    const auto box = [](const QRectF &b) {
        return u"%1,%2,%3,%4"_s.arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
    };
    for (const ReportText &t : r.lsText)
        out << u"data [%1] %2 %3 %4 %5 %6 if:%7"_s.arg(t.field, box(t.box), t.fontName)
                   .arg(t.fontSize)
                   .arg(t.fontColor.name(), t.backColor.name(), t.obj.Str1);
    for (const ReportText &t : r.lsLabel)
        out << u"label <%1> str2:<%2> %3 if:%4"_s.arg(t.text, t.obj.Str2, box(t.box), t.obj.Str1);
    for (const ReportShape &s : r.lsShape)
        out << u"shape %1 %2 %3 %4 %5 if:%6"_s.arg(int(s.kind))
                   .arg(box(s.box), s.borderColor.name())
                   .arg(s.fillColor ? s.fillColor->name() : u"none"_s)
                   .arg(s.borderWidth)
                   .arg(s.obj.Str1);
    for (const ReportImage &i : r.lsImage)
        out << u"image [%1] %2 if:%3"_s.arg(i.field, box(i.box), i.obj.Str1);
    // Header and footer appear only when one of their three parts is set, and the page only when
    // it differs from a default ReportPage, so an untouched report describes as an empty list.
    if (!r.header.left.isEmpty() || !r.header.centre.isEmpty() || !r.header.right.isEmpty())
        out << u"header %1|%2|%3"_s.arg(r.header.left, r.header.centre, r.header.right);
    if (!r.footer.left.isEmpty() || !r.footer.centre.isEmpty() || !r.footer.right.isEmpty())
        out << u"footer %1|%2|%3"_s.arg(r.footer.left, r.footer.centre, r.footer.right);
    const ReportPage p;
    const ReportPage &q = r.page;
    if (q.width != p.width || q.height != p.height || q.orientation != p.orientation ||
        q.marginLeft != p.marginLeft || q.marginRight != p.marginRight ||
        q.marginTop != p.marginTop || q.marginBottom != p.marginBottom)
        out << u"page %1x%2 %3 %4,%5,%6,%7"_s.arg(q.width)
                   .arg(q.height)
                   .arg(q.orientation == QPageLayout::Landscape ? u"landscape"_s : u"portrait"_s)
                   .arg(q.marginLeft)
                   .arg(q.marginRight)
                   .arg(q.marginTop)
                   .arg(q.marginBottom);
    return out;
}

QByteArray lines(const QStringList &list)
{
    // Every line, the last one included, ends with CRLF.
    return list.join(u"\r\n"_s).toUtf8() + "\r\n";
}

QByteArray png(QColor color, QSize size = QSize(40, 20))
{
    // A solid 40 x 20 picture by default; its 2:1 shape matters in pdfPixels, where it is fitted
    // into a square box.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The left edge (points) of the first word equal to word in the PDF.
double wordLeft(const QString &pdf, const QString &word)
{
    // pdftotext -bbox writes an HTML page with one word element per word and its xMin in points;
    // -1 means the word was not found.
    const QString html = QString::fromUtf8(runPoppler(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s}));
    const QRegularExpression re(u"<word xMin=\"([0-9.]+)\"[^>]*>"_s +
                                QRegularExpression::escape(word) + u"</word>"_s);
    const QRegularExpressionMatch m = re.match(html);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// A games table of four games, each with a picture, in a temporary folder.
struct Games
{
    TempFolder dir;
    QString result;
    Games()
    {
        // Only games 1 and 2 get pictures, while games 3 and 4 have an empty image field. The load
        // order Zendo, alpha, Bohnanza, Catan and the lower-case alpha let the sort tests tell the
        // case rules apart.
        dir.write(u"img/1.png"_s, png(Qt::blue));
        dir.write(u"img/2.png"_s, png(Qt::blue));
        result = dir.write(
            u"result.txt"_s,
            lines({u"id,name,yearpublished,minplayers,image"_s, u"1,Zendo,2001,2,img/1.png"_s,
                   u"2,alpha,1995,3,img/2.png"_s, u"3,Bohnanza,1997,2,"_s, u"4,Catan,1995,3,"_s}));
    }
    void load(TDM &dm) const
    {
        // The result's picture paths are relative, so pictureFolder is set to the temporary folder
        // before LoadGames.
        dm.pictureFolder = dir.path();
        QVERIFY(dm.LoadGames(result, false));
    }
};

QStringList names(const DataTable &t)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.text(r, u"name");
    return out;
}

// Pictures go into the PDF compressed with loss: a colour within a few steps.
bool near(QColor a, QColor b)
{
    // Each channel may differ by at most 7 steps.
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 &&
           qAbs(a.blue() - b.blue()) < 8;
}

// kText is a TEXT command with box 1,2,30,4.5 that expects its text item next; kColours adds font,
// font colour, background and size, which makes the ten items a text line needs.
const QString kText = u"TEXT,1,2,30,4.5,"_s;
const QString kColours = u",Arial,#FF0000,#00ff00,12"_s;

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void splitLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("items");
        // Items keep their blanks, and a trailing comma gives a final empty item.
        QTest::newRow("plain, untrimmed") << u"TEXT, a ,b"_s << QStringList{"TEXT", " a ", "b"};
        QTest::newRow("trailing comma") << u"FILTER,"_s << QStringList{"FILTER", ""};
        QTest::newRow("quoted comma") << u"X,\"a,b\",c"_s << QStringList{"X", "a,b", "c"};
        QTest::newRow("doubled quotes")
            << u"X,\"say \"\"hi\"\"\""_s << QStringList{"X", "say \"hi\""};
        // An unclosed quote runs to the end of the line, and a quote inside an unquoted item is
        // kept as written.
        QTest::newRow("unclosed quote") << u"X,\"a,b"_s << QStringList{"X", "a,b"};
        QTest::newRow("quote inside item") << u"X,a\"b,c"_s << QStringList{"X", "a\"b", "c"};
    }
    void splitLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, items);
        QCOMPARE(SplitTemplateLine(line), items);
    }

    // Each template gives the elements and settings listed, or the error.
    void templateLines_data()
    {
        QTest::addColumn<QStringList>("templ");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("error");

        // The expected description of kText with [name] and kColours, shared by the rows that must
        // parse the same way.
        const QString data = u"data [name] 1,2,30,4.5 Arial 12 #ff0000 #00ff00 if:"_s;
        QTest::newRow("data text")
            << QStringList{kText + u"[name]"_s + kColours} << QStringList{data} << QString();
        QTest::newRow("command in any case") << QStringList{u"text,1,2,30,4.5,[name]"_s + kColours}
                                             << QStringList{data} << QString();
        // A text that is more than a single bracketed field becomes a label, with the raw text
        // also kept in Str2 for substitution.
        QTest::newRow("fixed word and reference")
            << QStringList{kText + u"Name: [name]"_s + kColours}
            << QStringList{u"label <Name: [name]> str2:<Name: [name]> 1,2,30,4.5 if:"_s}
            << QString();
        QTest::newRow("two references are a fixed text")
            << QStringList{kText + u"[a][b]"_s + kColours}
            << QStringList{u"label <[a][b]> str2:<[a][b]> 1,2,30,4.5 if:"_s} << QString();
        // Str2 stays empty when the text has no complete reference, here an unclosed bracket.
        QTest::newRow("text without references")
            << QStringList{kText + u"[open"_s + kColours}
            << QStringList{u"label <[open> str2:<> 1,2,30,4.5 if:"_s} << QString();
        QTest::newRow("quoted text with comma and quotes")
            << QStringList{kText + u"\"Hi, \"\"you\"\"\""_s + kColours}
            << QStringList{u"label <Hi, \"you\"> str2:<> 1,2,30,4.5 if:"_s} << QString();
        // A font size written with a leading $ is read as hexadecimal, so $C is 12.
        QTest::newRow("hexadecimal font size")
            << QStringList{kText + u"[name],Arial,#FF0000,#00ff00,$C"_s} << QStringList{data}
            << QString();
        // Each of these lines is skipped without an error: wrong item counts, an unknown command,
        // a non-numeric coordinate, a fractional font size, a short HEADER, an empty line, an
        // IMAGE field without brackets, a FILTER without its item, and a PAGE with a word for a
        // margin.
        QTest::newRow("skipped lines")
            << QStringList{kText + u"[name],Arial,#FF0000,#00ff00"_s, // 9 items
                           kText + u"[name]"_s + kColours + u",extra"_s,
                           u"TXET,1,2,30,4.5,[name]"_s + kColours,
                           u"TEXT,1,x,30,4.5,[name]"_s + kColours,
                           kText + u"[name],Arial,#FF0000,#00ff00,12.5"_s,
                           u"HEADER,a,b"_s,
                           u""_s,
                           u"IMAGE,1,2,3,4,image"_s,
                           u"FILTER"_s,
                           u"PAGE,297,210,landscape,10,10,five,5"_s}
            << QStringList{} << QString();
        // Unknown kind names such as TRIANGLE give kind 0, as RECTANGLE does. Kind names are
        // matched in any case, and an empty fill item gives no fill.
        QTest::newRow("shapes") << QStringList{u"SHAPE,0,0,10,20,TRIANGLE,#000000,,2"_s,
                                               u"SHAPE,0,0,10,20,roundrect,#000000,#FFFFFF,0"_s,
                                               u"SHAPE,0,0,10,20,Circle,#000000,#FFFFFF,1"_s}
                                << QStringList{u"shape 0 0,0,10,20 #000000 none 2 if:"_s,
                                               u"shape 2 0,0,10,20 #000000 #ffffff 0 if:"_s,
                                               u"shape 5 0,0,10,20 #000000 #ffffff 1 if:"_s}
                                << QString();
        // Header and footer items are left, centre and right; a quoted item may hold a comma, and
        // the orientation word is read in any case.
        QTest::newRow("image, header, footer, page")
            << QStringList{u"IMAGE,1,2,30,40,[image]"_s, u"HEADER,Games,,{p}/{n}"_s,
                           u"FOOTER,\"a,b\",c,d"_s, u"PAGE,200,300,LandScape,1,2,3,4"_s}
            << QStringList{u"image [image] 1,2,30,40 if:"_s, u"header Games||{p}/{n}"_s,
                           u"footer a,b|c|d"_s, u"page 200x300 landscape 1,2,3,4"_s}
            << QString();
        // FILTER's second item becomes Str1 of every following element until a FILTER with an
        // empty item; any extra items are ignored. The image line comes last only because describe
        // lists images after shapes.
        QTest::newRow("filter until the next, FILTER, clears")
            << QStringList{u"FILTER,[year]>2000,ignored"_s, u"SHAPE,0,0,1,1,RECTANGLE,#000000,,1"_s,
                           u"IMAGE,0,0,1,1,[image]"_s, u"FILTER,"_s,
                           u"SHAPE,0,0,1,1,RECTANGLE,#000000,,1"_s}
            << QStringList{u"shape 0 0,0,1,1 #000000 none 1 if:[year]>2000"_s,
                           u"shape 0 0,0,1,1 #000000 none 1 if:"_s,
                           u"image [image] 0,0,1,1 if:[year]>2000"_s}
            << QString();

        // A bad colour stops the template where it stands.
        const QStringList before{u"SHAPE,0,0,1,1,x,#000000,,1"_s};
        // The shape before the bad line is kept, and the good text after it is never added.
        const QStringList kept{u"shape 0 0,0,1,1 #000000 none 1 if:"_s};
        const QString after = kText + u"[name]"_s + kColours;
        const struct
        {
            const char *name;
            QString line;
            QString colour;
        } bad[] = {
            {"empty font colour", kText + u"[name],Arial,,#00ff00,12"_s, u""_s},
            {"non-hex background", kText + u"[name],Arial,#FF0000,#00GG00,12"_s, u"#00GG00"_s},
            {"short colour", kText + u"[name],Arial,#FF0000,#FFF,12"_s, u"#FFF"_s},
            {"empty border", u"SHAPE,0,0,1,1,x,,#000000,1"_s, u""_s},
            {"bad fill", u"SHAPE,0,0,1,1,x,#000000,red,1"_s, u"red"_s},
        };
        // Each bad case gives a message that quotes the colour item as written, an empty one
        // included.
        for (const auto &b : bad)
            QTest::newRow(b.name) << (before + QStringList{b.line, after}) << kept
                                  << u"Invalid colour <"_s + b.colour + u'>';
    }
    void templateLines()
    {
        QFETCH(QStringList, templ);
        QFETCH(QStringList, expected);
        QFETCH(QString, error);
        TDM dm;
        // Report_Init(false, QString()) starts a fresh, non-PDF report before the template runs.
        dm.Report_Init(false, QString());
        const TemplateRun run = RunReportTemplate(dm, templ);
        QCOMPARE(run.error, error);
        QCOMPARE(run.ok, error.isEmpty());
        QCOMPARE(describe(dm.Report), expected);
    }

    void numbersWithAnyDecimalMark()
    {
        // The locale is restored before any assertion, because a failing check returns at once and
        // would otherwise leave German as the default for later tests.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TDM dm;
        const TemplateRun run = RunReportTemplate(
            dm, {u"SHAPE,1.5,\"2,25\",10,20,x,#000000,,1"_s, u"PAGE,210,297,x,1.5,x,1,1"_s});
        QLocale::setDefault(previous);
        QVERIFY(run.ok);
        // Both 1.5 and the quoted 2,25 are read, whatever decimal mark the locale uses.
        QCOMPARE(describe(dm.Report), QStringList{u"shape 0 1.5,2.25,10,20 #000000 none 1 if:"_s});
        // The band reaches the shape's bottom, 2.25 + 20 = 22.25.
        QCOMPARE(dm.Report.detailHeight, 22.25);
    }

    void bandGrowsToLowestElement()
    {
        TDM dm;
        dm.Report_Init(false, QString());
        // The band height is the lowest bottom among the elements: shape 10 + 20 = 30, text 2 +
        // 4.5 = 6.5, image 5 + 6 = 11, so 30.
        RunReportTemplate(dm, {u"SHAPE,0,10,5,20,x,#000000,,1"_s, kText + u"x"_s + kColours,
                               u"IMAGE,0,5,5,6,[image]"_s});
        QCOMPARE(dm.Report.detailHeight, 30.0);
        dm.Report.header.left = u"h"_s;
        // Report_Init(true, ...) resets the band height and the header and marks the report for
        // PDF output.
        dm.Report_Init(true, u"out.pdf"_s);
        QCOMPARE(dm.Report.detailHeight, 0.0);
        QVERIFY(dm.Report.header.left.isEmpty());
        QVERIFY(dm.Report.pdf);
        // Report_textClear removes only texts and labels and leaves shapes, while Report_clearAll
        // empties everything describe shows.
        dm.Report_textClear();
        QVERIFY(dm.Report.lsText.isEmpty() && dm.Report.lsLabel.isEmpty());
        QCOMPARE(dm.Report.lsShape.size(), 1);
        dm.Report_clearAll();
        QVERIFY(describe(dm.Report).isEmpty());
    }

    void sortSpecification_data()
    {
        QTest::addColumn<QString>("sortText");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("error");
        const QString bad = u"Invalid IndexFieldNames format!"_s;
        // Rows are traced on Zendo 2001, alpha 1995, Bohnanza 1997 and Catan 1995. By default
        // names compare without regard to case. CS puts capitals before alpha, and BIN DESC
        // reverses that binary order.
        QTest::newRow("name") << u"name"_s << QStringList{"alpha", "Bohnanza", "Catan", "Zendo"}
                              << QString();
        QTest::newRow("name desc")
            << u"NAME desc"_s << QStringList{"Zendo", "Catan", "Bohnanza", "alpha"} << QString();
        QTest::newRow("case sensitive")
            << u"name ASC CS"_s << QStringList{"Bohnanza", "Catan", "Zendo", "alpha"} << QString();
        QTest::newRow("binary, case rule first")
            << u"name BIN DESC"_s << QStringList{"alpha", "Zendo", "Catan", "Bohnanza"}
            << QString();
        // Keys may be separated by ; or by ,. Within 1995, alpha and Catan follow name DESC.
        QTest::newRow("two keys with ;")
            << u"yearpublished;name DESC"_s << QStringList{"Catan", "alpha", "Bohnanza", "Zendo"}
            << QString();
        QTest::newRow("two keys with ,")
            << u"yearpublished DESC CIS, name"_s
            << QStringList{"Zendo", "Bohnanza", "alpha", "Catan"} << QString();
        QTest::newRow("empty: as loaded")
            << u""_s << QStringList{"Zendo", "alpha", "Bohnanza", "Catan"} << QString();
        // An unknown column gives a message naming the field, while empty keys, unknown words, a
        // second direction and a trailing separator all give the same format message.
        QTest::newRow("unknown column")
            << u"name;rating"_s << QStringList() << u"Field 'rating' not found"_s;
        QTest::newRow("empty key") << u"name;;id"_s << QStringList() << bad;
        QTest::newRow("unknown word") << u"name UP"_s << QStringList() << bad;
        QTest::newRow("direction twice") << u"name ASC DESC"_s << QStringList() << bad;
        QTest::newRow("trailing separator") << u"name;"_s << QStringList() << bad;
    }
    void sortSpecification()
    {
        QFETCH(QString, sortText);
        QFETCH(QStringList, order);
        QFETCH(QString, error);
        Games games;
        TDM dm;
        games.load(dm);
        QString why;
        QCOMPARE(dm.Report_setSort(sortText, &why), error.isEmpty());
        QCOMPARE(why, error);
        // The order is compared only when the sort succeeded.
        if (error.isEmpty())
            QCOMPARE(names(dm.tbGames), order);

        // Through a template, a bad sort order stops it.
        const TemplateRun run = RunReportTemplate(
            dm, {u"SORT,\""_s + sortText + u'"', u"SHAPE,0,0,1,1,x,#000000,,1"_s});
        // The sort text is quoted so that a comma in it stays within one item; on error the
        // template stops before the SHAPE line, which is why lsShape stays empty.
        QCOMPARE(run.error, error);
        QCOMPARE(dm.Report.lsShape.isEmpty(), !error.isEmpty());
    }

    void perGameVisibilityAndSubstitution()
    {
        Games games;
        TDM dm;
        games.load(dm);
        // The conditioned label's text New has no reference, so it never changes. In the other
        // label, [NAME] matches the name field in any case, and the unknown [nothing] becomes
        // empty, which leaves a trailing blank.
        RunReportTemplate(dm, {u"FILTER,[yearpublished]>1996"_s, kText + u"New"_s + kColours,
                               u"FILTER,"_s,
                               kText + u"[NAME] ([yearpublished]) [nothing]"_s + kColours});
        const ReportText &conditioned = dm.Report.lsLabel.at(0);
        const ReportText &substituted = dm.Report.lsLabel.at(1);
        QStringList seen;
        // Visibility and substitution read the current row, so the loop moves it over each game in
        // load order.
        for (int row = 0; row < dm.tbGames.rowCount(); ++row) {
            dm.tbGames.setCurrentRow(row);
            seen << (dm.Report_Visible(conditioned.obj) ? u"+"_s : u"-"_s) +
                        dm.Report_LabelText(substituted);
            QVERIFY(dm.Report_Visible(substituted.obj));
            QCOMPARE(dm.Report_LabelText(conditioned), u"New"_s);
        }
        QCOMPARE(seen, (QStringList{u"+Zendo (2001) "_s, u"-alpha (1995) "_s,
                                    u"+Bohnanza (1997) "_s, u"-Catan (1995) "_s}));
    }

    void pageTexts()
    {
        // {p} and {P} give the page, {n} and {N} the page count, and {d} today's date in the
        // locale's short format.
        QCOMPARE(ReportPageText(u"{p}/{n} {P} of {N}"_s, 2, 3), u"2/3 2 of 3"_s);
        QCOMPARE(ReportPageText(u"{d}"_s, 1, 1),
                 QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        QVERIFY(!ReportPageText(u"{T}"_s, 1, 1).contains(u'{'));
        // Unknown placeholders and an unclosed brace are left as written.
        QCOMPARE(ReportPageText(u"{x} {p"_s, 1, 1), u"{x} {p"_s);
    }

    // Bands follow each other, never split; a page holds as many as fit.
    void layoutPages()
    {
        Games games;
        TDM dm;
        games.load(dm);
        // 297 - 5 - 5 - 5.027 - 5 = 276.973 mm for bands: two of 100 mm a page.
        RunReportTemplate(dm, {u"SHAPE,0,0,10,100,x,#000000,,1"_s});
        ReportLayout layout = LayoutReport(dm);
        // Four 100 mm bands, two to a page, give rows 0 and 1, then 2 and 3.
        QCOMPARE(layout.rows, (QList<QList<int>>{{0, 1}, {2, 3}}));
        QCOMPARE(layout.footerTop, 287.0);

        // Landscape: 210 - 20.027 = 189.973 mm, one band a page.
        dm.Report_setPage(210, 297, 10, 10, 5, 5, u"landscape"_s);
        layout = LayoutReport(dm);
        QCOMPARE(layout.pageSize, QSizeF(297, 210));
        QCOMPARE(layout.pageCount(), 4);

        // A band taller than the page: one a page, no endless loop.
        dm.Report_clearAll();
        dm.Report_Init(false, QString());
        // A 1e30 mm band still takes one page per game, so the four games make 4 pages.
        RunReportTemplate(dm, {u"SHAPE,0,0,10,1e30,x,#000000,,1"_s});
        QCOMPARE(LayoutReport(dm).pageCount(), 4);
        // No elements: every game on the first page; no games: one empty page.
        dm.Report_Init(false, QString());
        QCOMPARE(LayoutReport(dm).pageCount(), 1);
        // A TDM with no games still yields one page, holding no rows.
        TDM empty;
        QCOMPARE(LayoutReport(empty).rows, QList<QList<int>>{{}});
    }

    void pdfText()
    {
        Games games;
        TDM dm;
        games.load(dm);
        // The 130 mm rounded rectangle makes each band 130 mm, so two games fit a page and four
        // games make two pages. The header's right part uses {N} and the footer's centre uses {n}.
        RunReportTemplate(dm, {u"HEADER,Catalogue,,Page {p}/{N}"_s, u"FOOTER,,{p}/{n},"_s,
                               u"SHAPE,0,0,150,130,ROUNDRECT,#000000,,1"_s,
                               kText + u"[name]"_s + kColours,
                               u"TEXT,1,10,80,5,Players: [minplayers],Arial,#000000,#000000,10"_s,
                               u"FILTER,[yearpublished]<1996"_s,
                               u"TEXT,100,1,40,5,Classic,Arial,#000000,#000000,10"_s});
        const QString pdf = games.dir.file(u"out.pdf"_s);
        QString error;
        QVERIFY(WriteReportPdf(dm, pdf, nullptr, &error));
        const QStringList pages = PdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        const QStringList expected[2] = {{"Zendo", "Players: 2", "alpha", "Players: 3"},
                                         {"Bohnanza", "Players: 2", "Catan", "Players: 3"}};
        for (int p = 0; p < 2; ++p) {
            const QString &page = pages.at(p);
            QVERIFY2(page.contains(u"Page %1/2"_s.arg(p + 1)), qPrintable(page));
            // The regular expression finds the footer's standalone page number, apart from the
            // header's Page text.
            QVERIFY2(page.contains(QRegularExpression(u"(^|\\s)%1/2(\\s|$)"_s.arg(p + 1))),
                     qPrintable(page));
            qsizetype at = 0;
            // Each expected text must appear after the previous one, which checks the order of
            // bands and lines within the page.
            for (const QString &text : expected[p]) {
                const qsizetype found = page.indexOf(text, at);
                QVERIFY2(found >= at, qPrintable(text + u" in "_s + page));
                at = found + text.size();
            }
            // alpha and Catan (1995) carry the conditioned label, the others not.
            QCOMPARE(page.count(u"Classic"_s), 1);
        }

        // A SORT changes the order of the bands.
        QVERIFY(dm.Report_setSort(u"name"_s, &error));
        QVERIFY(WriteReportPdf(dm, pdf, nullptr, &error));
        const QString sorted = PdfPages(pdf).join(u' ');
        QVERIFY(sorted.indexOf(u"alpha"_s) < sorted.indexOf(u"Bohnanza"_s));
        QVERIFY(sorted.indexOf(u"Catan"_s) < sorted.indexOf(u"Zendo"_s));
    }

    // The header texts sit at fixed distances from the left margin: the
    // right-hand one does not follow a wider page's edge.
    void landscapeKeepsHeaderPositions()
    {
        Games games;
        TDM dm;
        games.load(dm);
        double left[2] = {};
        for (int i = 0; i < 2; ++i) {
            // Both passes give the same portrait sizes and change only the orientation word; the
            // header is set again each time.
            dm.Report_setPage(210, 297, 10, 10, 5, 5, i ? u"Landscape"_s : u"portrait"_s);
            dm.Report_setHeaders(u"L"_s, u"Mid"_s, u"Right"_s);
            const QString pdf = games.dir.file(u"h%1.pdf"_s.arg(i));
            QString error;
            QVERIFY(WriteReportPdf(dm, pdf, nullptr, &error));
            // wordLeft returns points, so the millimetre limit is divided by 25.4 and multiplied
            // by 72.
            left[i] = wordLeft(pdf, u"Right"_s);
            QVERIFY(left[i] > 0);
            // Right-aligned in its box: its end near 10 + 131.763 + 59.267 mm.
            QVERIFY2(left[i] < (10 + 131.763 + 59.267) / 25.4 * 72,
                     qPrintable(QString::number(left[i])));
        }
        // The two left edges must match to within a tenth of a point.
        QCOMPARE(qRound(left[1] * 10), qRound(left[0] * 10));
    }

    // What is drawn: a filled shape and a picture where the template puts
    // them, and nothing where a condition hides them.
    void pdfPixels()
    {
        Games games;
        TDM dm;
        games.load(dm);
        // Band of 60 mm: four bands on the first page, at 10.027, 70.027, ...
        RunReportTemplate(dm, {u"FILTER,[minplayers]=2"_s,
                               u"SHAPE,10,10,40,40,RECTANGLE,#000000,#FF0000,0"_s, u"FILTER,"_s,
                               u"IMAGE,100,10,40,40,[image]"_s, u"SHAPE,0,59,1,1,x,#FFFFFF,,0"_s});
        // In this template the white 1 x 1 shape at y 59 only stretches the band to 60 mm, and the
        // red square is shown only for games with minplayers 2.
        const QString pdf = games.dir.file(u"pixels.pdf"_s);
        QString error;
        QVERIFY(WriteReportPdf(dm, pdf, nullptr, &error));
        // pdftoppm at 25.4 dpi renders one pixel per millimetre, so the millimetre positions below
        // index pixels directly.
        runPoppler(u"pdftoppm"_s, {u"-r"_s, u"25.4"_s, u"-png"_s, u"-singlefile"_s, pdf,
                                   games.dir.file(u"page"_s)});
        const QImage page(games.dir.file(u"page.png"_s));
        QCOMPARE(page.width(), 210); // a pixel a millimetre
        QVERIFY(qAbs(page.height() - 297) <= 1);
        for (int row = 0; row < 4; ++row) {
            const int top = 5 + 5 + 60 * row; // margin + header, rounded
            // The sample is the square's centre: left margin 10 + x 10 + half of 40, and band top
            // + y 10 + 20.
            const QColor shape = page.pixelColor(10 + 10 + 20, top + 10 + 20);
            // Zendo and Bohnanza, rows 0 and 2, have minplayers 2.
            QCOMPARE(shape == QColor(Qt::red), row == 0 || row == 2); // minplayers 2
            // Games 1 and 2 have a 40x20 picture: centred, 40 mm x 20 mm.
            const QColor picture = page.pixelColor(10 + 100 + 20, top + 10 + 20);
            QVERIFY2(near(picture, Qt::blue) == (row < 2), qPrintable(picture.name()));
            // 5 mm into the box is above the picture's top at 10 mm, so the page there stays
            // white.
            QCOMPARE(page.pixelColor(10 + 100 + 20, top + 10 + 5), QColor(Qt::white));
        }
    }

    // The print command from the settings' files to the PDF.
    void printRun()
    {
        Games games;
        Session session(games.dir.path());
        session.settings.result = games.result;
        session.settings.imagespath = games.dir.path();
        session.settings.printtemplate = games.dir.file(u"missing.txt"_s);
        FakeRunControl run;
        TDM dm;
        PrintRequest request;
        request.pdf = true;

        // A missing template gives TemplateNotFound, a message quoting the path, and no history
        // entry.
        QCOMPARE(RunPrint(session, dm, run, request), PrintOutcome::TemplateNotFound);
        QCOMPARE(run.messages.takeLast(),
                 u"Print template not found <"_s + games.dir.file(u"missing.txt"_s) + u'>');
        QVERIFY(session.historyTemplates.isEmpty());

        const QString templ = games.dir.write(
            u"report1.txt"_s,
            lines({u"SORT,name DESC"_s, kText + u"[name]"_s + kColours, u"FOOTER,,{p}/{n},"_s}));
        // A found template is added to historyTemplates even when the result file then turns out
        // to be missing.
        session.settings.printtemplate = templ;
        session.settings.result = games.dir.file(u"none.txt"_s);
        QCOMPARE(RunPrint(session, dm, run, request), PrintOutcome::ResultNotFound);
        QCOMPARE(run.messages.takeLast(),
                 u"Result file not found <"_s + session.settings.result + u'>');
        QCOMPARE(session.historyTemplates, QStringList{templ});

        session.settings.result = games.result;
        QString written;
        QCOMPARE(RunPrint(session, dm, run, request, &written), PrintOutcome::Printed);
        // Without request.pdfFile, the PDF takes the template's folder and name with a .pdf
        // suffix.
        QCOMPARE(written, games.dir.file(u"report1.pdf"_s));
        QCOMPARE(run.messages.takeLast(), u"Report created: "_s + written);
        // Elements cleared afterwards; the footer stays until the next print.
        QCOMPARE(describe(dm.Report), QStringList{u"footer |{p}/{n}|"_s});
        // Each of the three runs, the failed ones included, turns busy on and then off.
        QCOMPARE(run.busyChanges, (QList<bool>{true, false, true, false, true, false}));
        QStringList text = PdfPages(written);
        QCOMPARE(text.size(), 1);
        // SORT,name DESC puts Zendo before alpha.
        QVERIFY(text.first().indexOf(u"Zendo"_s) < text.first().indexOf(u"alpha"_s));

        // A second print reuses the loaded table and its order: the file
        // changed on disk is not read again.
        games.dir.write(u"result.txt"_s, lines({u"id,name"_s, u"9,Other"_s}));
        games.dir.write(u"report1.txt"_s, lines({kText + u"[name]"_s + kColours}));
        // The new template has no SORT, yet Zendo still comes before Catan, the order left by the
        // first print's sort.
        QCOMPARE(RunPrint(session, dm, run, request), PrintOutcome::Printed);
        text = PdfPages(written);
        QVERIFY(!text.first().contains(u"Other"_s));
        QVERIFY(text.first().indexOf(u"Zendo"_s) < text.first().indexOf(u"Catan"_s));

        // A bad colour: the message, nothing written, no elements kept.
        QFile::remove(written);
        // The earlier PDF was removed first, so its absence afterwards shows that this run wrote
        // nothing.
        games.dir.write(u"report1.txt"_s,
                        lines({kText + u"[name]"_s + kColours, u"SHAPE,0,0,1,1,x,#00000Z,,1"_s}));
        QCOMPARE(RunPrint(session, dm, run, request), PrintOutcome::TemplateError);
        QCOMPARE(run.messages.takeLast(), u"Invalid colour <#00000Z>"_s);
        QVERIFY(!QFile::exists(written));
        QVERIFY(describe(dm.Report).isEmpty());

        // The preview gets the prepared report instead.
        request.pdf = false;
        games.dir.write(u"report1.txt"_s, lines({kText + u"[name]"_s + kColours}));
        int previews = 0;
        // With pdf false, the prepared TDM goes to the preview callback with pdf still off, and no
        // message is posted.
        request.preview = [&](TDM &prepared) {
            ++previews;
            QCOMPARE(prepared.Report.lsText.size(), 1);
            QVERIFY(!prepared.Report.pdf);
        };
        run.messages.clear();
        QCOMPARE(RunPrint(session, dm, run, request), PrintOutcome::Printed);
        QCOMPARE(previews, 1);
        QVERIFY(run.messages.isEmpty());
    }

    // Bad input gives a message or an empty report, never a crash or a hang.
    void badInput()
    {
        Games games;
        Session session(games.dir.path());
        session.settings.imagespath = games.dir.path();
        FakeRunControl run;
        PrintRequest request;
        request.pdf = true;
        QByteArray garbage;
        // 4096 bytes from a fixed formula, so the garbage is the same on every run.
        for (int i = 0; i < 4096; ++i)
            garbage += char((i * 7919 + 13) % 256);
        const QByteArray longLine =
            "TEXT,1,1,10,10," + QByteArray(1 << 20, 'x') + ",Arial,#000000,#000000,10\r\n";
        // Each case gets a fresh TDM. Binary garbage and a 1 MB line still print a report, and so
        // does a missing picture file, but a result with only a header gives LoadFailed.
        struct Case
        {
            const char *name;
            QByteArray templ;
            QByteArray result;
            PrintOutcome outcome;
            QString message;
        } cases[] = {
            {"binary garbage", garbage, lines({u"id,name"_s, u"1,A"_s}), PrintOutcome::Printed,
             u"Report created: "_s},
            {"1 MB line", longLine, lines({u"id,name"_s, u"1,A"_s}), PrintOutcome::Printed,
             u"Report created: "_s},
            {"missing picture", "IMAGE,0,0,10,10,[image]\r\n",
             lines({u"id,name,image"_s, u"1,A,img/none.png"_s}), PrintOutcome::Printed,
             u"Report created: "_s},
            {"no games", "IMAGE,0,0,10,10,[image]\r\n", lines({u"id,name"_s}),
             PrintOutcome::LoadFailed, u"An error occurred loading game data"_s},
        };
        for (const Case &c : cases) {
            TDM dm;
            session.settings.printtemplate = games.dir.write(u"t.txt"_s, c.templ);
            session.settings.result = games.dir.write(u"r.txt"_s, c.result);
            QCOMPARE(RunPrint(session, dm, run, request), c.outcome);
            QVERIFY2(run.messages.takeLast().startsWith(c.message), c.name);
        }

        // A picture that exists but cannot be decoded stops the load with its message.
        games.dir.write(u"img/bad.png"_s, "not a picture");
        session.settings.result =
            games.dir.write(u"r.txt"_s, lines({u"id,name,image"_s, u"1,A,img/bad.png"_s}));
        TDM dm;
        QCOMPARE(RunPrint(session, dm, run, request), PrintOutcome::LoadFailed);
        QVERIFY(!run.messages.takeLast().isEmpty());

        // A read-only place for the PDF: a message, not "Report created".
        session.settings.result = games.result;
        // request.pdfFile overrides the PDF path, and here its folder does not exist.
        request.pdfFile = games.dir.file(u"no/such/folder/x.pdf"_s);
        QCOMPARE(RunPrint(session, dm, run, request), PrintOutcome::WriteFailed);
        QVERIFY(
            run.messages.takeLast().startsWith(u"Cannot write <"_s + request.pdfFile + u">: "_s));
    }

    // The PDF is replaced only by a complete one: a Stop while drawing and a
    // folder that refuses the new file leave the old PDF byte for byte, and
    // nothing beside it; a print that goes through replaces it.
    void oldPdfStaysUnlessComplete()
    {
        Games games;
        Session session(games.dir.path());
        session.settings.result = games.result;
        session.settings.imagespath = games.dir.path();
        session.settings.printtemplate =
            games.dir.write(u"out/report1.txt"_s, lines({kText + u"[name]"_s + kColours}));
        const QString pdf = games.dir.file(u"out/report1.pdf"_s);
        const QByteArray old = "%PDF-1.4 the old report\n";
        games.dir.write(u"out/report1.pdf"_s, old);
        // The folder's file list is recorded so that later checks can show that no extra file is
        // left beside the PDF.
        const QStringList before = QDir(games.dir.file(u"out"_s)).entryList(QDir::Files);
        PrintRequest request;
        request.pdf = true;
        {
            FakeRunControl run;
            TDM dm;
            // As in printRun's second print, RunPrint keeps this table, which is loaded beforehand
            // and marked as loaded.
            games.load(dm);
            dm.GamesLoaded = true;
            // The fake run control reports Stop at its second processEvents call, so the run ends
            // partway.
            run.stopAtProcessEvents = 2;
            QCOMPARE(RunPrint(session, dm, run, request), PrintOutcome::Stopped);
            QCOMPARE(run.messages, QStringList{u"Stopped: "_s + pdf + u" was not written"_s});
            QCOMPARE(games.dir.read(u"out/report1.pdf"_s), old);
            QCOMPARE(QDir(games.dir.file(u"out"_s)).entryList(QDir::Files), before);
        }
        {
            ReadOnlyFolder guard(games.dir.file(u"out"_s));
            // This part runs only where the folder can really be made read-only.
            if (guard.effective()) {
                FakeRunControl run;
                TDM dm;
                QCOMPARE(RunPrint(session, dm, run, request), PrintOutcome::WriteFailed);
                QVERIFY2(run.messages.last().startsWith(u"Cannot write <"_s + pdf + u'>'),
                         qPrintable(run.messages.last()));
                QCOMPARE(games.dir.read(u"out/report1.pdf"_s), old);
            }
        }
        FakeRunControl run;
        TDM dm;
        QCOMPARE(RunPrint(session, dm, run, request), PrintOutcome::Printed);
        QCOMPARE(run.messages.last(), u"Report created: "_s + pdf);
        QVERIFY(PdfPages(pdf).join(u' ').contains(u"Bohnanza"_s));
        // Success replaces report1.pdf in place, so the file list matches the one taken before.
        QCOMPARE(QDir(games.dir.file(u"out"_s)).entryList(QDir::Files), before);
    }
};

// Fonts and PDF output need the GUI application (offscreen under ctest).
QTEST_MAIN(TestReport)
#include "tst_report.moc"

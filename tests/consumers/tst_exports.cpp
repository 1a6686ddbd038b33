/*
 * Tests the export consumers. ApplyExportTemplate fills a line template once per game through
 * {{n}} markers, and RunTemplateExport finds expNAME.txt templates and writes NAME.txt beside
 * them. DezuLines and RunDezuExport write a labelled list from fixed column positions.
 * RunExcelExport loads the result into a TDM table and saves it as an .xlsx sheet. Each test uses
 * its own TempFolder, a Session rooted there, and a FakeRunControl that collects messages and can
 * simulate Stop. Output-name tests snapshot every file with filesBelow and compare afterwards, and
 * spreadsheets are read back by a separate python3 script through readSheet.
 */
#include "common/paths.h"
#include "common/textfile.h"
#include "consumers/exports.h"
#include "consumers/tdm.h"
#include "fakerun.h"
#include "readonlyfolder.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The first sixteen fields of a result line, in the loader's order.
const QByteArray kHeader = "id,name,designer,publisher,artist,yearpublished,minplayers,maxplayers,"
                           "playingtime,minplaytime,maxplaytime,age,usersrated,average,"
                           "bayesaverage,rank";

// The sheet of an .xlsx file as an independent reader sees it.
QJsonObject readSheet(const QString &file)
{
    // Runs the helper script from the test data folder and waits up to 60 seconds. A failure or a
    // nonzero exit code logs stderr and returns an empty object, so every comparison on it fails.
    QProcess python;
    python.start(u"python3"_s,
                 {QStringLiteral(TABULON_TEST_DATA "/consumers/xlsx_cells.py"), file});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    // The object holds a sheets list, a row count, a cells map from a reference such as "A1" to
    // [type, value, number format], and cols entries with min and width.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Returns the cell's entry as strings, or an empty list when the reference is absent.
QStringList cell(const QJsonObject &sheet, const QString &ref)
{
    QStringList out;
    for (const QJsonValue &v : sheet.value(u"cells"_s).toObject().value(ref).toArray())
        out << v.toString();
    return out;
}

} // namespace

class TestExports : public QObject
{
    Q_OBJECT
private slots:
    void templateMarkers_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<QStringList>("expected");
        const QStringList two = {u"id,name,year"_s, u"13,Catan,1995"_s,
                                 u"822,\"Carcassonne, the city\",2000"_s};
        // {{1}} is the second field, here the name. {{99}}, beyond the end of the line, gives an
        // empty string. A quoted field keeps its comma.
        QTest::addRow("name and a value beyond the line")
            << u"<li>{{1}}|{{99}}</li>"_s << two
            << QStringList{u"<li>Catan|</li>"_s, u"<li>Carcassonne, the city|</li>"_s};
        // § becomes the game's running number counted from 1, not its id, which {{0}} gives.
        QTest::addRow("number per game") << u"§. {{0}} ({{2}}) §"_s << two
                                         << QStringList{u"1. 13 (1995) 1"_s, u"2. 822 (2000) 2"_s};
        // Markers holding letters, a negative number or nothing vanish. "{{ 1}}" still reads as
        // field 1, which is why "Catan" ends the line.
        QTest::addRow("letters, negatives and empty markers vanish")
            << u"a{{x}}b{{-1}}c{{}}d{{ 1}}"_s << two.mid(0, 2) << QStringList{u"abcdCatan"_s};
        QTest::addRow("open without close stays")
            << u"{{1}} {{2"_s << two.mid(0, 2) << QStringList{u"Catan {{2"_s};
        // The first "}}" after the first "{{" closes the marker "a{{1". That is not a number, so
        // it vanishes and the trailing "}}" stays.
        QTest::addRow("first close after the first open")
            << u"{{a{{1}}}}"_s << two.mid(0, 2) << QStringList{u"}}"_s};
        // A value is put in as it is: its markers are not read again, so a
        // value naming itself cannot make the export run on.
        QTest::addRow("markers inside values")
            << u"[{{1}}] [{{2}}]"_s << QStringList{u"id,name,note"_s, u"5,\"{{1}}\",\"§ {{0}}\""_s}
            << QStringList{u"[{{1}}] [§ {{0}}]"_s};
        // The outer quotes are removed and doubled quotes become single ones, but "\\13\\" is
        // copied unchanged, unlike in the catalogue and spreadsheet exports.
        QTest::addRow("escapes kept, quotes gone")
            << u"{{1}}"_s << QStringList{u"id,name"_s, u"7,\"Say \"\"hi\"\"\\13\\now\""_s}
            << QStringList{u"Say \"hi\"\\13\\now"_s};
        // Each template line is repeated for every game, and the header line of the result
        // produces no output.
        QTest::addRow("several lines per game, none for the header")
            << u"<tr>\n<td>{{1}}</td>\n</tr>"_s << two
            << QStringList{u"<tr>"_s,
                           u"<td>Catan</td>"_s,
                           u"</tr>"_s,
                           u"<tr>"_s,
                           u"<td>Carcassonne, the city</td>"_s,
                           u"</tr>"_s};
    }
    void templateMarkers()
    {
        QFETCH(QString, templ);
        QFETCH(QStringList, result);
        QFETCH(QStringList, expected);
        // The template is split on '\n' only, so any line ending it has beyond that stays part of
        // the line.
        QCOMPARE(ApplyExportTemplate(templ.split(u'\n'), result), expected);
    }

    void templateExportFiles()
    {
        TempFolder home;
        Session session(home.path());
        home.write(u"result.txt"_s, "id,name\r\n13,Catan\r\n822,Carcassonne\r\n");
        home.write(u"expHTML.txt"_s, "<p>\xc2\xa7 {{1}}</p>\r\n");
        home.write(u"exp.txt"_s, "{{0}}\r\n");
        home.write(u"other.txt"_s, "x\r\n");

        // Only expHTML.txt and exp.txt count as templates. other.txt is ignored, and the list puts
        // the empty caption of exp.txt first.
        const QList<ExportTemplate> found = FindExportTemplates(home.path());
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).caption, QString());
        QCOMPARE(found.at(1).caption, u"HTML"_s);

        FakeRunControl run;
        ExportOutcome out = RunTemplateExport(session, run, found.at(1).path);
        QVERIFY(out.ok);
        // The output is written as HTML.txt in the same folder as the template.
        QCOMPARE(out.file, home.file(u"HTML.txt"_s));
        QCOMPARE(LoadTextFile(out.file),
                 (QStringList{u"<p>1 Catan</p>"_s, u"<p>2 Carcassonne</p>"_s}));
        QVERIFY(run.messages.isEmpty());

        // Missing pieces are told and nothing is written.
        out = RunTemplateExport(session, run, home.file(u"expNone.txt"_s));
        QVERIFY(!out.ok);
        QCOMPARE(run.messages.last(),
                 u"Template file <"_s + home.file(u"expNone.txt"_s) + u"> not found"_s);
        // The result setting is resolved against the program folder, so a name of a file that does
        // not exist there gives "Result file not found".
        session.settings.result = u"gone.txt"_s;
        QVERIFY(!RunTemplateExport(session, run, found.at(1).path).ok);
        QCOMPARE(run.messages.last(), u"Result file not found"_s);
    }

    // Where a template writes: NAME.txt for expNAME.txt alone, any other
    // template only to an output named for it, and never over a file the
    // program reads. Every file of the folder but the one written is left
    // byte for byte.
    void templateOutputNames_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("output"); // empty: none given
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("refusal");
        // A writes row expects written to be filled and refusal empty; a refuses row expects the
        // opposite.
        const auto writes = [](const char *name, const QString &templ, const QString &output,
                               const QString &written) {
            QTest::addRow("%s", name) << templ << output << written << QString();
        };
        const auto refuses = [](const char *name, const QString &templ, const QString &output,
                                const QString &refusal) {
            QTest::addRow("%s", name) << templ << output << QString() << refusal;
        };
        writes("expNAME.txt", u"expHTML.txt"_s, QString(), u"HTML.txt"_s);
        // The "exp" prefix is matched in any letter case; the rest of the name keeps its case,
        // extension included.
        writes("letter case as found", u"EXPlist.TXT"_s, QString(), u"list.TXT"_s);
        // A template without the expNAME form may write only to an output it is given explicitly.
        writes("another name with an output", u"mine/abcresult.txt"_s, u"out.txt"_s, u"out.txt"_s);
        const QString noName = u"has no output name of its own"_s;
        refuses("another name", u"abcresult.txt"_s, QString(), noName);
        refuses("another name elsewhere", u"mine/abcresult.txt"_s, QString(), noName);
        refuses("no NAME", u"exp.txt"_s, QString(), noName);
        // In each of these rows, NAME names a file the program reads, so the refusal message names
        // that file's role.
        refuses("NAME is the result", u"expresult.txt"_s, QString(), u"is the result file"_s);
        refuses("the ID list", u"expgamelist.txt"_s, QString(), u"is the ID list"_s);
        refuses("the filter", u"expfilter.txt"_s, QString(), u"is the filter file"_s);
        refuses("the changes file", u"expchanges.txt"_s, QString(), u"is the changes file"_s);
        refuses("a history list", u"exphistory.txt"_s, QString(), u"is a history list"_s);
        refuses("the guild list", u"expguild.txt"_s, QString(), u"is the guild's member list"_s);
        refuses("another template", u"expexpHTML.txt"_s, QString(), u"is an export template"_s);
        // report1.txt is "the print template"; any other reportN.txt is "a print template".
        refuses("the print template", u"expreport1.txt"_s, QString(), u"is the print template"_s);
        refuses("a print template", u"expreport2.txt"_s, QString(), u"is a print template"_s);
        refuses("output is the result", u"expHTML.txt"_s, u"result.txt"_s, u"is the result file"_s);
        refuses("output is the template", u"expHTML.txt"_s, u"expHTML.txt"_s,
                u"is the template itself"_s);
        refuses("output is the settings", u"expHTML.txt"_s, u"tabulon.ini"_s,
                u"is the settings file"_s);
        // tabulon.ini is the settings file, and any other .INI file, whatever its case, is a
        // settings profile.
        refuses("output is a profile", u"expHTML.txt"_s, u"Other.INI"_s, u"is a settings file"_s);
        // link.txt is a link to result.txt, so the output's target is resolved before it is
        // compared with the protected files.
        refuses("output links to the result", u"expHTML.txt"_s, u"link.txt"_s,
                u"is the result file"_s);
    }
    void templateOutputNames()
    {
        QFETCH(QString, templ);
        QFETCH(QString, output);
        QFETCH(QString, written);
        QFETCH(QString, refusal);
        TempFolder home;
        Session session(home.path());
        home.write(u"result.txt"_s, "id,name\r\n13,Catan\r\n");
        // Every protected name and every possible output already exists with known content, so any
        // overwrite shows up in the snapshot.
        for (const char *file : {"gamelist.txt", "filter.txt", "tabulon.ini", "changes.txt",
                                 "history.txt", "guild.txt", "expHTML.txt", "report1.txt",
                                 "Other.INI", "HTML.txt", "list.TXT", "out.txt"})
            home.write(QString::fromLatin1(file), QByteArray("the old ") + file + "\r\n");
        QVERIFY(QFile::link(home.file(u"result.txt"_s), home.file(u"link.txt"_s)));
        // Its content "<{{1}}>" becomes "<Catan>" for the one game in the result.
        const QString templatePath = home.write(templ, "<{{1}}>\r\n");
        const QMap<QString, QByteArray> before = filesBelow(home.path());

        FakeRunControl run;
        const ExportOutcome out = RunTemplateExport(
            session, run, templatePath, output.isEmpty() ? QString() : home.file(output));
        QMap<QString, QByteArray> expected = before;
        if (refusal.isEmpty()) {
            QVERIFY2(out.ok, qPrintable(run.messages.join(u'\n')));
            QCOMPARE(out.file, home.file(written));
            // Only the written name may change. Its expected bytes begin with the marker the
            // default UTF-8 setting writes and end with CRLF.
            expected[written] = "\xEF\xBB\xBF<Catan>\r\n"; // UTF-8, as set by default
        } else {
            QVERIFY(!out.ok);
            QCOMPARE(run.messages.size(), 1);
            QVERIFY2(run.messages.first().contains(refusal), qPrintable(run.messages.first()));
            // A refusal shows exactly one message, and its kind is Error.
            QCOMPARE(run.messageKinds, QList<MessageKind>{MessageKind::Error});
        }
        QCOMPARE(filesBelow(home.path()), expected);
    }

    // The other exports keep to the same rule for an output they are given.
    void otherExportsKeepInputs()
    {
        TempFolder home;
        Session session(home.path());
        const QByteArray result = kHeader + "\r\n1,One\r\n";
        home.write(u"result.txt"_s, result);
        home.write(u"gamelist.txt"_s, "1\r\n");
        FakeRunControl run;
        // The same output checks apply when the list export or the spreadsheet export is given an
        // explicit target that the program reads.
        QVERIFY(!RunDezuExport(session, run, home.file(u"result.txt"_s)).ok);
        QVERIFY(run.messages.last().contains(u"is the result file"_s));
        TDM dm;
        QVERIFY(!RunExcelExport(session, dm, run, home.file(u"gamelist.txt"_s)).ok);
        QVERIFY(run.messages.last().contains(u"is the ID list"_s));
        QCOMPARE(home.read(u"result.txt"_s), result);
        QCOMPARE(home.read(u"gamelist.txt"_s), QByteArray("1\r\n"));
        // Without an explicit output, the list export writes its default file and succeeds.
        QVERIFY(RunDezuExport(session, run).ok);
    }

    // Stop during a template export writes nothing and leaves the old output.
    void stopDuringTemplateExport()
    {
        TempFolder home;
        Session session(home.path());
        QByteArray result = kHeader + "\r\n";
        for (int i = 1; i <= 1000; ++i)
            result += QByteArray::number(i) + ",Game\r\n";
        home.write(u"result.txt"_s, result);
        const QString templ = home.write(u"expList.txt"_s, "{{0}} {{1}}\r\n");
        home.write(u"List.txt"_s, "old\r\n");
        FakeRunControl run;
        run.setInProgress(true);
        // Stop is requested at the 500th processEvents call of 1000 games. The run must report
        // stopped, write nothing, show no message, and leave List.txt as it was.
        run.stopAtProcessEvents = 500;
        const ExportOutcome out = RunTemplateExport(session, run, templ);
        QVERIFY(out.stopped);
        QVERIFY(!out.ok);
        QVERIFY(run.messages.isEmpty());
        QCOMPARE(home.read(u"List.txt"_s), QByteArray("old\r\n"));
    }

    // A template of 10 MB for a result of games would run into gigabytes:
    // it is refused in one message, and no file is written.
    void hugeTemplate()
    {
        TempFolder home;
        Session session(home.path());
        QByteArray result = kHeader + "\r\n";
        for (int i = 1; i <= 20; ++i)
            result += QByteArray::number(i) + ",Game\r\n";
        home.write(u"result.txt"_s, result);
        const QByteArray line(1000, 'x');
        QByteArray big;
        // About 10 MB of lines, each 1000 'x's followed by one marker. For 20 games the output
        // would exceed 200 MB, and the run refuses with one message before writing.
        while (big.size() < 10 * 1024 * 1024)
            big += line + "{{1}}\r\n";
        const QString templ = home.write(u"expBig.txt"_s, big);
        FakeRunControl run;
        const ExportOutcome out = RunTemplateExport(session, run, templ);
        QVERIFY(!out.ok);
        QCOMPARE(run.messages.size(), 1);
        QVERIFY2(run.messages.first().contains(u"too large"_s), qPrintable(run.messages.first()));
        QVERIFY(!QFile::exists(home.file(u"Big.txt"_s)));

        // The same template for one game fits.
        home.write(u"result.txt"_s, kHeader + "\r\n1,Game\r\n");
        QVERIFY(RunTemplateExport(session, run, templ).ok);
        // With one game the same template expands once, to just over 10 MB, and is written in
        // full.
        QVERIFY(FileSize(home.file(u"Big.txt"_s)) > 10'000'000);
    }

    void dezu_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        // One designer gives the singular "autore", while a comma-separated list gives "autori".
        // Equal minimum and maximum players give a single number, and unequal ones give a range
        // "2-5". A rank of 0 reads "nessuno". The average has two decimals in the default locale,
        // so 7.1 becomes "7,10". Each game ends with an empty line.
        QTest::addRow("one designer, equal players, ranked")
            << u"13,Catan,\"Klaus Teuber\",\"Kosmos\",,1995,4,4,90,60,120,10,120000,7.1,7.0,240"_s
            << QStringList{u"1) Catan"_s,
                           u"anno: 1995"_s,
                           u"autore: Klaus Teuber"_s,
                           u"editore: Kosmos"_s,
                           u"giocatori: 4"_s,
                           u"BGG rank: 240° (media 7,10 - 120000 voti)"_s,
                           QString()};
        QTest::addRow("two designers, a range, unranked")
            << u"5,\"A Game\",\"Ann One, Bob Two\",\"Pub A, Pub B\",,2020,2,5,,,,,12,6.25,0,0"_s
            << QStringList{u"1) A Game"_s,
                           u"anno: 2020"_s,
                           u"autori: Ann One, Bob Two"_s,
                           u"editori: Pub A, Pub B"_s,
                           u"giocatori: 2-5"_s,
                           u"BGG rank: nessuno (media 6,25 - 12 voti)"_s,
                           QString()};
        // A ragged line: what is missing reads as empty.
        QTest::addRow("short line")
            << u"9,Short"_s
            << QStringList{u"1) Short"_s,  u"anno: "_s,      u"autore: "_s,
                           u"editore: "_s, u"giocatori: "_s, u"BGG rank: ° (media  -  voti)"_s,
                           QString()};
    }
    void dezu()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        // The labels are Italian and so is the decimal comma of the average.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        const QStringList got = DezuLines({QString::fromLatin1(kHeader), line});
        QLocale::setDefault(before);
        QCOMPARE(got, expected);
    }

    void dezuFile()
    {
        TempFolder home;
        Session session(home.path());
        home.write(u"out/games.txt"_s, kHeader + "\r\n1,One\r\n2,Two\r\n");
        // The result is in a subfolder; the list is written beside it as "DEZU" plus the result's
        // file name.
        session.settings.result = u"out/games.txt"_s;
        FakeRunControl run;
        const ExportOutcome out = RunDezuExport(session, run);
        QVERIFY(out.ok);
        QCOMPARE(out.file, home.file(u"out/DEZUgames.txt"_s));
        const QStringList written = LoadTextFile(out.file);
        // Seven lines per game, six fields and a blank line, give 14 lines for two games; index 7
        // starts the second game.
        QCOMPARE(written.size(), 14);
        QCOMPARE(written.at(7), u"2) Two"_s);
    }

    // The spreadsheet table: numbers where the text is a number, text for
    // lists of IDs and for everything else, escapes and entities decoded.
    void excelTable()
    {
        TempFolder home;
        // expansions is an ID list, so "2807" stays text. "007" becomes the number 7, "12 5" with
        // its blank stays text, and the 15th line's extra fields beyond the eight columns are
        // dropped.
        const QString file = home.write(
            u"result.txt"_s,
            "id,name,yearpublished,average,expansions,code,note,price\r\n"
            "13,\"Caf\xc3\xa9 &amp; Co\",2019,7.25,\"2807\",007,\"a\\13\\b\",\"12 5\"\r\n"
            "14,\"Ragged\"\r\n"
            "15,Long,1,2,3,4,5,6,7,8\r\n");
        TDM dm;
        QVERIFY(dm.LoadExcel(file));
        QVERIFY(dm.ExcelLoaded);
        const DataTable &t = dm.tbExcel;
        QCOMPARE(t.rowCount(), 3);
        const auto at = [&t](int row, const char *name) {
            return t.value(row, t.columnIndex(QString::fromLatin1(name)));
        };
        // Numbers are stored as doubles, even whole ones such as an id.
        QCOMPARE(at(0, "id").typeId(), QMetaType::Double);
        QCOMPARE(at(0, "yearpublished"), QVariant(2019.0));
        QCOMPARE(at(0, "average"), QVariant(7.25));
        QCOMPARE(at(0, "expansions"), QVariant(u"2807"_s));
        QCOMPARE(at(0, "code"), QVariant(7.0));
        QCOMPARE(at(0, "name"), QVariant(u"Café & Co"_s));
        // "\\13\\" is decoded to ", " in a text cell.
        QCOMPARE(at(0, "note"), QVariant(u"a, b"_s));
        QCOMPARE(at(0, "price"), QVariant(u"12 5"_s));
        // A short line leaves its missing cells invalid, not empty strings.
        QVERIFY(!at(1, "yearpublished").isValid());
        QCOMPARE(at(2, "price"), QVariant(6.0));
    }

    // The file as another program reads it: a sheet "Games" with a header
    // row, number cells without decimals when whole and with two otherwise,
    // text for ID lists and names in any script, columns as wide as their
    // values; and 10,000 games fit.
    void excelFileReadBack()
    {
        TempFolder home;
        Session session(home.path());
        QByteArray result = "id,name,yearpublished,average,expansions,description\r\n";
        result += "13,\"\xce\x9a\xce\xac\xcf\x84\xce\xb1\xce\xbd \xe5\xb0\x8f\",1995,7.25,2807,"
                  "\"A rather long description of this game\"\r\n";
        // 9999 generated games plus the first make 10000 games and 10001 rows with the header. The
        // last id is 100000 + 10000 = 110000.
        for (int i = 2; i <= 10000; ++i)
            result += QByteArray::number(100000 + i) + ",\"Game " + QByteArray::number(i) + "\"," +
                      QByteArray::number(1950 + i % 70) + ",6.5,\"1\\13\\2\",x\r\n";
        home.write(u"result.txt"_s, result);
        TDM dm;
        FakeRunControl run;
        const ExportOutcome out = RunExcelExport(session, dm, run);
        QVERIFY2(out.ok, qPrintable(run.messages.join(u'\n')));
        QCOMPARE(out.file, home.file(u"result.xlsx"_s));

        const QJsonObject sheet = readSheet(out.file);
        QCOMPARE(sheet.value(u"sheets"_s).toArray().first().toString(), u"Games"_s);
        QCOMPARE(sheet.value(u"rows"_s).toInt(), 10001);
        // Entry layout: "s" for text or "n" for a number, then the value, then the format. Whole
        // numbers get "0", others "0.00".
        QCOMPARE(cell(sheet, u"A1"_s), (QStringList{u"s"_s, u"id"_s, u"General"_s}));
        QCOMPARE(cell(sheet, u"B2"_s).value(1), u"Κάταν 小"_s);
        QCOMPARE(cell(sheet, u"C2"_s), (QStringList{u"n"_s, u"1995"_s, u"0"_s}));
        QCOMPARE(cell(sheet, u"D2"_s), (QStringList{u"n"_s, u"7.25"_s, u"0.00"_s}));
        QCOMPARE(cell(sheet, u"E2"_s).mid(0, 2), (QStringList{u"s"_s, u"2807"_s}));
        // The ID list "1\\13\\2" is written as the text "1, 2".
        QCOMPARE(cell(sheet, u"E3"_s).mid(0, 2), (QStringList{u"s"_s, u"1, 2"_s}));
        QCOMPARE(cell(sheet, u"A10001"_s), (QStringList{u"n"_s, u"110000"_s, u"0"_s}));
        // Widths follow the longest value: the description is wider than the year.
        QHash<int, double> widths;
        // cols entries are keyed by their 1-based min column: 6 is description and 3 is
        // yearpublished.
        for (const QJsonValue &c : sheet.value(u"cols"_s).toArray())
            widths[c.toObject().value(u"min"_s).toInt()] =
                c.toObject().value(u"width"_s).toDouble();
        QVERIFY(widths.value(6) > widths.value(3));
        QVERIFY(widths.value(3) >= 4);
    }

    // Without a new game load the table built the first time is used again.
    void excelReusesTable()
    {
        TempFolder home;
        Session session(home.path());
        home.write(u"result.txt"_s, "id,name\r\n1,First\r\n");
        TDM dm;
        FakeRunControl run;
        QVERIFY(RunExcelExport(session, dm, run).ok);
        // The result changes, but dm keeps the table it loaded; only after ClearLoaded is the new
        // result read.
        home.write(u"result.txt"_s, "id,name\r\n2,Second\r\n");
        QVERIFY(RunExcelExport(session, dm, run).ok);
        QCOMPARE(cell(readSheet(home.file(u"result.xlsx"_s)), u"B2"_s).value(1), u"First"_s);
        dm.ClearLoaded();
        QVERIFY(RunExcelExport(session, dm, run).ok);
        QCOMPARE(cell(readSheet(home.file(u"result.xlsx"_s)), u"B2"_s).value(1), u"Second"_s);
    }

    // A folder that refuses the file: each export says so and leaves what
    // was there; a Stop while the table is read writes nothing and tells
    // nothing.
    void readOnlyFolderAndStop()
    {
        TempFolder home;
        Session session(home.path());
        home.write(u"result.txt"_s, "id,name\r\n1,One\r\n2,Two\r\n");
        const QString templ = home.write(u"expList.txt"_s, "{{1}}\r\n");
        home.write(u"List.txt"_s, "old\r\n");
        {
            ReadOnlyFolder guard(home.path());
            // Where the folder cannot be made read-only, the whole test is skipped.
            if (!guard.effective())
                QSKIP("the folder cannot be made read-only here");
            FakeRunControl run;
            QVERIFY(!RunTemplateExport(session, run, templ).ok);
            QVERIFY(!RunDezuExport(session, run).ok);
            TDM dm;
            QVERIFY(!RunExcelExport(session, dm, run).ok);
            // Each of the three exports reports one Error message, and none announces success.
            QCOMPARE(run.messages.size(), 3);
            QCOMPARE(run.messageKinds, QList<MessageKind>(3, MessageKind::Error));
            QVERIFY(run.messages.at(0).startsWith(u"The export could not be written to "_s));
        }
        QCOMPARE(LoadTextFile(home.file(u"List.txt"_s)), QStringList{u"old"_s});
        QVERIFY(!QFile::exists(home.file(u"result.xlsx"_s)));

        FakeRunControl run;
        run.setInProgress(true);
        // Stop at the first processEvents call while the table is read: nothing is written,
        // nothing is told, and ExcelLoaded stays false, so a later run loads the table again.
        run.stopAtProcessEvents = 1;
        TDM dm;
        QVERIFY(!RunExcelExport(session, dm, run).ok);
        QVERIFY(run.messages.isEmpty());
        QVERIFY(!dm.ExcelLoaded);
        QVERIFY(!QFile::exists(home.file(u"result.xlsx"_s)));
    }

    void excelFailures()
    {
        TempFolder home;
        Session session(home.path());
        TDM dm;
        FakeRunControl run;
        QVERIFY(!RunExcelExport(session, dm, run).ok);
        QCOMPARE(run.messages.last(), u"Result file not found"_s);
        home.write(u"result.txt"_s, "id,name\r\n");
        // A result with only a header loads no games and fails with the loading message, writing
        // no file.
        QVERIFY(!RunExcelExport(session, dm, run).ok);
        QCOMPARE(run.messages.last(), u"An error occurred loading game data"_s);
        QVERIFY(!QFile::exists(home.file(u"result.xlsx"_s)));

        // A target that cannot be written is told, never announced as saved.
        home.write(u"result.txt"_s, "id,name\r\n1,One\r\n");
        // Needed so the rewritten result is read instead of the table kept from before.
        dm.ClearLoaded();
        // A target inside folders that do not exist cannot be written, and the message says so.
        const ExportOutcome out =
            RunExcelExport(session, dm, run, home.file(u"missing/folder/x.xlsx"_s));
        QVERIFY(!out.ok);
        QVERIFY(run.messages.last().startsWith(u"The spreadsheet could not be written"_s));
    }
};

QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"

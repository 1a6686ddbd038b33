/*
 * Runs the script language through QTest. Data rows check how SplitScriptLine cuts a line into
 * fields and which findings CheckScript reports. Whole scripts then run through ScriptRunner
 * against a FakeSite, which initTestCase starts once and loads with the script sources. Each run
 * test builds its own Run, so every script starts from a new session, home folder and run control.
 * The last test saves a rank dialog section and checks the lines ScriptCommandLine builds from the
 * session settings, including that a quoted geeklist field splits back unchanged.
 */
#include "common/commatext.h"
#include "common/textfile.h"
#include "fakesite.h"
#include "listloaderfixture.h"
#include "lists/script.h"
#include "settings/dialogsection.h"
#include "site/internet.h"
#include "sitepages.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

// The script language: its line split, its check, its run against the
// stand-in site, and the commands the editor inserts.
class TestScript : public QObject
{
    Q_OBJECT

    FakeSite m_site;

    // Wraps SiteSession for these tests. The constructor turns off recobest and checkver before
    // any script runs, and script() builds a new ScriptRunner over this session, run control and
    // network for each list of lines.
    struct Run : SiteSession
    {
        explicit Run(const FakeSite &site) : SiteSession(site)
        {
            session.settings.recobest = false;
            session.settings.checkver = false;
        }
        ScriptRun script(const QStringList &lines)
        {
            return ScriptRunner(session, run, *net).Run(lines);
        }
    };

private slots:
    void initTestCase()
    {
        // Every later test needs the site running, so a failed start stops here and shows the
        // site's own error text.
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        // Called once here, so every run test reads the same served documents.
        ServeScriptSources(m_site);
    }

    void split_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        // Blanks stay inside fields as typed: " ADD " keeps both of its spaces, so the split trims
        // nothing.
        QTest::addRow("blanks belong to the field")
            << u"USER, ADD ,x y"_s << QStringList{u"USER"_s, u" ADD "_s, u"x y"_s};
        // A comma inside double quotes stays in the field and the quotes are dropped. The empty
        // third field comes back as a null QString; it is not skipped.
        QTest::addRow("quoted comma")
            << u"LIST,ADD,,\"Best, of [12]\""_s
            << QStringList{u"LIST"_s, u"ADD"_s, QString(), u"Best, of [12]"_s};
        // Inside quotes, a doubled quote reads as one literal quote character.
        QTest::addRow("doubled quote") << u"SAVE,\"a\"\"b\""_s << QStringList{u"SAVE"_s, u"a\"b"_s};
        // A trailing comma yields a final empty field, so the line gives two fields.
        QTest::addRow("trailing comma") << u"SAVE,"_s << QStringList{u"SAVE"_s, QString()};
        // An empty line gives one empty field, not an empty list.
        QTest::addRow("empty line") << QString() << QStringList{QString()};
    }
    void split()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(SplitScriptLine(line), fields);
    }

    void check_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("findings");
        // The same finding text is reported for any line whose second field is not one of the six
        // methods, prefixed with that line's number.
        const QString method = u"Line 1) method not allowed, only REP, ADD, SUB, AND, MIS, MER"_s;
        // Command words and methods are accepted in any letter case. A clean script yields the
        // single finding "Script OK".
        QTest::addRow("lower-case words")
            << QStringList{u"user,mer,12222222,ann"_s, u"rank,rep,,1,100"_s, u"load,x.txt"_s}
            << QStringList{u"Script OK"_s};
        // The method is checked as split, blank included, so " ADD" fails even though the split
        // test keeps that blank.
        QTest::addRow("blank before the method")
            << QStringList{u"USER, ADD,12222222,ann"_s} << QStringList{method};
        // A four-character option field yields one finding for each missing position from 5 to 8,
        // so options are checked at eight positions.
        QTest::addRow("four-character options")
            << QStringList{u"DESI,ADD,1201,398"_s}
            << QStringList{u"Line 1) option n° 5 not allowed, only 0,1,2"_s,
                           u"Line 1) option n° 6 not allowed, only 0,1,2"_s,
                           u"Line 1) option n° 7 not allowed, only 0,1,2"_s,
                           u"Line 1) option n° 8 not allowed, only 0,1,2"_s};
        // Findings for one line keep their order: the method first, then the options. 12322222
        // fails only at position 3, its one character outside 0, 1 and 2.
        QTest::addRow("bad option character and method")
            << QStringList{u"LIST,XOR,12322222,7"_s}
            << QStringList{method, u"Line 1) option n° 3 not allowed, only 0,1,2"_s};
        // SAVE with no second field and LOAD with an empty one both count as missing a filename.
        QTest::addRow("SAVE and LOAD without a name")
            << QStringList{u"SAVE"_s, u"load,"_s}
            << QStringList{u"Line 1) missing filename for SAVE"_s,
                           u"Line 2) missing filename for LOAD"_s};
        // A blank line is checked as an unknown command with an empty word. Unknown words are
        // shown upper-cased, so Fetch appears as <FETCH>.
        QTest::addRow("blank line and unknown word")
            << QStringList{u"USER,ADD,,ann"_s, QString(), u"Fetch,ADD"_s}
            << QStringList{u"Line 2) unknown command <>"_s, u"Line 3) unknown command <FETCH>"_s};
        // RANK with fewer fields than the editor writes (compare the inserted RANK line below)
        // still passes.
        QTest::addRow("short RANK passes")
            << QStringList{u"RANK,ADD,,1"_s} << QStringList{u"Script OK"_s};
    }
    void check()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, findings);
        QCOMPARE(CheckScript(script), findings);
    }

    void runsEverySource()
    {
        Run r(m_site);
        WriteScriptStart(r.home.path());
        r.session.settings.action = ListAction::Rep;
        const ScriptRun result = r.script(ScriptOfEverySource());
        QCOMPARE(FirstItems(r.session.idList), ScriptResultIds());
        // Ann's own game 2 stays with her rating; family 8374 took her 13
        // and the loaded 822; the geeklist's lines carry their texts.
        QVERIFY(r.session.idList.at(1).startsWith(u"000002,6.5,"_s));
        QVERIFY(r.session.idList.at(2).startsWith(u"000013,N/A,,,,,,\"Very good"_s));
        // saved.txt equals the final list, so the script's last SAVE ran after the list's last
        // change.
        QCOMPARE(LoadTextFile(r.home.file(u"saved.txt"_s)), r.session.idList);
        QCOMPARE(result.commandsRun, 6);
        QCOMPARE(result.linesSkipped, 3);
        QCOMPARE(result.loadsFailed, 0);
        // The last command's action and boxes stay; its sort was descending.
        QCOMPARE(r.session.settings.action, ListAction::Add);
        QCOMPARE(r.session.settings.optionString(), u"12222222"_s);
        QVERIFY(r.session.settings.geeklist.endsWith(u" [123456]"_s));
        // Count2 shows the last line reached over the script's total line count.
        QCOMPARE(r.run.status.value(StatusField::Count2), u"Line 9/9"_s);
        QVERIFY(r.run.messages.isEmpty());
    }

    void merSetsTheActionAndSkipsNothingElse()
    {
        Run r(m_site);
        r.session.idList = {u"000013"_s};
        // The bare SAVE, which CheckScript flags, and a LOAD of a file not in the home folder
        // follow the MER line. The runner goes on past both.
        r.script({u"FAMI,MER,,8374"_s, u"SAVE"_s, u"LOAD,missing.txt"_s});
        // The action set by the script's last command stays in the session settings after the run.
        QCOMPARE(r.session.settings.action, ListAction::Mer);
        // "Mer" with a family adds like "Add"; a missing LOAD file changes nothing.
        QCOMPARE(FirstItems(r.session.idList),
                 (QStringList{u"000013"_s, u"000013"_s, u"000822"_s, u"030549"_s}));
    }

    void failedLoaderKeepsTheListAndGoesOn()
    {
        // Designer 4 is not on the stand-in site; the next line still runs.
        Run r(m_site);
        r.session.idList = {u"000007"_s};
        const ScriptRun result = r.script({u"DESI,REP,,4"_s, u"FAMI,ADD,,8374"_s});
        QCOMPARE(result.loadsFailed, 1);
        // The failed REP left 000007 in place, and the ADD then appended the family's three IDs.
        QCOMPARE(FirstItems(r.session.idList),
                 (QStringList{u"000007"_s, u"000013"_s, u"000822"_s, u"030549"_s}));
    }

    void saveThatFailsIsTold()
    {
        Run r(m_site);
        r.session.idList = {u"000007"_s};
        // A file where the folder should be: the list cannot be written there.
        r.home.write(u"blocker"_s, "x");
        const ScriptRun result = r.script({u"SAVE,blocker/list.txt"_s, u"SAVE,list.txt"_s});
        // saveErrors holds the full path of each failed save, and the failure raises exactly one
        // message.
        QCOMPARE(result.saveErrors, QStringList{r.home.file(u"blocker/list.txt"_s)});
        QCOMPARE(r.run.messages.size(), 1);
        // The second SAVE still writes its file after the first one failed.
        QCOMPARE(LoadTextFile(r.home.file(u"list.txt"_s)), QStringList{u"000007"_s});
    }

    void insertedCommands()
    {
        TempFolder home;
        Session session(home.path());
        session.settings.action = ListAction::Mer;
        session.settings.setOptionString(u"10222221"_s);
        session.settings.user = u"ann + bob"_s;
        session.settings.geeklist = u"Best, of 2024 [12]"_s;
        // The rank dialog values are saved to the home folder, and ScriptCommandLine reads them
        // back from there. That gives 1,250,2 and D, D coming from desc being true.
        DialogSection rank(home.path(), u"rank"_s);
        rank.setValue(u"start"_s, u"1"_s);
        rank.setValue(u"end"_s, u"250"_s);
        rank.setValue(u"item"_s, u"2"_s);
        rank.setBool(u"desc"_s, true);
        QVERIFY(rank.save());
        // Each inserted line is the command word, the session action in upper case, the
        // eight-character option string, then the command's own fields. The whole user box, plus
        // signs included, is one field.
        QCOMPARE(ScriptCommandLine(session, ScriptCommand::User), u"USER,MER,10222221,ann + bob"_s);
        // The geeklist text holds a comma, so it is written inside quotes.
        QCOMPARE(ScriptCommandLine(session, ScriptCommand::List),
                 u"LIST,MER,10222221,\"Best, of 2024 [12]\""_s);
        QCOMPARE(ScriptCommandLine(session, ScriptCommand::Rank), u"RANK,MER,10222221,1,250,2,D"_s);
        // Sections nothing wrote give their defaults.
        QCOMPARE(ScriptCommandLine(session, ScriptCommand::Mage), u"MAGE,MER,10222221,,0"_s);
        // What the editor inserts, the split reads back.
        QCOMPARE(SplitScriptLine(ScriptCommandLine(session, ScriptCommand::List)).at(3),
                 session.settings.geeklist);
    }
};

// Runs the test object without a GUI application; the moc include compiles this file's Q_OBJECT
// code.
QTEST_GUILESS_MAIN(TestScript)
#include "tst_script.moc"

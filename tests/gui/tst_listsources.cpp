/*
 * Tests the script editor, the ranking-page dialog, the search dialog and which hidden commands
 * are visible, with the window talking to a local FakeSite. initTestCase starts that site once and
 * registers every document it serves, and init clears its request log so each test counts only its
 * own requests. Each test points the window at the site through writeSettings. A modal dialog is
 * driven by a whenModal callback registered before the action that opens it is triggered. The
 * callback acts while the dialog is open, and the test reads what it recorded after trigger()
 * returns.
 */
#include "common/commatext.h"
#include "common/textfile.h"
#include "fakesite.h"
#include "guitest.h"
#include "listloaderfixture.h"
#include "lists/pagecriteria.h"
#include "lists/scripteditor.h"
#include "lists/searchdialog.h"
#include "settings/dialogsection.h"
#include "sitepages.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

void click(QWidget *root, const QString &name)
{
    // Clicks a named QPushButton inside root, such as a button of a dialog or of the editor.
    QTest::mouseClick(named<QPushButton>(root, name), Qt::LeftButton);
}

} // namespace

// The script editor, the listing-page dialogs and the search dialog on the
// window, against the stand-in site.
class TestListSources : public QObject
{
    Q_OBJECT

    FakeSite m_site;

    // The stand-in site as the site, no calls delay, no version check.
    void writeSettings(TempFolder &home, const QByteArray &mainKeys = {})
    {
        // The [site] header follows mainKeys directly, so any keys passed in must end with CRLF.
        home.write(u"tabulon.ini"_s, "[main]\r\nwait=0\r\nrecobest=0\r\ncheckver=0\r\n" + mainKeys +
                                         "[site]\r\nbase=" + m_site.base().toUtf8() +
                                         "\r\nversion_url=\r\n");
    }

private slots:
    void initTestCase()
    {
        // Set for the whole process before any window is built.
        qputenv("TABULON_API_TOKEN", "0f8fad5b-d9cb-469f-a165-70867728950e");
        // If the site cannot start, the whole test case stops with the site's error text.
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        ServeScriptSources(m_site);
        // Pages 2 to 4 of the listing sorted by title; the ranking test reads exactly these three
        // pages.
        for (int page = 2; page <= 4; ++page)
            m_site.setDocument(u"/browse/boardgame/page/"_s + QString::number(page) +
                                   u"?sort=title"_s,
                               RankingPage(page));
        // Two search results, only the first with a year, so the dialog shows "Tile Town (2019)"
        // next to a bare name.
        m_site.setDocument(u"/xmlapi/search?search=tile%20town"_s,
                           "<boardgames><boardgame objectid=\"2301\"><name primary=\"true\">"
                           "Tile Town</name><yearpublished>2019</yearpublished></boardgame>"
                           "<boardgame objectid=\"2302\"><name>Tile Town: Harbour</name>"
                           "</boardgame></boardgames>");
    }
    void init() { m_site.clearRequests(); }

    void executeRunsTheStoredScript()
    {
        TempFolder home;
        home.write(u"every.txt"_s, ScriptOfEverySource().join(u'\n').toUtf8());
        // The hidden features and the script path come from settings; action=0 is overridden by
        // the script's own commands.
        writeSettings(home, "hiddenfeature=1\r\naction=0\r\nscript_file=" +
                                home.file(u"every.txt"_s).toUtf8() + "\r\n");
        WriteScriptStart(home.path());
        WindowUnderTest w(home.path());
        QString log;
        QString caption;
        // Verify runs first and its log is captured, and then Execute runs the script anyway.
        whenModal<gui::TfrmScript>([&](gui::TfrmScript *editor) {
            caption = editor->windowTitle();
            click(editor, u"btnVerify"_s);
            log = named<QPlainTextEdit>(editor, u"memLog"_s)->toPlainText();
            click(editor, u"btnExecute"_s);
        });
        w.get<QAction>(u"actScript"_s)->trigger();
        QCOMPARE(caption, home.file(u"every.txt"_s));
        QCOMPARE(log, u"Line 4) method not allowed, only REP, ADD, SUB, AND, MIS, MER\n"
                      "Line 5) unknown command <>"_s);
        QCOMPARE(FirstItems(w->session().idList), ScriptResultIds());
        QCOMPARE(LoadTextFile(home.file(u"saved.txt"_s)), w->session().idList);
        // The last command's list action shows on the window.
        QVERIFY(w.get<QRadioButton>(u"rgAction_1"_s)->isChecked());
        QVERIFY(w.prompter->messages.isEmpty());
    }

    // The editor is built directly on a Session and a ScriptedPrompter, whose queued answers
    // decide each save question.
    void editorQuestionsAndInserts()
    {
        TempFolder home;
        Session session(home.path());
        session.settings.action = ListAction::Mer;
        session.settings.user = u"ann"_s;
        ScriptedPrompter prompter;
        gui::TfrmScript editor(session, prompter);
        auto *text = named<QPlainTextEdit>(&editor, u"memScript"_s);
        text->setPlainText(u"LOAD,a.txt\nSAVE,b.txt"_s);
        QVERIFY(editor.Dirty);
        click(&editor, u"btnAddUser"_s);
        QCOMPARE(editor.lines().last(), u"USER,MER,12222222,ann"_s);
        QCOMPARE(named<QLabel>(&editor, u"labLine"_s)->text(), u"Line 3"_s);
        text->moveCursor(QTextCursor::Start);
        QCOMPARE(named<QLabel>(&editor, u"labLine"_s)->text(), u"Line 1"_s);

        // Cancel, and Yes with the save dialog left without a name, keep it.
        prompter.yesNoCancel.enqueue(gui::Prompter::Answer::Cancel);
        prompter.yesNoCancel.enqueue(gui::Prompter::Answer::Yes);
        click(&editor, u"btnNew"_s);
        click(&editor, u"btnNew"_s);
        QCOMPARE(editor.lines().size(), 3);
        QCOMPARE(prompter.questions, QStringList(2, u"Do you want to save the script?"_s));
        // Yes with a name saves, then empties.
        prompter.yesNoCancel.enqueue(gui::Prompter::Answer::Yes);
        // Answering Yes with a file name writes the 3 lines, then clears the editor, its dirty
        // flag and its title.
        prompter.picks.enqueue(home.file(u"mine.txt"_s));
        click(&editor, u"btnNew"_s);
        QCOMPARE(LoadTextFile(home.file(u"mine.txt"_s)).size(), 3);
        QVERIFY(editor.lines().isEmpty());
        QVERIFY(!editor.Dirty);
        QCOMPARE(editor.windowTitle(), QString());
        // Not dirty: no question.
        click(&editor, u"btnCancel"_s);
        QCOMPARE(prompter.questions.size(), 3);
        QVERIFY(!editor.Confirm);
    }

    void rankingDialogRemembersAndLoads()
    {
        TempFolder home;
        writeSettings(home, "hiddenfeature=1\r\naction=0\r\n");
        WindowUnderTest w(home.path());
        QString caption;
        // Sets bounds 150 and 320 and sorting by title, whose pages initTestCase registered.
        whenModal<gui::TfrmRankEdit>([&](gui::TfrmRankEdit *dialog) {
            named<QLineEdit>(dialog, u"edtStart"_s)->setText(u"150"_s);
            named<QLineEdit>(dialog, u"edtEnd"_s)->setText(u"320"_s);
            QTest::mouseClick(named<QRadioButton>(dialog, u"rgSorting_1"_s), Qt::LeftButton);
            caption = dialog->windowTitle() + u'|' + dialog->fieldLabel(u"start"_s)->text();
            click(dialog, u"btnOK"_s);
        });
        w.get<QAction>(u"actRankLoad"_s)->trigger();
        QCOMPARE(caption, u"Read items' IDs|Item start"_s);
        // 320 - 150 + 1 = 171 IDs, fetched in 3 requests.
        QCOMPARE(w->session().idList.size(), 171);
        QCOMPARE(w->session().idList.first(), u"010150"_s);
        QCOMPARE(m_site.requestCount(), 3);
        const DialogSection rank(home.path(), u"rank"_s);
        // The saved start "150", end "320" and item "1" run together as "1503201".
        QCOMPARE(rank.value(u"start"_s) + rank.value(u"end"_s) + rank.value(u"item"_s),
                 u"1503201"_s);

        // Cancelled, it still writes what was typed; a non-integer bound
        // loads nothing.
        whenModal<gui::TfrmRankEdit>([&](gui::TfrmRankEdit *dialog) {
            // The start field reopens with the saved 150; the end "lots" is not an integer, so no
            // request is made, yet it is stored.
            caption = named<QLineEdit>(dialog, u"edtStart"_s)->text();
            named<QLineEdit>(dialog, u"edtEnd"_s)->setText(u"lots"_s);
            click(dialog, u"btnOK"_s);
        });
        w.get<QAction>(u"actRankLoad"_s)->trigger();
        QCOMPARE(caption, u"150"_s);
        QCOMPARE(m_site.requestCount(), 3);
        QCOMPARE(DialogSection(home.path(), u"rank"_s).value(u"end"_s), u"lots"_s);
    }

    void hiddenAndFullCommands()
    {
        TempFolder home;
        writeSettings(home);
        WindowUnderTest w(home.path());
        // Without hiddenfeature these seven commands stay hidden, while Script and Search are
        // always visible.
        for (const char16_t *name :
             {u"actRankLoad", u"actAdvancedLoad", u"actDesiLoad", u"actPublLoad", u"actCMSLoad",
              u"actDownloadAll", u"actDownKS"})
            QVERIFY2(!w.get<QAction>(QString::fromUtf16(name))->isVisible(),
                     qPrintable(QString::fromUtf16(name)));
        QVERIFY(w.get<QAction>(u"actScript"_s)->isVisible());
        QVERIFY(w.get<QAction>(u"actSearch"_s)->isVisible());

        TempFolder full;
        // With both hiddenfeature and full set, three of these commands are checked to be visible.
        writeSettings(full, "hiddenfeature=1\r\nfull=1\r\n");
        WindowUnderTest f(full.path());
        for (const char16_t *name : {u"actRankLoad", u"actCMSLoad", u"actDownloadAll"})
            QVERIFY(f.get<QAction>(QString::fromUtf16(name))->isVisible());
    }

    void searchDialogAppendsTheChosen()
    {
        TempFolder home;
        // action=2 is Sub, which the dialog ignores.
        writeSettings(home, "action=2\r\n");
        WindowUnderTest w(home.path());
        w->session().idList = {u"000013"_s};
        QStringList shown;
        whenModal<gui::TfrmSearch>([&](gui::TfrmSearch *dialog) {
            named<QLineEdit>(dialog, u"edtSearch"_s)->setText(u"tile town"_s);
            click(dialog, u"btnSearch"_s);
            auto *found = named<QListWidget>(dialog, u"lboResult"_s);
            for (int i = 0; i < found->count(); ++i)
                shown.append(found->item(i)->text());
            // Select with nothing chosen produces the one expected message and adds nothing.
            click(dialog, u"btnSelect"_s); // nothing selected yet
            found->item(1)->setSelected(true);
            click(dialog, u"btnSelect"_s);
            // Select all adds both results again, so 2302 appears twice; the IDs are added
            // unpadded.
            click(dialog, u"btnSelectAll"_s);
            click(dialog, u"btnConfirm"_s);
        });
        w.get<QAction>(u"actSearch"_s)->trigger();
        QCOMPARE(shown, (QStringList{u"Tile Town (2019)"_s, u"Tile Town: Harbour"_s}));
        QCOMPARE(w.prompter->messages, QStringList{u"You must select a game name"_s});
        // Appended as chosen, whatever the list action ("Sub" here).
        QCOMPARE(w->session().idList, (QStringList{u"000013"_s, u"2302"_s, u"2301"_s, u"2302"_s}));

        // Opened again, it is empty; "Select all" on no result says so.
        int left = -1;
        whenModal<gui::TfrmSearch>([&](gui::TfrmSearch *dialog) {
            // On the second opening, both the result list and the dialog's chosen list must be
            // empty.
            left =
                named<QListWidget>(dialog, u"lboResult"_s)->count() + int(dialog->chosen().size());
            click(dialog, u"btnSelectAll"_s);
            click(dialog, u"btnCancel"_s);
        });
        w.get<QAction>(u"actSearch"_s)->trigger();
        QCOMPARE(left, 0);
        QCOMPARE(w.prompter->messages.last(), u"The list is empty"_s);
        QCOMPARE(w->session().idList.size(), 4);
    }
};

QTEST_MAIN(TestListSources)
#include "tst_listsources.moc"

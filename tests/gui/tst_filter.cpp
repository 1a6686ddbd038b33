/*
 * Checks the filter dialog, the commands that apply filter.txt to the result list, and the games
 * view, each against a temporary home folder holding filter.txt, result.txt and sometimes
 * tabulon.ini. Most cases build a WindowUnderTest over that folder, trigger actions by object
 * name, then read back the session, the shown widgets, the files on disk and what the scripted
 * prompter recorded. A command that opens a modal window is preceded by onModal, which arms a
 * polling timer before the trigger, so the check runs inside the modal window's own event loop
 * while the trigger call is still blocked.
 */
#include "common/textfile.h"
#include "consumers/datatable.h"
#include "consumers/filterdialog.h"
#include "consumers/gamesview.h"
#include "gamelistview.h"
#include "guitest.h"
#include "readonlyfolder.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Header plus three quoted games in CRLF form, one name holding the entity "&amp;"; the years
// 1995, 2000 and 1964 let "<2000" drop exactly Carcassonne and ">=1990" pass two of the three.
const QByteArray kResult = "id,name,yearpublished\r\n"
                           "13,\"Catan\",1995\r\n"
                           "822,\"Carcassonne\",2000\r\n"
                           "5,\"Acquire &amp; Merge\",1964\r\n";

// Runs check on the modal window the next command opens, then closes it.
// The command may process events before its window opens (a load with
// progress), so the window is waited for, a bounded while.
template <typename Check> void onModal(Check check)
{
    // Both are heap-allocated because they must outlive this call: onModal returns before the
    // command is triggered, and the lambda frees them once it acts.
    auto *timer = new QTimer;
    auto *waited = new QElapsedTimer;
    waited->start();
    // Every 10 ms tick looks for the active modal widget; while none is open and less than 10 s
    // have passed, the tick returns without doing anything.
    QObject::connect(timer, &QTimer::timeout, [timer, waited, check] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && waited->elapsed() < 10000)
            return;
        // Stopping first keeps a later tick from running check a second time while check or close
        // processes events.
        timer->stop();
        timer->deleteLater();
        delete waited;
        // After 10 s with no window the verification fails and returns from the lambda, so check
        // is not run.
        QVERIFY2(modal, "no window opened");
        check(modal);
        // Closing the modal window ends its event loop, which lets the triggering call return to
        // the test.
        modal->close();
    });
    timer->start(10);
}

} // namespace

class TestFilterWindows : public QObject
{
    Q_OBJECT
private slots:
    // The dialog reads filter.txt when built and shows its line without the CRLF; the operator
    // buttons carry the labels and tooltips checked below.
    void dialogEditsTheFilterFile()
    {
        TempFolder home;
        home.write(u"filter.txt"_s, "[name]@Cat\r\n");
        Session session(home.path());
        ScriptedPrompter prompter;
        gui::TfrmFilter dialog(session, prompter);
        dialog.setFieldNames({u"id"_s, u"name"_s});
        auto *editor = named<QPlainTextEdit>(&dialog, u"meFilter"_s);
        QCOMPARE(editor->toPlainText(), u"[name]@Cat"_s);
        QCOMPARE(named<QPushButton>(&dialog, u"btnMae"_s)->text(), u">="_s);
        QCOMPARE(named<QPushButton>(&dialog, u"btnInf"_s)->toolTip(), u"Not contains"_s);

        // Traced: clear empties the editor, "(" is typed, double-clicking header row 1 inserts
        // "[name]", btnMin adds "<", "D" is typed and btnOr adds "||", giving "([name]<D||".
        named<QPushButton>(&dialog, u"btnClearFilter"_s)->click();
        QVERIFY(editor->toPlainText().isEmpty());
        editor->insertPlainText(u"("_s);
        auto *list = named<QListWidget>(&dialog, u"lbHeader"_s);
        emit list->itemDoubleClicked(list->item(1));
        named<QPushButton>(&dialog, u"btnMin"_s)->click();
        editor->insertPlainText(u"D"_s);
        named<QPushButton>(&dialog, u"btnOr"_s)->click();
        QCOMPARE(editor->toPlainText(), u"([name]<D||"_s);

        // Unbalanced: said, nothing written, the dialog stays.
        dialog.accept();
        // The refusal goes only through the prompter: filter.txt keeps its old bytes and the
        // dialog's result stays Rejected.
        QCOMPARE(prompter.messages, QStringList{u"Parenthesis don't match"_s});
        QCOMPARE(home.read(u"filter.txt"_s), QByteArray("[name]@Cat\r\n"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        editor->setPlainText(u"([name]<D)\n[id]>1\n"_s); // no empty last condition
        // Enabling the filter changes session.settings.filtered at once, before the dialog is
        // accepted.
        named<QPushButton>(&dialog, u"btnEnableFilter"_s)->click();
        QVERIFY(session.settings.filtered);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The editor's two lines become the file's two lines; the trailing newline adds no empty
        // line.
        QCOMPARE(LoadTextFile(home.file(u"filter.txt"_s)),
                 (QStringList{u"([name]<D)"_s, u"[id]>1"_s}));
    }

    void closingReloadsTheFilter()
    {
        TempFolder home;
        copyDemo(home.path());
        WindowUnderTest w(home.path());
        // The filter exists only in the session; the demo folder has no filter.txt.
        w->session().gameFilter = {u"kept"_s};
        // No file yet, closed without saving: the lines stay, and the person
        // is told why.
        onModal([](QWidget *dialog) {
            // The header list is filled from the demo data's field names, more than 20 of them.
            QVERIFY(named<QListWidget>(dialog, u"lbHeader"_s)->count() > 20);
            // Enabling inside the dialog shows afterwards in the main window's cbFiltered box.
            named<QPushButton>(dialog, u"btnEnableFilter"_s)->click();
        });
        w.get<QAction>(u"actFilter"_s)->trigger();
        QCOMPARE(w->session().gameFilter, QStringList{u"kept"_s});
        // Exactly one message, naming filter.txt, explains why the session lines were kept.
        QCOMPARE(w.prompter->messages.size(), 1);
        QVERIFY(w.prompter->messages.first().contains(u"filter.txt"_s));
        QVERIFY(w.get<QCheckBox>(u"cbFiltered"_s)->isChecked());

        // Once filter.txt exists, closing the dialog, even untouched, replaces the session filter
        // with the file's lines.
        home.write(u"filter.txt"_s, "[id]=13\r\n");
        onModal([](QWidget *) {});
        w.get<QAction>(u"actFilter"_s)->trigger();
        QCOMPARE(w->session().gameFilter, QStringList{u"[id]=13"_s});
    }

    void applyFilterToList()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kResult);
        home.write(u"filter.txt"_s, "[yearpublished]<2000\r\n");
        WindowUnderTest w(home.path());
        // Only Carcassonne (2000) fails "<2000", so one removal is reported, as information.
        w.get<QAction>(u"actApplyFilter"_s)->trigger();
        QCOMPARE(w.prompter->messages, QStringList{u"Games removed: 1"_s});
        QCOMPARE(w.prompter->messageKinds, QList<MessageKind>{MessageKind::Information});
        const QStringList expected{u"id,name,yearpublished"_s, u"13,\"Catan\",1995"_s,
                                   u"5,\"Acquire &amp; Merge\",1964"_s};
        // The kept lines are in the session, already written back to result.txt, and shown in
        // meRes joined by newlines.
        QCOMPARE(w->session().slResult, expected);
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)), expected);
        QCOMPARE(w.get<gui::GameListView>(u"meRes"_s)->text(), expected.join(u'\n'));
        QCOMPARE(w.get<QAction>(u"actApplyFilter"_s)->toolTip(), u"Apply filter to list"_s);
    }

    // A result file that cannot be written is told as a failure.
    void applyFilterUnsaved()
    {
        TempFolder home;
        // The result file sits in a subfolder that tabulon.ini points to, so that folder alone can
        // be made read-only without touching filter.txt or the ini.
        const QString result = home.write(u"out/result.txt"_s, kResult);
        home.write(u"filter.txt"_s, "[yearpublished]<2000\r\n");
        home.write(u"tabulon.ini"_s, "[main]\r\nresult=" + result.toUtf8() + "\r\n");
        WindowUnderTest w(home.path());
        // The guard is taken after the window has loaded, so loading still reads the file; where
        // the platform does not enforce read-only folders the case is skipped.
        ReadOnlyFolder guard(home.file(u"out"_s));
        if (!guard.effective())
            QSKIP("cannot make a folder read-only here");
        w.get<QAction>(u"actApplyFilter"_s)->trigger();
        QCOMPARE(w.prompter->messages.size(), 1);
        QVERIFY2(w.prompter->messages.first().startsWith(u"The result file could not be saved"_s),
                 qPrintable(w.prompter->messages.first()));
        QCOMPARE(w.prompter->messageKinds, QList<MessageKind>{MessageKind::Error});
        // Header plus three games: a failed save leaves the session list unfiltered.
        QCOMPARE(w->session().slResult.size(), 4);
    }

    // A filter line that does not read is told by the dialog before it is
    // saved, and "A" and "Load games" refuse a filter file holding one: the
    // game list and the result file stay.
    void unreadableFilterIsTold()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kResult);
        home.write(u"gamelist.txt"_s, "13\r\n");
        // The second filter line "[name]" has no operator and value, so it does not read as a
        // condition.
        home.write(u"filter.txt"_s, "[yearpublished]<2000\r\n[name]\r\n");
        // filtered=1 turns the filter on, and gamelist.txt gives "Load games" a list to work on.
        home.write(u"tabulon.ini"_s, "[main]\r\nfiltered=1\r\n");
        WindowUnderTest w(home.path());
        const QStringList shown = w->session().slResult;
        QCOMPARE(shown.size(), 4);
        for (const char *command : {"actApplyFilter", "actStart"}) {
            // Records are cleared so each command is judged on its own single message.
            w.prompter->messages.clear();
            w.prompter->messageKinds.clear();
            w.get<QAction>(QString::fromLatin1(command))->trigger();
            QCOMPARE(w.prompter->messages.size(), 1);
            QVERIFY2(w.prompter->messages.first().startsWith(u"Line 2 of the filter "_s),
                     qPrintable(w.prompter->messages.first()));
            QCOMPARE(w.prompter->messageKinds, QList<MessageKind>{MessageKind::Error});
            QCOMPARE(w->session().slResult, shown);
            QCOMPARE(home.read(u"result.txt"_s), kResult);
            // A refused command leaves the window not busy.
            QVERIFY(!w->isBusy());
        }

        // A fresh session and dialog on the same folder: the blank middle line is refused before
        // any write, so filter.txt keeps its unreadable content.
        Session session(home.path());
        ScriptedPrompter prompter;
        gui::TfrmFilter dialog(session, prompter);
        named<QPlainTextEdit>(&dialog, u"meFilter"_s)->setPlainText(u"[id]>1\n\n[name]@a"_s);
        dialog.accept();
        QCOMPARE(prompter.messages,
                 QStringList{u"Line 2 does not read as a condition: it is empty"_s});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(home.read(u"filter.txt"_s), QByteArray("[yearpublished]<2000\r\n[name]\r\n"));
    }

    void gamesView()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kResult);
        home.write(u"filter.txt"_s, "[yearpublished]>=1990\r\n");
        WindowUnderTest w(home.path());
        onModal([](QWidget *view) {
            auto *table = named<QTableView>(view, u"tvGames"_s);
            auto *label = named<QLabel>(view, u"labGames"_s);
            QCOMPARE(table->model()->rowCount(), 3);
            // Rows are in file order, and the games view shows the name with "&amp;" decoded.
            QCOMPARE(table->model()->index(2, 1).data().toString(), u"Acquire & Merge"_s);
            // "3 of 3" counts shown rows against all rows; "2 pass" counts rows meeting ">=1990".
            QCOMPARE(label->text(), u"3 of 3 games shown; 2 pass the filter"_s);
            // Years sort as numbers, both ways.
            table->sortByColumn(2, Qt::AscendingOrder);
            // Ascending by year puts 1964, game 5, first.
            QCOMPARE(table->model()->index(0, 0).data().toString(), u"5"_s);
            table->sortByColumn(0, Qt::DescendingOrder);
            QCOMPARE(table->model()->index(0, 0).data().toString(), u"822"_s);
            // "CAR" matches only Carcassonne, so the search ignores case.
            named<QLineEdit>(view, u"edtSearch"_s)->setText(u"CAR"_s);
            QCOMPARE(table->model()->rowCount(), 1);
            named<QLineEdit>(view, u"edtSearch"_s)->clear();
            // With the search cleared, cbPassing keeps only the two passing rows; only the first
            // count of the label follows.
            named<QCheckBox>(view, u"cbPassing"_s)->setChecked(true);
            QCOMPARE(table->model()->rowCount(), 2);
            QCOMPARE(label->text(), u"2 of 3 games shown; 2 pass the filter"_s);
        });
        w.get<QAction>(u"actGames"_s)->trigger();
        QVERIFY(w.prompter->messages.isEmpty());
        QVERIFY(!w->isBusy());
    }

    // Names sort in the reader's language: accented letters among their
    // base letters, not after "Z".
    void gamesViewSortsNamesAsWords()
    {
        // A one-column text DataTable built by hand and sorted through GamesProxyModel directly,
        // with no window.
        DataTable table;
        DataTable::Builder builder({{u"name"_s, DataTable::ColumnType::Text}});
        for (const QString &name : {u"Zoo"_s, u"\u0141ukasz"_s, u"\u00C9clipse"_s, u"ark"_s})
            builder.setCell(builder.appendRow(), 0, name);
        table.assign(std::move(builder));
        gui::GamesProxyModel proxy;
        proxy.setSourceModel(&table);
        proxy.sort(0);
        QStringList sorted;
        for (int r = 0; r < proxy.rowCount(); ++r)
            sorted.append(proxy.index(r, 0).data().toString());
        // A plain code-point sort would put "Zoo" before "ark" and both names that start with
        // non-ASCII letters last.
        QCOMPARE(sorted, (QStringList{u"ark"_s, u"\u00C9clipse"_s, u"\u0141ukasz"_s, u"Zoo"_s}));
    }

    void gamesViewWithoutResult()
    {
        TempFolder home;
        // The empty home folder has no result.txt.
        WindowUnderTest w(home.path());
        w.get<QAction>(u"actGames"_s)->trigger();
        QCOMPARE(w.prompter->messages.size(), 1);
        // The message gives the missing path after the "<".
        QVERIFY(w.prompter->messages.first().startsWith(u"Result file not found <"_s));
    }
};

QTEST_MAIN(TestFilterWindows)
#include "tst_filter.moc"

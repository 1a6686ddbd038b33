/*
 * Checks the result list commands of the main window: sorting, duplicate removal, copy and select
 * all, clearing, copying between the result and old result files, and double-clicks on list rows.
 * Result files are built from kHeader and game(), which fills every other column with fixed values
 * so that only id, name and year differ between games. Each case reads the outcome where it
 * applies: the session's slResult, the GameListView meRes, result.txt on disk, the labCount2 label
 * and the prompter's questions and messages. Row 0 of the view is always the header line, so game
 * rows start at 1.
 */
#include "common/textfile.h"
#include "consumers/viewwindow.h"
#include "gamelistview.h"
#include "guitest.h"
#include "tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Sixteen columns; game() writes the same sixteen fields.
const QByteArray kHeader = "id,name,designer,publisher,artist,yearpublished,minplayers,maxplayers,"
                           "playingtime,minplaytime,maxplaytime,age,usersrated,average,"
                           "bayesaverage,rank\r\n";

QByteArray game(const char *id, const char *name, const char *year)
{
    // The year is unquoted, so an empty year leaves an empty field: game("7", "Yearless", "")
    // gives 7,"Yearless","d","p","a",,1,4,...
    return QByteArray(id) + ",\"" + name + "\",\"d\",\"p\",\"a\"," + year +
           ",1,4,60,30,60,10,100,7,6,0\r\n";
}

// Double-clicks the line of the game list shown at that row.
void doubleClickRow(gui::TfrmMain &w, int row)
{
    auto *view = named<gui::GameListView>(&w, u"meRes"_s);
    // Laying out the items first makes visualRect give the row's current geometry even before the
    // view has been painted.
    view->doItemsLayout();
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

QStringList firstFields(const QStringList &lines)
{
    // "13,\"A\",..." gives "13"; a line without a comma gives the whole line.
    QStringList out;
    for (const QString &line : lines)
        out.append(line.section(u',', 0, 0));
    return out;
}

} // namespace

class TestGameListCommands : public QObject
{
    Q_OBJECT
private slots:
    void sortByYearShowsAndWrites()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kHeader + game("13", "Late", "2004") +
                                        game("7", "Yearless", "") + game("9", "Early", "1995"));
        WindowUnderTest w(home.path());
        // The header stays on top, the yearless game comes first, then 1995 and 2004; the order
        // reaches session, view and file at once.
        w.get<QAction>(u"actResSortYear"_s)->trigger();
        const QStringList expected{u"id"_s, u"7"_s, u"9"_s, u"13"_s};
        QCOMPARE(firstFields(w->session().slResult), expected);
        QCOMPARE(firstFields(w.get<gui::GameListView>(u"meRes"_s)->text().split(u'\n')), expected);
        QCOMPARE(firstFields(LoadTextFile(home.file(u"result.txt"_s))), expected);

        // By name Early, Late, Yearless gives ids 9, 13, 7.
        w.get<QAction>(u"actResSortName"_s)->trigger();
        QCOMPARE(firstFields(w->session().slResult),
                 (QStringList{u"id"_s, u"9"_s, u"13"_s, u"7"_s}));
    }

    void removeDuplicatesUpdatesCount()
    {
        TempFolder home;
        // Three rows with id 13 and one other, so labCount2 starts at 4 games.
        home.write(u"result.txt"_s, kHeader + game("13", "First", "2004") +
                                        game("13", "Second", "2004") + game("5", "Other", "1") +
                                        game("13", "Third", "2004"));
        WindowUnderTest w(home.path());
        QCOMPARE(w.get<QLabel>(u"labCount2"_s)->text(), u"4"_s);
        w.get<QAction>(u"actRemoveDup"_s)->trigger();
        // The first row of id 13 ("First") is kept; two games remain and the view has three rows
        // with the header.
        QCOMPARE(w.get<QLabel>(u"labCount2"_s)->text(), u"2"_s);
        QCOMPARE(w.get<gui::GameListView>(u"meRes"_s)->model()->rowCount(), 3);
        QVERIFY(w->session().slResult.at(1).contains(u"First"_s));
        // Written at shutdown, not at once.
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)).size(), 5);
        w->close();
        // Closing writes header plus two games.
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)).size(), 3);
    }

    // Rows picked in any order are copied in list order, one line each.
    void copyGivesTheSelectedLinesInOrder()
    {
        TempFolder home;
        home.write(u"result.txt"_s,
                   kHeader + game("13", "A", "1") + game("7", "B", "2") + game("9", "C", "3"));
        WindowUnderTest w(home.path());
        auto *view = w.get<gui::GameListView>(u"meRes"_s);
        QItemSelectionModel *selection = view->selectionModel();
        // Rows 3 then 1 are picked; the clipboard must hold row 1, then row 3, joined by a newline
        // with none after.
        selection->select(view->model()->index(3, 0), QItemSelectionModel::Select);
        selection->select(view->model()->index(1, 0), QItemSelectionModel::Select);
        // Clearing first keeps a stale clipboard text from passing the comparison.
        QApplication::clipboard()->clear();
        w.get<QAction>(u"actGameListCopy"_s)->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 w->session().slResult.at(1) + u'\n' + w->session().slResult.at(3));
        w.get<QAction>(u"actGameListSelectAll"_s)->trigger();
        // Select all takes the header line too.
        QCOMPARE(view->selectedText(), w->session().slResult.join(u'\n'));
    }

    void clearLeavesTheFile()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kHeader + game("13", "A", "1"));
        WindowUnderTest w(home.path());
        w.get<QPushButton>(u"btnResClear"_s)->click();
        QVERIFY(w->session().slResult.isEmpty());
        QVERIFY(w.get<gui::GameListView>(u"meRes"_s)->text().isEmpty());
        QCOMPARE(w.get<QLabel>(u"labCount2"_s)->text(), u"0"_s);
        // The file still holds header and game after the clear.
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)).size(), 2);
        // Nothing to save at shutdown: the file stays as it was.
        w->close();
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)).size(), 2);
    }

    void copyFromOldAnsweredNoStillReloads()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kHeader + game("13", "A", "1"));
        home.write(u"result_old.txt"_s, kHeader + game("5", "Old", "1"));
        WindowUnderTest w(home.path());
        w.get<QPushButton>(u"btnResClear"_s)->click();
        // Answering no still reloads result.txt, so game 13 returns after the clear and the count
        // is 1.
        w.prompter->yesNo.enqueue(false);
        w.get<QPushButton>(u"btnCopyResultOld"_s)->click();
        QCOMPARE(w.prompter->questions.last(), u"Do you want to copy \""_s +
                                                   home.file(u"result_old.txt"_s) + u"\" on \""_s +
                                                   home.file(u"result.txt"_s) + u"\"?"_s);
        QCOMPARE(firstFields(w->session().slResult), (QStringList{u"id"_s, u"13"_s}));
        QCOMPARE(w.get<QLabel>(u"labCount2"_s)->text(), u"1"_s);

        // Answering yes copies result_old.txt over result.txt and the list reloads with game 5.
        w.prompter->yesNo.enqueue(true);
        w.get<QPushButton>(u"btnCopyResultOld"_s)->click();
        QCOMPARE(firstFields(w->session().slResult), (QStringList{u"id"_s, u"5"_s}));
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)).value(1).left(2), u"5,"_s);

        // And the other way: the old result takes the result's content.
        home.write(u"result.txt"_s, kHeader + game("42", "New", "1"));
        w.prompter->yesNo.enqueue(true);
        w.get<QPushButton>(u"btnCopyResult"_s)->click();
        QCOMPARE(LoadTextFile(home.file(u"result_old.txt"_s)).value(1).left(3), u"42,"_s);
        QVERIFY(w.prompter->messages.isEmpty());
    }

    void copyNeedsBothPaths()
    {
        TempFolder home;
        // The empty result2 key leaves one of the two paths empty, so the copy is refused with a
        // message and no question is asked.
        home.write(u"tabulon.ini"_s, "[main]\r\nresult2=\r\n");
        WindowUnderTest w(home.path());
        w.get<QPushButton>(u"btnCopyResult"_s)->click();
        QCOMPARE(w.prompter->messages,
                 QStringList{u"You must specify both \"Result file\" and \"Old result file\""_s});
        QVERIFY(w.prompter->questions.isEmpty());
    }

    void doubleClickMessages()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        doubleClickRow(*w.window, 0);
        // On an empty list any double-click gives this message.
        QCOMPARE(w.prompter->messages, QStringList{u"The game list is empty"_s});

        home.write(u"result.txt"_s,
                   kHeader + game("13", "Catan", "1995") + "13\r\n" + game("abc", "Bad", "1"));
        w->commandHost().loadGameList();
        QSignalSpy chart(&w->commandHost(), &gui::CommandHost::gameChartRequested);
        QSignalSpy view(&w->commandHost(), &gui::CommandHost::gameListViewRequested);
        doubleClickRow(*w.window, 1);
        QCOMPARE(chart.size(), 1);
        // Double-clicking game row 1 asks for the chart with id 13 and name Catan.
        QCOMPARE(chart.first().at(0).toLongLong(), 13);
        QCOMPARE(chart.first().at(1).toString(), u"Catan"_s);
        QString shown;
        // Armed before the header row is double-clicked; it records the View window's text and
        // accepts it.
        whenModal<gui::TfrmView>([&](gui::TfrmView *window) {
            shown = window->text();
            window->accept();
        });
        doubleClickRow(*w.window, 0);
        QCOMPARE(view.size(), 1);
        // The header line shows the whole game list in "View".
        QCOMPARE(shown, w->session().slResult.join(u'\n'));
        // Rows 2 and 3 add their messages; the list below holds all four messages in click order.
        doubleClickRow(*w.window, 2);
        doubleClickRow(*w.window, 3);
        // Game 13 has no cached document here, so its price chart has no data.
        QCOMPARE(w.prompter->messages,
                 (QStringList{u"The game list is empty"_s, u"Game data not found"_s,
                              u"Insufficient data"_s, u"Invalid game ID"_s}));
    }
};

QTEST_MAIN(TestGameListCommands)
#include "tst_gamelistcommands.moc"

/*
 * Tests the game-sorting window, where the user picks the better of two contenders in repeated
 * duels to build a ranking. SortSetup writes a result file with numbered base games and one
 * expansion, saves PNG pictures for the odd games and points a Session at the folder. open()
 * builds the window through prepareSortWindow, seeds its ranking list so the pairs come out the
 * same on each run, and prepares the first duel. The tests drive the window with keys, actions and
 * mouse clicks, and they check three things: the win and fight counts, the shown ranking lines,
 * and the rank file, which is written only when the window closes. They also cover a missing
 * result file, an unreadable rank file and a save that fails.
 */
#include "analysis/frmsort.h"
#include "analysis/rankgames.h"
#include "analysis/ranks.h"
#include "fakerun.h"
#include "guitest.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A program folder with a result file of base games (and one expansion),
// pictures for some of them, and a session pointing at it all.
struct SortSetup
{
    // Game i gets the ID 100 + i, so the default six games are 101 to 106. Game 2's name holds an
    // ampersand, and odd games get a picture 60 + 10·i pixels wide. Game 1's picture is named
    // without a folder and the others by full path. The closing row with exp=Y is an expansion,
    // which the window leaves unranked.
    explicit SortSetup(int games = 6)
    {
        QByteArray result = "id,name,image,exp\r\n";
        for (int i = 1; i <= games; ++i) {
            QByteArray image = "{}";
            // The picture folder is made once, before the first save; with zero games the loop
            // never runs and no folder exists.
            if (i == 1)
                QDir().mkpath(home.file(u"img"_s));
            if (i % 2 == 1) { // odd games have a picture, the first by its bare name
                QImage picture(60 + 10 * i, 40, QImage::Format_RGB32);
                picture.fill(QColor::fromHsv(40 * i, 200, 220));
                const QString name = u"%1.png"_s.arg(i);
                picture.save(home.file(u"img/"_s + name), "PNG");
                image = '"' + (i == 1 ? name : home.file(u"img/"_s + name)).toUtf8() + '"';
            }
            result += QByteArray::number(100 + i) + ",\"Game " + QByteArray::number(i) +
                      (i == 2 ? " & Co" : "") + "\"," + image + ",N\r\n";
        }
        result += "900,\"An expansion\",{},Y\r\n";
        home.write(u"result.txt"_s, result);
        session.programFolder = home.path();
        session.settings.result = home.file(u"result.txt"_s);
        session.settings.userpath = home.file(u"user"_s);
        session.settings.imagespath = home.file(u"img"_s);
        session.settings.user = u"joe"_s;
        session.settings.geeklist = u"My list [12345]"_s;
        // Port 9 on the local host gives a base address that the double-click test compares
        // against instead of opening.
        session.site.base = u"http://127.0.0.1:9"_s;
    }

    // The user joe and the number 12345 from the geeklist name appear in the file name. The
    // main-window test shows the same pattern with 777 and ann.
    QString rankFile() const { return home.file(u"user/GL_12345joe.ini"_s); }

    // Returns null when prepareSortWindow refuses, as with a missing result file. Seeding with 42
    // before PrepareFight fixes the sequence of pairs, which the picture test depends on.
    std::unique_ptr<gui::TfrmSort> open()
    {
        auto window = gui::prepareSortWindow(session, run, prompter, nullptr);
        if (window) {
            window->rankList().Seed(42);
            window->PrepareFight();
        }
        return window;
    }

    TempFolder home;
    Session session;
    FakeRunControl run;
    ScriptedPrompter prompter;
};

QAction *action(QWidget *window, const QString &name)
{
    return named<QAction>(window, name);
}

// Reads column 0 of every row of the ranking view, in display order.
QStringList rankingLines(QWidget *window)
{
    QStringList lines;
    auto *view = named<QListView>(window, u"lbGames"_s);
    for (int row = 0; row < view->model()->rowCount(); ++row)
        lines.append(view->model()->index(row, 0).data().toString());
    return lines;
}

} // namespace

class TestSortWindow : public QObject
{
    Q_OBJECT
private slots:
    void tenDuelsWithTheKeyboard()
    {
        SortSetup setup;
        auto window = setup.open();
        QVERIFY(window);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        TRankList &list = window->rankList();
        // Six base games are ranked; game 900 is left out.
        QCOMPARE(list.GetNum(), 6); // the expansion is not ranked

        // The same duels on a list of our own tell what the window must end with.
        TRankList expected;
        // The copy starts with the same IDs, names and images and no fights, so replaying the same
        // duels on it gives the counts the window should reach.
        for (int i = 0; i < list.GetNum(); ++i)
            expected.Add(list.GetID(i), list.GetName(i), list.GetImage(i));
        for (int duel = 0; duel < 10; ++duel) {
            // game1() and game2() return positions in the list, which are turned into IDs here
            // because positions can change as the ranking moves.
            const int left = list.GetID(window->game1());
            const int right = list.GetID(window->game2());
            QVERIFY(left != right);
            // The game with the lower ID is preferred, so the ranking settles.
            const bool leftWins = left < right;
            // Key 1 makes the left contender win and key 2 the right one.
            QTest::keyClick(window.get(), leftWins ? Qt::Key_1 : Qt::Key_2);
            expected.Fight(expected.FindID(leftWins ? left : right),
                           expected.FindID(leftWins ? right : left));
            // Now and then a contender is swapped out first, by key too.
            if (duel == 3)
                QTest::keyClick(window.get(), Qt::Key_3);
            // Key 3 and keypad 4 replace contenders without a fight, so they add nothing to the
            // expected counts.
            if (duel == 6)
                QTest::keyClick(window.get(), Qt::Key_4, Qt::KeypadModifier);
        }
        int fights = 0;
        for (int i = 0; i < list.GetNum(); ++i) {
            const int at = expected.FindID(list.GetID(i));
            QCOMPARE(list.GetWin(i), expected.GetWin(at));
            QCOMPARE(list.GetFight(i), expected.GetFight(at));
            fights += list.GetFight(i);
        }
        // Each of the 10 duels adds one fight to both games, for 20 in total.
        QCOMPARE(fights, 20);
        const QStringList lines = rankingLines(window.get());
        QCOMPARE(lines.size(), RankingPositions(list).size());
        QVERIFY(lines.first().startsWith(u"1) "_s));

        // The rank file is only written on close, and the saved entries must match the replayed
        // list, one per ranking position.
        QVERIFY(!QFile::exists(setup.rankFile())); // nothing is saved while open
        window->close();
        QVERIFY(!window->isVisible());
        TRankList saved;
        QVERIFY(saved.Load(setup.rankFile()).ok());
        QCOMPARE(saved.GetNum(), RankingPositions(expected).size());
        for (int i = 0; i < saved.GetNum(); ++i) {
            const int at = expected.FindID(saved.GetID(i));
            QCOMPARE(saved.GetName(i), expected.GetName(at));
            QCOMPARE(saved.GetWin(i), expected.GetWin(at));
            QCOMPARE(saved.GetFight(i), expected.GetFight(at));
        }
    }

    void pairsByNumberOfGames_data()
    {
        QTest::addColumn<int>("games");
        // Zero to three games; only three or more give the window a pair to offer.
        for (int n : {0, 1, 2, 3})
            QTest::addRow("%d games", n) << n;
    }
    void pairsByNumberOfGames()
    {
        QFETCH(int, games);
        SortSetup setup(games);
        auto window = setup.open();
        QVERIFY(window);
        const bool pair = games >= 3;
        QCOMPARE(action(window.get(), u"actWin1"_s)->isEnabled(), pair);
        QCOMPARE(action(window.get(), u"actWin2"_s)->isEnabled(), pair);
        // With too few games, asking for both contenders leaves game1 at -1, meaning no contender.
        if (!pair) {
            action(window.get(), u"actChangeBoth"_s)->trigger();
            QCOMPARE(window->game1(), -1);
            return;
        }
        // Sixty rounds with three games check that both indexes stay in 0..2 and differ, and that
        // changing the left contender keeps the right one and never picks it for the left.
        for (int i = 0; i < 60; ++i) {
            window->PrepareFight();
            QVERIFY(window->game1() != window->game2());
            QVERIFY(window->game1() >= 0 && window->game1() < 3);
            QVERIFY(window->game2() >= 0 && window->game2() < 3);
            const int right = window->game2();
            action(window.get(), u"actChange1"_s)->trigger();
            QCOMPARE(window->game2(), right);
            QVERIFY(window->game1() != right);
        }
    }

    void contendersShowPicturesAndNames()
    {
        SortSetup setup;
        auto window = setup.open();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        TRankList &list = window->rankList();
        bool sawPicture = false, sawNone = false, sawBareName = false, sawAmpersand = false;
        // Thirty rounds of new pairs, with the seeded sequence, must show at least one game with a
        // picture and one without. They must also show game 101, whose picture has no folder, and
        // the name with an ampersand, shown as written.
        for (int i = 0; i < 30; ++i) {
            action(window.get(), u"actChangeBoth"_s)->trigger();
            for (int side = 1; side <= 2; ++side) {
                const int at = side == 1 ? window->game1() : window->game2();
                auto *picture = named<QWidget>(window.get(), u"imgGame%1"_s.arg(side));
                auto *name = named<QLabel>(window.get(), u"labGame%1"_s.arg(side));
                QCOMPARE(name->text(), list.GetName(at));
                sawAmpersand |= name->text() == u"Game 2 & Co"_s;
                // Odd games have pictures; 101 names its file without a folder.
                const int id = list.GetID(at);
                const bool hasPicture = id % 2 == 1;
                QCOMPARE(picture->isVisible(), hasPicture);
                (hasPicture ? sawPicture : sawNone) = true;
                sawBareName |= id == 101 && picture->isVisible();
            }
        }
        QVERIFY(sawPicture && sawNone && sawBareName && sawAmpersand);

        // A click on the right game's name makes it the winner.
        const int right = list.GetID(window->game2());
        // Before this click no duel has been fought, since changing contenders adds no fights, so
        // the winner ends with exactly one fight and one win.
        QTest::mouseClick(named<QLabel>(window.get(), u"labGame2"_s), Qt::LeftButton);
        const int at = list.FindID(right);
        QCOMPARE(list.GetFight(at), 1);
        QCOMPARE(list.GetWin(at), 1);
    }

    void doubleClickOpensTheGamePage()
    {
        SortSetup setup;
        // A rank file in INI form with one entry whose name holds brackets. The view is expected
        // to show it as position, name and ID.
        setup.home.write(u"user/GL_12345joe.ini"_s,
                         "[0]\r\nid=104\r\nname=Game [4] 2nd edition\r\nfight=1\r\nwin=1\r\n"
                         "[items]\r\nnum=0\r\n");
        auto window = setup.open();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *view = named<QListView>(window.get(), u"lbGames"_s);
        QCOMPARE(rankingLines(window.get()), QStringList{u"1) Game [4] 2nd edition [104]"_s});
        const QRect line = view->visualRect(view->model()->index(0, 0));
        // A person's double click begins with a press on the line.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, line.center());
        // The prompter records the page the double click opens, made from the site base and the
        // game ID.
        QCOMPARE(setup.prompter.opened, QList<QUrl>{QUrl(u"http://127.0.0.1:9/boardgame/104"_s)});
    }

    void clearAllData()
    {
        SortSetup setup;
        setup.home.write(u"user/GL_12345joe.ini"_s,
                         "[0]\r\nid=101\r\nname=Game 1\r\nfight=2\r\nwin=1\r\n"
                         "[1]\r\nid=102\r\nname=Game 2\r\nfight=2\r\nwin=2\r\n"
                         "[items]\r\nnum=1\r\n");
        auto window = setup.open();
        QCOMPARE(rankingLines(window.get()).size(), 2);
        QAction *clear = action(window.get(), u"actClear"_s);

        // Each queued answer is consumed by the next yes/no question; a no leaves both entries.
        setup.prompter.yesNo.enqueue(false);
        clear->trigger();
        QCOMPARE(setup.prompter.questions, QStringList{u"Do you want to erase all data?"_s});
        QCOMPARE(rankingLines(window.get()).size(), 2);

        setup.prompter.yesNo.enqueue(true);
        clear->trigger();
        QVERIFY(rankingLines(window.get()).isEmpty());
        window->show();
        // After clearing, closing the window writes no rank file.
        window->close();
        QVERIFY(!QFile::exists(setup.rankFile()));
    }

    void openedFromTheMainWindow()
    {
        TempFolder home;
        copyDemo(home.path(), "user=ann\r\ngeeklist=Top games [777]\r\n");
        home.write(u"result.txt"_s, "id,name,image,exp\r\n1,A,,N\r\n2,B,,N\r\n3,C,,N\r\n");
        WindowUnderTest w(home.path());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        auto *sort = w.get<QAction>(u"actSort"_s);
        // The ampersand marks S as the mnemonic, which is why Alt+S below opens the window.
        QCOMPARE(sort->text(), u"S&ort games"_s);

        bool busyMeanwhile = false;
        bool active = false;
        int pairs = 0;
        // The callback runs while the sort window is modal, so the main window's state can be read
        // during it.
        whenModal<gui::TfrmSort>([&](gui::TfrmSort *dialog) {
            // Start is disabled on the main window while the sort window is open and enabled again
            // after it closes.
            busyMeanwhile = !w.get<QAction>(u"actStart"_s)->isEnabled();
            // Keys reach the window's shortcuts once it is the active one.
            active = QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; });
            for (int i = 0; i < 3; ++i) {
                pairs += dialog->game1() != dialog->game2();
                QTest::keyClick(dialog, Qt::Key_2);
            }
            dialog->close();
        });
        QTest::keyClick(w.window.get(), Qt::Key_S, Qt::AltModifier);
        QVERIFY(busyMeanwhile);
        QVERIFY(active);
        QCOMPARE(pairs, 3);
        QVERIFY(w.get<QAction>(u"actStart"_s)->isEnabled());
        TRankList saved;
        QVERIFY(saved.Load(home.file(u"user/GL_777ann.ini"_s)).ok());
        int fights = 0;
        for (int i = 0; i < saved.GetNum(); ++i)
            fights += saved.GetFight(i);
        // Three duels with two games each give six fights. They are saved to a file named from the
        // user ann and the 777 in the geeklist.
        QCOMPARE(fights, 6);

        QFile::remove(home.file(u"result.txt"_s));
        sort->trigger();
        QCOMPARE(w.prompter->messages,
                 QStringList{u"Result file not found <"_s + home.file(u"result.txt"_s) + u'>'});
    }

    void missingResultFile()
    {
        SortSetup setup;
        // The placeholder appears unexpanded in the message; this failure is reported through the
        // run control, not the prompter.
        setup.session.settings.result = u"%TABULON_NO_SUCH_VAR%/none.txt"_s;
        QVERIFY(!setup.open());
        QCOMPARE(setup.run.messages,
                 QStringList{u"Result file not found <%TABULON_NO_SUCH_VAR%/none.txt>"_s});
    }

    void unreadableRankFileIsKeptAside()
    {
        SortSetup setup;
        // The text ends part-way through the second entry, so the load reports it as cut short.
        const QByteArray garbage =
            "[0]\r\nid=101\r\nname=Game 1\r\nfight=9\r\nwin=4\r\n[1]\r\nid=1";
        setup.home.write(u"user/GL_12345joe.ini"_s, garbage);
        auto window = setup.open();
        QVERIFY(window);
        QCOMPARE(setup.prompter.messages.size(), 1);
        QVERIFY(setup.prompter.messages.first().contains(u"cut short"_s));
        // The message names the .bad copy, which holds the unreadable text unchanged. The window
        // then starts a fresh list from the result file's six games.
        QVERIFY(setup.prompter.messages.first().contains(setup.rankFile() + u".bad"_s));
        QCOMPARE(setup.home.read(u"user/GL_12345joe.ini.bad"_s), garbage);
        QCOMPARE(window->rankList().GetNum(), 6); // the result's games, anew

        action(window.get(), u"actWin1"_s)->trigger();
        window->show();
        window->close();
        TRankList saved;
        QVERIFY(saved.Load(setup.rankFile()).ok());
        // One duel puts two games in the ranking, so two entries are saved, and the .bad copy is
        // left as it was.
        QCOMPARE(saved.GetNum(), 2);
        QCOMPARE(setup.home.read(u"user/GL_12345joe.ini.bad"_s), garbage);
    }

    void failedSaveAsksBeforeClosing()
    {
        SortSetup setup;
        // A file where the user-files folder should be: nothing can be saved.
        setup.home.write(u"blocked"_s, "not a folder");
        // A plain file stands where the user folder should be, so the save on close fails.
        setup.session.settings.userpath = setup.home.file(u"blocked"_s);
        auto window = setup.open();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        action(window.get(), u"actWin1"_s)->trigger();

        // A yes to the question keeps the window open; a no closes it without saving.
        setup.prompter.yesNo.enqueue(true); // keep it open
        action(window.get(), u"actClose"_s)->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(setup.prompter.questions.size(), 1);
        QVERIFY(setup.prompter.questions.first().startsWith(
            u"The ranking could not be saved to <"_s + setup.home.file(u"blocked/"_s)));

        setup.prompter.yesNo.enqueue(false); // close without saving
        window->close();
        QVERIFY(!window->isVisible());
        // The blocking file is never overwritten.
        QCOMPARE(setup.home.read(u"blocked"_s), QByteArray("not a folder"));
    }
};

QTEST_MAIN(TestSortWindow)
#include "tst_sortwindow.moc"

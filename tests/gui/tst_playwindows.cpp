/*
 * Qt Test cases that drive the play-statistics, date-chart, played-list, year-grid and
 * table-planner windows and two main-window commands, checking what they draw, say, open and
 * write. A scripted prompter stands in for dialogs and answers, and a fake downloader and fake run
 * control replace the network and the busy state. The helpers build fixed play records, flatten a
 * chart's bars into strings, and make a result list with one best player count per game.
 * TableSetup fills a temporary home with a picture, gamer lists and an ini file, then open()
 * builds the planner on that session. Every slot makes its own folder and windows, so no state
 * passes between tests.
 */
#include "analysis/frmtable.h"
#include "analysis/playcharts.h"
#include "analysis/playedwindows.h"
#include "common/textfile.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "guitest.h"
#include "settings/settingsfile.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Makes one record of a two-player play. Win defaults to 0, so only records given a win count as
// wins.
TObjectPlayStat Record(const QString &user, int score, int win = 0)
{
    TObjectPlayStat r;
    r.Username = user;
    r.Score = score;
    r.Win = win;
    r.Players = 2;
    return r;
}

// Two games' records: Catan scores 5, 12 and 12 (one win), Azul 7 by ann.
PlayStatsInput Input()
{
    PlayStatsInput input;
    // Games are keyed by string ids, and every data entry below refers to its game by one of these
    // ids.
    input.games = {{u"000013"_s, u"Catan"_s}, {u"230802"_s, u"Azul"_s}};
    for (const auto &r : {Record(u"ann"_s, 5), Record(u"bob"_s, 12, 1), Record(u"ann"_s, 12)})
        input.data.append({u"000013"_s, r});
    input.data.append({u"230802"_s, Record(u"ann"_s, 7)});
    return input;
}

// The bars drawn: the category labels and, per set, its title and values.
QStringList Bars(QChart *chart)
{
    // The first entries are the categories of each horizontal category axis, joined with '|'. Then
    // each bar set adds one "label: values" entry. With only Catan ticked, this gives "5|12" and
    // "Catan: 1 2": score 5 once and score 12 twice.
    QStringList out;
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal))
        if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
            out.append(categories->categories().join(u'|'));
    for (QAbstractSeries *series : chart->series())
        if (auto *bars = qobject_cast<QBarSeries *>(series))
            for (QBarSet *set : bars->barSets()) {
                QStringList values;
                for (int i = 0; i < set->count(); ++i)
                    values.append(QString::number(set->at(i)));
                out.append(set->label() + u": "_s + values.join(u' '));
            }
    return out;
}

QString ResultHeader()
{
    QString header = u"id,name,image,exp,basegame,playingtime"_s;
    // The header has six fixed columns and then twenty columns, 1player through 20player.
    for (int n = 1; n <= 20; ++n)
        header += u',' + QString::number(n) + u"player"_s;
    return header;
}

// Builds a row that fits ResultHeader. The image is img<id>.png, the playing time is always 45,
// and the twenty player columns are all N except a B at bestFor. For example, ResultLine(13,
// Catan, 4) puts B in the 4player column.
QString ResultLine(int id, const QString &name, int bestFor)
{
    QString line =
        QString::number(id) + u',' + name + u",img"_s + QString::number(id) + u".png,N,0,45"_s;
    for (int n = 1; n <= 20; ++n)
        line += n == bestFor ? u",B"_s : u",N"_s;
    return line;
}

struct TableSetup
{
    TempFolder home;
    Session session{home.path()};
    FakeRunControl run;
    FakeDownloader site;
    ScriptedPrompter prompter;

    TableSetup()
    {
        session.site.base = u"https://site"_s;
        session.settings.imagespath = home.file(u"img"_s);
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QDir().mkpath(home.file(u"img"_s));
        // Only img13.png is written, so Catan is the one game with a picture on disk.
        picture.save(home.file(u"img/img13.png"_s));
        session.slResult = {ResultHeader(), ResultLine(13, u"Catan"_s, 4),
                            ResultLine(14, u"Azul"_s, 2)};
        // The gamer list holds zoe and ann. After the window closes, the test expects it saved
        // sorted, with bob from the user box added.
        home.write(u"gamerlist1.txt"_s, "zoe\r\nann\r\n");
        home.write(u"gamerlist2.txt"_s, "Carl\r\n");
        // Gives bob as the user, turns votes and history off, and sets a 30-minute limit. Since
        // both games take 45 minutes, a first run finds nothing.
        home.write(u"tabulon.ini"_s, "[main]\r\nuser=bob\r\n[table]\r\nuser_vote=0\r\n"
                                     "user_hist=0\r\ntime_max=30\r\n");
    }
    std::unique_ptr<gui::TfrmTable> open()
    {
        // The window takes references to the fixture's session, run control, downloader and
        // prompter, so TableSetup must outlive it.
        auto window = std::make_unique<gui::TfrmTable>(session, run, site, prompter);
        window->setList(session.slResult);
        window->LoadUsers(u"bob + ann"_s);
        window->CalcTimeLimit();
        // A fixed seed makes each run of the planner draw the same way, so the logged tables can
        // be checked.
        window->seed(5);
        return window;
    }
};

} // namespace

class TestPlayWindows : public QObject
{
    Q_OBJECT

private slots:
    void playStatsViews()
    {
        ScriptedPrompter prompter;
        gui::TfrmPlayStats window(prompter, QString());
        window.LoadData(Input());
        auto *games = named<QListWidget>(&window, u"clbGames"_s);
        QCOMPARE(games->count(), 2);

        // Ticking games adds their bars to the chart. The legend stays hidden for a single set and
        // shows once two sets are drawn.
        window.setTicked(0, true);
        QCOMPARE(Bars(window.chart()), (QStringList{u"5|12"_s, u"Catan: 1 2"_s}));
        // The average is (5 + 12 + 12) / 3 = 29 / 3, printed with fourteen decimals.
        QCOMPARE(window.message(), u"Min: 5 - Max: 12 - Average: 9.66666666666667"_s);
        QVERIFY(!window.chart()->legend()->isVisible());
        window.setTicked(1, true);
        QCOMPARE(Bars(window.chart()),
                 (QStringList{u"5|7|12"_s, u"Catan: 1 0 2"_s, u"Azul: 0 1 0"_s}));
        QVERIFY(window.chart()->legend()->isVisible());
        window.setTicked(0, false);
        // Unticking Catan leaves only Azul's own category, 7.
        QCOMPARE(Bars(window.chart()), (QStringList{u"7"_s, u"Azul: 1"_s}));

        // Another choice of data starts afresh, every game unticked.
        named<QRadioButton>(&window, u"rgoType1"_s)->click();
        QVERIFY(window.chart()->series().isEmpty());
        QCOMPARE(games->item(1)->checkState(), Qt::Unchecked);
        QVERIFY(window.message().isEmpty());
        window.setTicked(0, true);
        // In this view a win series is added. The message covers only the winning record, bob's
        // 12, so min, max and average are all 12.
        QCOMPARE(Bars(window.chart()),
                 (QStringList{u"5|12"_s, u"Catan: 1 2"_s, u"Catan (win): 0 1"_s}));
        QCOMPARE(window.message(), u"Min: 12 - Max: 12 - Average: 12"_s);
        window.setTicked(0, false);
        QVERIFY(window.chart()->series().isEmpty());

        window.setKind(gui::TfrmPlayStats::Users);
        window.setTicked(0, true);
        // The categories here are user names with their number of plays: ann played twice and bob
        // once.
        QCOMPARE(Bars(window.chart()), (QStringList{u"ann 2|bob 1"_s, u"Catan: 2 1"_s}));
        named<QPushButton>(&window, u"btnClear"_s)->click();
        QVERIFY(window.chart()->series().isEmpty());

        window.setKind(gui::TfrmPlayStats::ScorePlayers);
        window.setTicked(0, true);
        QCOMPARE(window.chart()->series().size(), 1);
        // The score-by-players view draws a single series named after the game.
        QCOMPARE(window.chart()->series()[0]->name(), u"Catan"_s);
    }

    void datesChartAndPicture()
    {
        TempFolder home;
        ScriptedPrompter prompter;
        gui::TfrmDateChart window(prompter, home.path());
        // Each call adds one game's series with a single dated point. finish() is then called
        // once, after all the data is loaded.
        for (int i = 1; i <= 4; ++i)
            window.LoadData(DateSeries{u"Game %1"_s.arg(i), {{QDate(2024, 1, i), i}}});
        window.finish();
        const auto lines = window.chart()->series();
        QCOMPARE(lines.size(), 4);
        // The expected colours are blue for the third line and a different colour for the fourth.
        QCOMPARE(static_cast<QLineSeries *>(lines[2])->color(), QColor(Qt::blue));
        QVERIFY(static_cast<QLineSeries *>(lines[3])->color() != QColor(Qt::blue));

        window.show();
        // Only one path is queued. The second click finds the queue empty, which acts as a
        // cancelled file choice.
        prompter.picks.enqueue(home.file(u"dates.png"_s));
        named<QPushButton>(&window, u"btnSavePicture"_s)->click();
        QImage saved(home.file(u"dates.png"_s));
        QVERIFY(!saved.isNull());
        // A width above 100 shows that a real picture of the chart was rendered, not an empty
        // image.
        QVERIFY(saved.width() > 100);
        // Cancelled: nothing written, nothing said.
        named<QPushButton>(&window, u"btnSavePicture"_s)->click();
        QVERIFY(prompter.messages.isEmpty());
    }

    void playedList()
    {
        ScriptedPrompter prompter;
        SiteConfig site;
        site.base = u"https://site"_s;
        gui::TfrmPlayed window(site, prompter);
        QStringList played;
        for (int i = 1; i <= 7; ++i)
            played.append(u"00010-001 Game %1 (%1) - 1/1/24"_s.arg(i));
        window.setLists(played, {u"Azul (230802)"_s, u"Odd (2nd) (9)"_s, u"Brass (15)"_s});
        window.Stat();
        // 7 played and 3 unplayed give a total of 10 and 70%.
        QCOMPARE(named<QLabel>(&window, u"labPlayed"_s)->text(), u"7"_s);
        QCOMPARE(named<QLabel>(&window, u"labUnplayed"_s)->text(), u"3"_s);
        QCOMPARE(named<QLabel>(&window, u"labTotal"_s)->text(), u"10"_s);
        QCOMPARE(named<QLabel>(&window, u"labPerc"_s)->text(), u"70%"_s);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A double-click on the first line of each list opens its game.
        for (QPlainTextEdit *list : {window.memPlayed, window.memUnplayed}) {
            // A cursor at the start of the document gives the first line's rectangle, and its
            // centre is where the click lands.
            const QPoint first = list->cursorRect(QTextCursor(list->document())).center();
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
        }
        // QTRY_COMPARE polls, because the double-clicks may be handled on a later turn of the
        // event loop.
        QTRY_COMPARE(prompter.opened.size(), 2);
        QCOMPARE(prompter.opened[0].toString(), u"https://site/boardgame/1"_s);
        QCOMPARE(prompter.opened[1].toString(), u"https://site/boardgame/230802"_s);

        window.setLists({}, {});
        window.Stat();
        // With both lists empty, the total reads 0 and the percentage stays blank instead of
        // dividing 0 by 0.
        QCOMPARE(named<QLabel>(&window, u"labTotal"_s)->text(), u"0"_s);
        QVERIFY(named<QLabel>(&window, u"labPerc"_s)->text().isEmpty());
    }

    void yearGrid()
    {
        gui::TfrmPlayedYear window;
        window.Years(2019, 2024);
        // The years 2019 to 2024 give six year columns after the name column.
        QCOMPARE(window.grdPlayed->columnCount(), 7);
        window.Game_set(1, u"Zebra"_s);
        window.Game_set(2, u"apple"_s);
        window.Game_set(3, u"Mango"_s);
        window.Year_set(1, 2020, 4);
        window.Year_set(2, 2024, 1);
        window.Year_set(3, 1999, 9); // no such column
        // Prepare sorts the rows by name regardless of case, giving apple, Mango, Zebra. Row 0
        // holds the year headers, so Zebra's 2020 value of 4 ends up at row 3, column 2.
        window.Prepare();
        const auto cell = [&](int row, int column) {
            const QTableWidgetItem *item = window.grdPlayed->item(row, column);
            return item ? item->text() : QString();
        };
        QCOMPARE(cell(0, 1), u"2019"_s);
        QCOMPARE((QStringList{cell(1, 0), cell(2, 0), cell(3, 0)}),
                 (QStringList{u"apple"_s, u"Mango"_s, u"Zebra"_s}));
        QCOMPARE(cell(1, 6), u"1"_s);
        QCOMPARE(cell(3, 2), u"4"_s);
        QCOMPARE(window.grdPlayed->columnWidth(0), 250);
    }

    void plannerWindow()
    {
        // Everything the window needs is written before open(), which builds it.
        TableSetup setup;
        {
            auto window = setup.open();
            window->show();
            // Stored lists and choices, and the user box's names.
            QCOMPARE(named<QListWidget>(window.get(), u"lbGamers1"_s)->count(), 3);
            // The clear-data box starts disabled.
            QVERIFY(!named<QWidget>(window.get(), u"cbClearData"_s)->isEnabled());
            QCOMPARE(named<QLabel>(window.get(), u"labTime"_s)->text(),
                     u"Duration\nfrom\n0 min.\nto\n30 min."_s);
            QCOMPARE(named<QLabel>(window.get(), u"labPlayTab"_s)->text(),
                     u"Tables from 1 player to 20 players"_s);
            // Nothing fits 30 minutes.
            named<QPushButton>(window.get(), u"btnExecute"_s)->click();
            auto *log = named<QPlainTextEdit>(window.get(), u"meResult"_s);
            QVERIFY(log->toPlainText().endsWith(u"Sorry, I didn't find any valid solution"_s));

            // A limit of 45 minutes lets the games of the fixture fit, so a table is found and
            // logged.
            named<QSlider>(window.get(), u"tbTimeMax"_s)->setValue(45);
            named<QPushButton>(window.get(), u"btnExecute"_s)->click();
            QVERIFY(log->toPlainText().contains(QString(64, u'=')));
            QVERIFY(log->toPlainText().contains(u"  Game: Catan (ID:13)"_s));
            auto *picture = window->findChild<QWidget *>(u"imgTable1"_s);
            QVERIFY(picture);
            // The picture of the first table gets a fixed place and size. Its tooltip names the
            // game, and clicking it opens the game's page.
            QCOMPARE(picture->geometry(), QRect(25, 25, 100, 100));
            QCOMPARE(picture->toolTip(), u"Catan"_s);
            QTest::mouseClick(picture, Qt::LeftButton);
            QCOMPARE(setup.prompter.opened.value(0).toString(), u"https://site/boardgame/13"_s);
            QCOMPARE(named<QLabel>(window.get(), u"labTable1"_s)->text().count(u','), 3);

            // No gamer is selected, so both buttons only warn. Messages are checked by index,
            // which makes the order of these clicks matter.
            named<QPushButton>(window.get(), u"btnDel1"_s)->click();
            QCOMPARE(setup.prompter.messages.value(0), u"You must choose a gamer"_s);
            named<QPushButton>(window.get(), u"btnYearGrid"_s)->click();
            QCOMPARE(setup.prompter.messages.value(1), u"You must select an user"_s);
            named<QSlider>(window.get(), u"tbTabNum"_s)->setValue(2);
            // Close runs inside the inner scope so that the window is destroyed, and its settings
            // and lists saved, before the files are read below.
            named<QPushButton>(window.get(), u"btnClose"_s)->click();
        }
        // The choices and the lists are kept for the next time.
        const TableSettings kept = ReadTableSettings(SettingsFileName(setup.home.path()));
        // The slider value 2 and the limit 45 set above are read back from the settings file.
        QCOMPARE(kept.table_number, 2);
        QCOMPARE(kept.time_max, 45);
        QCOMPARE(LoadTextFile(setup.home.file(u"gamerlist1.txt"_s)),
                 (QStringList{u"ann"_s, u"bob"_s, u"zoe"_s}));
        QVERIFY(LoadTextFile(setup.home.file(u"tabulon.ini"_s)).contains(u"user=bob"_s));
    }

    void plannerStopAndReports()
    {
        TableSetup setup;
        // Turning on vote and history lookups enables the balance slider and makes a run fetch
        // data for each gamer.
        setup.home.write(u"tabulon.ini"_s, "[table]\r\nuser_vote=1\r\nuser_hist=1\r\n");
        auto window = setup.open();
        QVERIFY(named<QWidget>(window.get(), u"tbBalance"_s)->isEnabled());
        // Stop pressed while the second gamer's votes come in.
        setup.site.serve = [&](const QString &url, int call) -> std::optional<QByteArray> {
            if (call == 2)
                named<QPushButton>(window.get(), u"btnStop"_s)->click();
            if (url.contains(u"collection"_s))
                return QByteArray("<items totalitems=\"0\"></items>\n");
            return QByteArray("<plays total=\"0\"></plays>\n");
        };
        named<QPushButton>(window.get(), u"btnExecute"_s)->click();
        auto *log = named<QPlainTextEdit>(window.get(), u"meResult"_s);
        QVERIFY(!log->toPlainText().contains(u"Table n°"_s));
        QVERIFY(!window->running());
        QVERIFY(named<QPushButton>(window.get(), u"btnExecute"_s)->isEnabled());
        QVERIFY(!named<QPushButton>(window.get(), u"btnStop"_s)->isEnabled());
        // The busy state must show exactly one start and one end for the whole stopped run.
        QCOMPARE(setup.run.busyChanges, (QList<bool>{true, false}));

        // The reports read what is missing and show their windows.
        QStringList shown;
        // Replacing showReport records each report's object name instead of showing the dialog.
        window->showReport = [&](QDialog *dialog) { shown.append(dialog->objectName()); };
        named<QListWidget>(window.get(), u"lbGamers1"_s)->setCurrentRow(0);
        named<QPushButton>(window.get(), u"btnHistory"_s)->click();
        named<QPushButton>(window.get(), u"btnHistoryAll"_s)->click();
        named<QPushButton>(window.get(), u"btnYearGrid"_s)->click();
        QCOMPARE(shown, (QStringList{u"frmPlayed"_s, u"frmPlayed"_s, u"frmPlayedYear"_s}));
    }

    void mainWindowCommands()
    {
        TempFolder home;
        copyDemo(home.path());
        WindowUnderTest w(home.path());
        QCOMPARE(w.get<QAction>(u"actPick"_s)->shortcut(), QKeySequence(u"Alt+K"_s));
        QVERIFY(!w.get<QAction>(u"btnAllPlay"_s)->isVisible());
        // With an empty result list, both chart commands refuse with the same message.
        w->session().slResult.clear();
        w.get<QAction>(u"actPlayStats"_s)->trigger();
        w.get<QAction>(u"actChartDate"_s)->trigger();
        QCOMPARE(w.prompter->messages,
                 (QStringList{u"The game list is empty"_s, u"The game list is empty"_s}));
        // This result has a year column but no play data, and the CSV path points at a missing
        // file, so the stats command reports insufficient data.
        w->session().slResult = {u"id,name,a,b,c,yearpublished"_s, u"13,Catan,x,x,x,1995"_s};
        w->session().settings.csvpath = home.file(u"nothing"_s);
        w.get<QAction>(u"actPlayStats"_s)->trigger();
        QCOMPARE(w.prompter->messages.last(), u"Insufficient data"_s);
    }

    void playsOfAYear()
    {
        // Extended mode, the network off, January's page in the cache.
        TempFolder home;
        copyDemo(home.path(), "full=1\r\n");
        // The cached page is named by year, month and page number, so January 2022 is served
        // without the network.
        home.write(u"geeklist/2022_1_plays_page_1.html"_s,
                   "<a  href=\"/boardgame/13/x\" >Harbour Lanterns</a>\n\n\n\n7\n\n\n\n<a>3</a>\n");
        WindowUnderTest w(home.path());
        QAction *play = w.get<QAction>(u"btnAllPlay"_s);
        QVERIFY(play->isVisible());
        // Text that is not a year is ignored, and no CSV is written.
        w.prompter->texts.enqueue(u"next year"_s); // not a year: nothing happens
        play->trigger();
        QVERIFY(!QFile::exists(home.file(u"all_plays_2022.csv"_s)));
        w.prompter->texts.enqueue(u"2022"_s);
        play->trigger();
        QCOMPARE(w.prompter->questions.last(), u"Download all the plays of a year|Insert year"_s);
        // The header is comma-separated, while the data rows use semicolons and a quoted game
        // name.
        QCOMPARE(LoadTextFile(home.file(u"all_plays_2022.csv"_s)),
                 (QStringList{u"ID,Game,Plays,Unique"_s, u"13;\"Harbour Lanterns\";7;3"_s}));
        QVERIFY(w.get<QLabel>(u"labCurrent"_s)->text().endsWith(u"all_plays_2022.csv saved"_s));
        QVERIFY(play->isEnabled());
    }
};

QTEST_MAIN(TestPlayWindows)
#include "tst_playwindows.moc"

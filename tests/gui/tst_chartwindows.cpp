/*
 * GUI tests of the chart windows, each built on its own TempFolder. One path goes through the main
 * window: session().slResult is filled, a whenModal handler is set up to record what the modal
 * chart shows, and the chart action is triggered, with checks after the trigger. The other path
 * builds a chart window directly from Settings::defaults and a ScriptedPrompter, and checks its
 * series, bubbles, boxes and written CSV files. The prompter's messages show whether a refusal or
 * failure was reported.
 */
#include "analysis/datachartwindow.h"
#include "analysis/nodechartwindow.h"
#include "analysis/votechart.h"
#include "common/commatext.h"
#include "common/dates.h"
#include "common/textfile.h"
#include "consumers/viewwindow.h"
#include "guitest.h"
#include "settings/settings.h"
#include "state/session.h"

#include <QAction>
#include <QButtonGroup>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QValueAxis>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Builds a semicolon-separated votes file: a quoted header, then one CRLF-ended row per user, with
// the user quoted, the vote bare, an empty comment and game id 000001 whatever file it is saved
// as, e.g. {ann, 7} gives "ann";7;"";000001.
QString VotesFile(const QList<QPair<QString, QString>> &rows)
{
    QString text = u"\"user\";\"vote\";\"comment\";\"game_id\"\r\n"_s;
    for (const auto &[user, vote] : rows)
        text += u'"' + user + u"\";"_s + vote + u";\"\";000001\r\n"_s;
    return text;
}

// A program folder with votes files of games 13, 822 and 9209 (none for 5).
void WriteVotes(const TempFolder &home)
{
    // Catan (13) and Carcassonne (822) share ann and bob, cy voted only 13 and dee only 822, which
    // gives the 3/3/2 summary and the single-voter comparison checked in votesChart.
    home.write(u"csv/votes_000013.csv"_s,
               VotesFile({{u"ann"_s, u"7"_s}, {u"bob"_s, u"8"_s}, {u"cy"_s, u"6.5"_s}}).toUtf8());
    home.write(u"csv/votes_000822.csv"_s,
               VotesFile({{u"ann"_s, u"9"_s}, {u"bob"_s, u"8"_s}, {u"dee"_s, u"4"_s}}).toUtf8());
    home.write(u"csv/votes_009209.csv"_s, VotesFile({{u"ann"_s, u"5"_s}}).toUtf8());
    home.write(u"csv/votes_000005.csv"_s, VotesFile({{u"eve"_s, u"10"_s}}).toUtf8());
}

// Row order matters: votesChart expects the chart's list in this order.
const QStringList kGameList = {
    u"id,name,a,b,c,year"_s,     u"13,Catan,x,x,x,1995"_s, u"822,Carcassonne,x,x,x,2000"_s,
    u"9209,CATAN,x,x,x,2015"_s, // the same name again: shown with its year
    u"5,NoYear,x,x,x,unknown"_s,
};

// Sets every item's state, checking only the rows given, so each call replaces the previous ticks
// rather than adding to them.
void Tick(QListWidget *list, const QList<int> &rows)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(rows.contains(i) ? Qt::Checked : Qt::Unchecked);
}

} // namespace

class TestChartWindows : public QObject
{
    Q_OBJECT
private slots:
    // The popup holds every chart entry; a tool without its input says so
    // and does not open.
    void dataChartsPopupAndMissingInput()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        auto *menu = w.get<QMenu>(u"popChart"_s);
        QStringList entries;
        for (QAction *a : menu->actions())
            entries.append(a->objectName());
        for (const QString &name :
             {u"actChartCorr"_s, u"actChartCust"_s, u"actChartHist"_s, u"actChartNode"_s})
            QVERIFY2(entries.contains(name), qPrintable(entries.join(u' ')));
        // The menu is compared by pointer, so actChart must carry this very popChart menu.
        QCOMPARE(w.get<QAction>(u"actChart"_s)->menu(), menu);

        w->session().slResult.clear();
        for (const QString &name :
             {u"actChartCorr"_s, u"actChartCust"_s, u"actChartHist"_s, u"actChartNode"_s})
            w.get<QAction>(name)->trigger();
        // With an empty game list each of the four tools refuses with the same message, so four
        // equal messages are expected in trigger order.
        QCOMPARE(w.prompter->messages, QStringList(4, u"The game list is empty"_s));

        // A game list whose games have no votes files.
        w->session().slResult = {kGameList[0], kGameList[1]};
        // No votes files were written in this folder, so even one game gives nothing to chart.
        w.get<QAction>(u"actChartCorr"_s)->trigger();
        QCOMPARE(w.prompter->messages.last(), u"Insufficient data"_s);
    }

    // The list, the buttons by the number of ticked games, the histograms
    // and a comparison view; the summary in the text view.
    void votesChart()
    {
        TempFolder home;
        WriteVotes(home);
        WindowUnderTest w(home.path());
        w->session().slResult = kGameList;
        w->session().settings.full = false;
        QStringList lines;
        QStringList enabled;
        QList<QPair<QString, QList<int>>> bars;
        QString foot;
        QString summary;
        // Stays -1 if the comparison dialog never opens, which the check below would catch.
        qsizetype bubbles = -1;
        // Set up before the action that opens the chart; the handler only records values, and all
        // comparisons follow the trigger.
        whenModal<gui::TfrmVoteChart>([&](gui::TfrmVoteChart *chart) {
            auto *list = named<QListWidget>(chart, u"clbGames"_s);
            for (int i = 0; i < list->count(); ++i)
                lines.append(list->item(i)->text());
            const QStringList buttons = {u"btnShowCorr"_s, u"btnVotes1N2"_s, u"btnVotes2N1"_s,
                                         u"btnVotes1O2"_s, u"btnVotes2O1"_s, u"btnSummary"_s};
            // One character per button in the order listed, 1 when enabled, e.g. 000001 means only
            // btnSummary is enabled.
            const auto state = [&] {
                QString s;
                for (const QString &b : buttons)
                    s += named<QPushButton>(chart, b)->isEnabled() ? u'1' : u'0';
                return s;
            };
            enabled.append(state());
            Tick(list, {0});
            enabled.append(state());
            Tick(list, {0, 1});
            enabled.append(state());
            // With two games ticked there is one histogram per game, Catan first.
            bars = chart->shownBars();
            Tick(list, {0, 1, 2});
            enabled.append(state());
            // Back to two ticks so the comparison buttons are enabled again before they are
            // clicked.
            Tick(list, {0, 1});
            // Carcassonne's voters who did not vote Catan: dee.
            named<QPushButton>(chart, u"btnVotes2N1"_s)->click();
            foot = chart->footText();
            bars.append(chart->shownBars());
            whenModal<gui::TfrmCorrChart>([&](gui::TfrmCorrChart *corr) {
                bubbles = corr->bubbles().size();
                corr->accept();
            });
            named<QPushButton>(chart, u"btnShowCorr"_s)->click();
            whenModal<gui::TfrmView>([&](gui::TfrmView *view) {
                summary = view->text();
                view->accept();
            });
            named<QPushButton>(chart, u"btnSummary"_s)->click();
            chart->accept();
        });
        w.get<QAction>(u"actChartCorr"_s)->trigger();
        QCOMPARE(lines, (QStringList{u"Catan"_s, u"Carcassonne"_s, u"CATAN (2015)"_s}));
        QCOMPARE(enabled, (QStringList{u"000000"_s, u"000000"_s, u"111111"_s, u"000001"_s}));
        QCOMPARE(bars.size(), 3);
        QCOMPARE(bars[0].first, u"Catan"_s);
        // Slot i counts votes whose whole part is i+1: Catan's 6.5, 7 and 8 land in slots 5, 6 and
        // 7.
        QCOMPARE(bars[0].second, (QList<int>{0, 0, 0, 0, 0, 1, 1, 1, 0, 0}));
        QCOMPARE(bars[1].first, u"Carcassonne"_s);
        QCOMPARE(bars[2].first, u"Carcassonne"_s);
        // The btnVotes2N1 view shows Carcassonne's votes from users who skipped Catan: only dee's
        // 4, in slot 3, which is also the average in the foot text.
        QCOMPARE(bars[2].second, (QList<int>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(foot, u"Votes from users that have voted Carcassonne but not Catan (avg: 4)"_s);
        // Catan has ann, bob and cy, Carcassonne has ann, bob and dee, and the two share ann and
        // bob.
        QVERIFY2(summary.startsWith(u"Users that have voted Catan: 3\nUsers that have voted "
                                    u"Carcassonne: 3\nUsers that have voted both games: 2\n"_s),
                 qPrintable(summary));
        QVERIFY(!summary.contains(u"Avg1"_s));
        // ann 7/9 and bob 8/8 on Catan and Carcassonne.
        QCOMPARE(bubbles, 2);
        // Rows are the first game's vote minus one and columns the second's: bob's 8/8 puts a 1 at
        // row 7, column 7, and ann's 7/9 goes to row 6.
        QCOMPARE(LoadTextFile(home.file(u"csv/corr.csv"_s)).value(7), u"0;0;0;0;0;0;0;1;0;0"_s);
    }

    // The bubbles at their cells with the slider's divisor; the matrix file.
    void correlationChart()
    {
        TempFolder home;
        Settings settings = Settings::defaults(home.path());
        const QString a = home.write(u"a.csv"_s, VotesFile({{u"u"_s, u"7"_s}}).toUtf8());
        const QString b = home.write(u"b.csv"_s, VotesFile({{u"u"_s, u"9"_s}}).toUtf8());
        ScriptedPrompter prompter;
        gui::TfrmCorrChart chart(settings, prompter);
        chart.LoadData(u"One"_s, a, u"Two"_s, b);
        QCOMPARE(chart.bubbles().size(), 1);
        // The one user u voted 7 in the first file and 9 in the second, so the single bubble sits
        // at (7, 9).
        QCOMPARE(chart.bubbles()[0].x, 7);
        QCOMPARE(chart.bubbles()[0].y, 9);
        // The radius scales with the trbScale slider as a divisor, 1/500 at first and 1/1000 once
        // the slider reads 1000.
        QCOMPARE(chart.bubbles()[0].radius, 1.0 / 500);
        const QStringList file = LoadTextFile(home.file(u"csv/corr.csv"_s));
        QCOMPARE(file.size(), 10);
        // u's 7 against 9 lands at row 6, column 8; every other cell, row 0 included, stays 0.
        QCOMPARE(file[6], u"0;0;0;0;0;0;0;0;1;0"_s);
        QCOMPARE(file[0], u"0;0;0;0;0;0;0;0;0;0"_s);
        named<QSlider>(&chart, u"trbScale"_s)->setValue(1000);
        QCOMPARE(chart.bubbles()[0].radius, 1.0 / 1000);
        QVERIFY(prompter.messages.isEmpty());
    }

    // A CSV folder that cannot be written is told, the chart still shows.
    void correlationFileNotWritable()
    {
        TempFolder home;
        // A plain file named blocker stands where the CSV folder's parent must be, so the folder
        // cannot be created.
        home.write(u"blocker"_s, "a file where the folder should be");
        Settings settings = Settings::defaults(home.path());
        settings.csvpath = home.file(u"blocker/csv"_s);
        const QString a = home.write(u"a.csv"_s, VotesFile({{u"u"_s, u"7"_s}}).toUtf8());
        ScriptedPrompter prompter;
        gui::TfrmCorrChart chart(settings, prompter);
        // The same file on both sides still gives one bubble, and the failed write is reported in
        // exactly one message.
        chart.LoadData(u"One"_s, a, u"One"_s, a);
        QCOMPARE(chart.bubbles().size(), 1);
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages[0].contains(u"corr.csv could not be written"_s),
                 qPrintable(prompter.messages[0]));
    }

    void dataChart()
    {
        TempFolder home;
        Settings settings = Settings::defaults(home.path());
        // Mechanic values are split on a comma and a space, so Alpha's quoted field counts toward
        // two categories.
        settings.sepa_mechanic = u", "_s;
        ScriptedPrompter prompter;
        gui::TfrmDataChart chart(settings, prompter);
        chart.LoadGames(u"id,name,mechanic,playingtime\n"
                        u"1,Alpha,\"Dice Rolling, Hand Management\",60\n"
                        u"2,\"Beta Max\",\"Hand Management\",90\n"
                        u"3,Gamma,\"Dice Rolling\",0\n"_s);
        auto *horiz = named<QComboBox>(&chart, u"cboHoriz"_s);
        auto *vert = named<QComboBox>(&chart, u"cboVert"_s);
        QCOMPARE(horiz->count(), 4);
        // Index -1 means no column is chosen yet, so the first plot click has nothing to do.
        QCOMPARE(horiz->currentIndex(), -1);
        auto *plot = named<QPushButton>(&chart, u"btnPlotChart"_s);
        plot->click(); // no horizontal column: nothing
        QVERIFY(chart.shownSeries().isEmpty());

        // Indexes follow the header: 2 is mechanic and 3 is playingtime.
        horiz->setCurrentIndex(2);
        vert->setCurrentIndex(3);
        named<QRadioButton>(&chart, u"rgoMarks_5"_s)->setChecked(true);
        plot->click();
        QCOMPARE(chart.shownSeries().size(), 1);
        QCOMPARE(chart.shownSeries()[0].first, u"playingtime-mechanic"_s);
        // Dice Rolling has Alpha's 60 and Gamma's 0, mean 30; Hand Management has 60 and 90, mean
        // 75. The file holds the sums, 60 and 150.
        QCOMPARE(chart.shownSeries()[0].second,
                 (QStringList{u"Dice Rolling=30"_s, u"Hand Management=75"_s}));
        QCOMPARE(chart.shownMarks(),
                 (QStringList{u"Dice Rolling, 30"_s, u"Hand Management, 75"_s}));
        QCOMPARE(LoadTextFile(home.file(u"csv/chart_playingtime-mechanic.csv"_s)),
                 (QStringList{u"\"Dice Rolling\";60"_s, u"\"Hand Management\";150"_s}));

        // A second plot adds a series beside the first; the legend shows.
        named<QPushButton>(&chart, u"btnVertReset"_s)->click();
        QCOMPARE(vert->currentIndex(), -1);
        // With no vertical column each category counts its games, two each, and the series name
        // has an empty part before the dash.
        plot->click();
        QCOMPARE(chart.shownSeries().size(), 2);
        QCOMPARE(chart.shownSeries()[1].second,
                 (QStringList{u"Dice Rolling=2"_s, u"Hand Management=2"_s}));
        QVERIFY(QFileInfo::exists(home.file(u"csv/chart_-mechanic.csv"_s)));

        // A pie starts anew; its slices say what the labels ask.
        named<QCheckBox>(&chart, u"cboPieChart"_s)->setChecked(true);
        named<QRadioButton>(&chart, u"rgoMarks_4"_s)->setChecked(true);
        plot->click();
        QCOMPARE(chart.shownSeries().size(), 1);
        // Two equal counts give 50.0% each, and the rgoMarks_4 labels put the percentage after the
        // name.
        QCOMPARE(chart.shownSeries()[0].second,
                 (QStringList{u"Dice Rolling, 50.0%=2"_s, u"Hand Management, 50.0%=2"_s}));

        // Numbers: name against playing time, the range fields set the axes.
        named<QPushButton>(&chart, u"btnClearChart"_s)->click();
        QVERIFY(chart.shownSeries().isEmpty());
        named<QCheckBox>(&chart, u"cboNumbers"_s)->setChecked(true);
        horiz->setCurrentIndex(0);
        vert->setCurrentIndex(3);
        plot->click();
        // Horizontal index 0 is id, so each point reads id;playingtime, and the marks are the game
        // names.
        QCOMPARE(chart.shownSeries()[0].second, (QStringList{u"1;60"_s, u"2;90"_s}));
        QCOMPARE(chart.shownMarks(), (QStringList{u"Alpha"_s, u"Beta Max"_s}));
        // No replot follows these edits, so the axis must take the range fields as they change.
        named<QLineEdit>(&chart, u"edtVerMax"_s)->setText(u"200"_s);
        named<QLineEdit>(&chart, u"edtVerMin"_s)->setText(u"10"_s);
        named<QCheckBox>(&chart, u"cboVerInv"_s)->setChecked(true);
        auto *left = qobject_cast<QValueAxis *>(chart.chart()->axes(Qt::Vertical).first());
        QVERIFY(left);
        QCOMPARE(left->min(), 10.0);
        QCOMPARE(left->max(), 200.0);
        QVERIFY(left->isReverse());
        // A minimum above the maximum is not taken.
        named<QLineEdit>(&chart, u"edtVerMin"_s)->setText(u"500"_s);
        QVERIFY(left->min() < 200);
        QVERIFY(prompter.messages.isEmpty());
    }

    // Thousands of categories: a chart and its file, in reasonable time.
    void dataChartWithManyCategories()
    {
        TempFolder home;
        Settings settings = Settings::defaults(home.path());
        QString text = u"id,name,family\n"_s;
        // Each game gets its own family, giving 5000 distinct categories on one axis.
        for (int i = 0; i < 5000; ++i)
            text += u"%1,G%1,\"F%1\"\n"_s.arg(i);
        ScriptedPrompter prompter;
        gui::TfrmDataChart chart(settings, prompter);
        chart.LoadGames(text);
        chart.resize(1000, 700);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        named<QComboBox>(&chart, u"cboHoriz"_s)->setCurrentIndex(2);
        QElapsedTimer timer;
        timer.start();
        named<QPushButton>(&chart, u"btnPlotChart"_s)->click();
        const QImage picture = chart.grab().toImage();
        // The time is only logged, not checked against a limit.
        qInfo("5,000 categories: plotted and drawn in %lld ms", timer.elapsed());
        QVERIFY(!picture.isNull());
        QCOMPARE(chart.shownSeries()[0].second.size(), 5000);
        QCOMPARE(LoadTextFile(home.file(u"csv/chart_-family.csv"_s)).size(), 5000);
    }

    void historyChart()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        const auto d = [](int y, int m, int day) {
            // The short date is written as one comma-text item, so it stays a single field of the
            // row.
            return JoinCommaText({ShortDate(QDate(y, m, day))});
        };
        // A and B are owned and C is not, each with a different last_modified date.
        w->session().slResult = {u"id,name,st_owned,last_modified"_s, u"1,A,1,"_s + d(2020, 1, 10),
                                 u"2,B,1,"_s + d(2021, 3, 5), u"3,C,0,"_s + d(2020, 6, 1)};
        QList<HistoryPoint> points;
        whenModal<gui::TfrmHistChart>([&](gui::TfrmHistChart *chart) {
            points = chart->points();
            chart->accept();
        });
        w.get<QAction>(u"actChartHist"_s)->trigger();
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[0].owned, 2);
        QCOMPARE(points[1].owned, 1);
        QCOMPARE(points[2].owned, 2);
    }

    void nodeChart()
    {
        TempFolder home;
        home.write(u"tbDesigner.txt"_s,
                   "id,name\r\n1,\"Ann\"\r\n2,\"Bob\"\r\n3,\"Cy\"\r\n4,\"Dee\"\r\n5,\"Eve\"\r\n"
                   "6,\"Fay\"\r\n7,\"Gus\"\r\n8,\"Hal\"\r\n");
        // Game 100 links designers 1 and 8 and game 200 links 2 and 3, so two connectors are
        // drawn, captioned with the game names.
        home.write(u"tbGameDesi.txt"_s, "g,d\r\n100,1\r\n100,8\r\n200,2\r\n200,3\r\n");
        ScriptedPrompter prompter;
        gui::TfrmNodeChart chart(home.path(), prompter);
        chart.LoadGames(u"id,name\n100,\"Long Game\"\n200,Short\n"_s);
        chart.resize(760, 600);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        auto *draw = named<QPushButton>(&chart, u"btnDrawChart"_s);
        draw->click();
        QCOMPARE(prompter.messages, QStringList{u"You must select an object"_s});

        named<QComboBox>(&chart, u"cboObject"_s)->setCurrentIndex(2); // Designer
        draw->click();
        // One box per designer row, eight in all, even for designers with no game.
        QCOMPARE(chart.boxes().size(), 8);
        QCOMPARE(chart.boxes()[0]->caption(), u"Ann"_s);
        QCOMPARE(chart.connectors().size(), 2);
        // Ann (first row) to Hal (second row): below, so bottom to top.
        gui::NodeConnector *line = chart.connectors()[0];
        QCOMPARE(line->caption(), u"Long Game"_s);
        const auto box = [&](int i) {
            return chart.boxes()[i]->mapRectToScene(chart.boxes()[i]->rect());
        };
        QCOMPARE(box(7).topLeft(), QPointF(10, 110));
        // Ends sit 40 to the right of a box's left edge: Hal's box at (10, 110) gives the end (50,
        // 110), and Ann's bottom at 90 gives the start (50, 90).
        QCOMPARE(line->startPoint(), QPointF(50, 90));
        QCOMPARE(line->endPoint(), QPointF(50, 110));

        // Moving and resizing a box takes its connectors' ends along.
        chart.boxes()[7]->moveBy(300, 50);
        // After the move Hal's top-left is (310, 160), so the end follows to (350, 160).
        QCOMPARE(line->endPoint(), QPointF(350, 160));
        chart.boxes()[0]->setSize(QSizeF(160, 120));
        // Ann's top is at 10, so height 120 moves her bottom, and the start, to 130.
        QCOMPARE(line->startPoint(), QPointF(50, 130));
        QCOMPARE(box(0).bottom(), 130.0);

        // A click on an empty spot unselects the boxes.
        chart.boxes()[1]->setSelected(true);
        auto *view = named<QGraphicsView>(&chart, u"pnlChart"_s);
        // A spot 5 pixels in from the viewport's bottom-right corner, where no box was placed.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->viewport()->rect().bottomRight() - QPoint(5, 5));
        QVERIFY(chart.scene()->selectedItems().isEmpty());

        // Drawing again replaces the boxes and connectors.
        draw->click();
        // Only node boxes are counted; eight means the first drawing's boxes were removed, not
        // left under the new ones.
        int boxesInScene = 0;
        for (QGraphicsItem *item : chart.scene()->items())
            boxesInScene += dynamic_cast<gui::NodeBoxItem *>(item) ? 1 : 0;
        QCOMPARE(boxesInScene, 8);
        QCOMPARE(chart.boxes().size(), 8);
        QCOMPARE(chart.connectors().size(), 2);
    }

    // "Save picture" writes a PNG where the picker says.
    void savePicture()
    {
        TempFolder home;
        Settings settings = Settings::defaults(home.path());
        ScriptedPrompter prompter;
        // The picker's answer is queued beforehand; the save button takes it instead of opening a
        // dialog.
        prompter.picks.enqueue(home.file(u"pictures/hist.png"_s));
        gui::TfrmHistChart chart(prompter);
        // An empty point list is enough, since only the picture file is checked.
        chart.UpdateChart({});
        named<QPushButton>(&chart, u"btnSavePicture"_s)->click();
        QImage saved(home.file(u"pictures/hist.png"_s));
        QVERIFY(!saved.isNull());
        QVERIFY(prompter.messages.isEmpty());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(TestChartWindows)
#include "tst_chartwindows.moc"

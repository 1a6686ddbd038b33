/*
 * Drives the main window's export and consumer windows over small data files in a temporary home
 * folder: template export into the View dialog, the web catalogue, spreadsheet save and open, the
 * price list, the setup dialog, the price chart and the game picker. Each test writes a result
 * file or copies the demo data, opens a WindowUnderTest and triggers actions found by object name.
 * Modal windows are inspected through callbacks registered with whenModal before the trigger. The
 * window's prompter records messages, questions, pickers and opened URLs, and answers from queued
 * picks and yes/no replies; with no pick queued, a picker acts as cancelled.
 */
#include "consumers/picker.h"
#include "consumers/pickerwindow.h"
#include "consumers/pricewindows.h"
#include "consumers/tdm.h"
#include "consumers/viewwindow.h"
#include "guitest.h"
#include "settings/settings.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Three games in comma-separated form with CRLF line ends; their prices sum to 20.00 + 0.00 +
// 10.50 = 30.50, the total the price list must show.
const QByteArray kResult = "id,name,yearpublished,price\r\n"
                           "1,Zendo,2001,20.00\r\n"
                           "2,Acquire,1964,0.00\r\n"
                           "3,Bohnanza,1997,10.50\r\n";

// The names of the grid's rows as shown.
QStringList shownNames(QTableView *grid)
{
    QStringList out;
    // The grid's own model is read, so the returned names follow the sorting and filtering as
    // shown.
    const QAbstractItemModel *m = grid->model();
    // Stays -1 when no header reads Name; index(r, -1) is then invalid and each row yields an
    // empty string. If several headers match, the last one wins.
    int nameColumn = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == u"Name"_s)
            nameColumn = c;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, nameColumn).data().toString();
    return out;
}

} // namespace

class TestExportWindows : public QObject
{
    Q_OBJECT
private slots:
    // A template of the program folder is a menu item; its export opens in
    // "View", which tells the file and copies the text.
    void templateExportInView()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kResult);
        // The export menu is expected to list this template as List and to save its output as
        // List.txt in the home folder.
        home.write(u"expList.txt"_s, "§: {{1}}\r\n");
        WindowUnderTest w(home.path());
        auto *menu = w.get<QMenu>(u"popExport"_s);
        // The templates, then the catalogue.
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions().first()->text(), u"List"_s);
        QCOMPARE(menu->actions().last(), w.get<QAction>(u"actCatalogue"_s));
        QString shown;
        QString where;
        // The View dialog is read inside the callback while it is open; the copy button puts its
        // text on the clipboard, which is checked afterwards.
        whenModal<gui::TfrmView>([&](gui::TfrmView *view) {
            shown = view->text();
            where = named<QLabel>(view, u"labFile"_s)->text();
            named<QPushButton>(view, u"btnCopy"_s)->click();
            view->accept();
        });
        menu->actions().first()->trigger();
        // The template line is applied once per row, and the lines are joined with newlines with
        // no trailing one.
        QCOMPARE(shown, u"1: Zendo\n2: Acquire\n3: Bohnanza"_s);
        QVERIFY2(where.endsWith(u"List.txt"_s), qPrintable(where));
        QCOMPARE(QApplication::clipboard()->text(), shown);
        QVERIFY(QFile::exists(home.file(u"List.txt"_s)));
        // The window must not stay busy once the modal export has returned.
        QVERIFY(!w->isBusy());
    }

    // "Catalogue (web page)…" asks for the folder, writes the catalogue
    // there and opens its page; a cancelled picker writes nothing, and a
    // folder of other files is refused with the reason.
    void catalogueCommand()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kResult);
        WindowUnderTest w(home.path());
        auto *command = w.get<QAction>(u"actCatalogue"_s);
        QCOMPARE(command->text(), u"Catalogue (web page)…"_s);
        // No pick is queued, so the picker returns nothing; it is still recorded once, suggesting
        // home + "catalogue", and nothing is written.
        command->trigger(); // the picker cancelled
        QCOMPARE(w.prompter->pickers.size(), 1);
        QVERIFY2(w.prompter->pickers.first().endsWith(u"|"_s + home.path() + u"catalogue"_s),
                 qPrintable(w.prompter->pickers.first()));
        QVERIFY(w.prompter->opened.isEmpty());
        QVERIFY(!QFile::exists(home.file(u"catalogue"_s)));

        // A folder that does not exist yet; the catalogue writes index.html and data.js into it
        // and opens the page.
        const QString folder = home.file(u"web/shelf"_s);
        w.prompter->picks.enqueue(folder);
        command->trigger();
        QCOMPARE(w.prompter->opened, QList<QUrl>{QUrl::fromLocalFile(folder + u"/index.html"_s)});
        QVERIFY(home.read(u"web/shelf/data.js"_s).contains("Bohnanza"));
        QVERIFY(w.prompter->messages.isEmpty());
        QVERIFY(!w->isBusy());

        // A folder that already holds a foreign file is refused: no second page is opened, one
        // message gives the reason and no index.html appears.
        home.write(u"mine/notes.txt"_s, "mine");
        w.prompter->picks.enqueue(home.file(u"mine"_s));
        command->trigger();
        QCOMPARE(w.prompter->opened.size(), 1);
        QCOMPARE(w.prompter->messages.size(), 1);
        QVERIFY2(w.prompter->messages.first().contains(u"holds other files"_s),
                 qPrintable(w.prompter->messages.first()));
        QVERIFY(!QFile::exists(home.file(u"mine/index.html"_s)));
    }

    void spreadsheetCommands()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kResult);
        WindowUnderTest w(home.path());
        // "E" before there is a file says so.
        w.get<QAction>(u"actOpenExcel"_s)->trigger();
        const QString target = home.file(u"result.xlsx"_s);
        QCOMPARE(w.prompter->messages, QStringList{u"File <"_s + target + u"> not found"_s});

        // Answers yes to the question asked after saving, so the window opens the saved file.
        w.prompter->yesNo.enqueue(true);
        w.get<QAction>(u"actSaveExcel"_s)->trigger();
        QCOMPARE(w.prompter->questions,
                 QStringList{u"File <"_s + target + u"> saved, do you want to open it?"_s});
        QCOMPARE(w.prompter->opened, QList<QUrl>{QUrl::fromLocalFile(target)});
        QVERIFY(QFile::exists(target));
        QCOMPARE(w->findChild<QAction *>(u"actSaveExcel"_s)->shortcut(), QKeySequence(u"Alt+X"_s));
        // DEZU is shown only to those who switch it on in the settings file.
        QVERIFY(!w.get<QAction>(u"actDEZU"_s)->isVisible());
    }

    void priceList()
    {
        TempFolder home;
        home.write(u"result.txt"_s, kResult);
        WindowUnderTest w(home.path());
        QStringList ascending;
        QStringList descending;
        QStringList filtered;
        QString total;
        QString share;
        // All readings happen inside the callback while the list is open, and are compared after
        // trigger returns.
        whenModal<gui::TfrmPrice>([&](gui::TfrmPrice *list) {
            auto *grid = named<QTableView>(list, u"grdPrices"_s);
            total = named<QLabel>(list, u"labPrice"_s)->text();
            share = named<QLabel>(list, u"labCount"_s)->text();
            QHeaderView *header = grid->horizontalHeader();
            // Header clicks go to the fixed section 1, the names column in this grid.
            const int nameColumn = 1;
            // The first click sorts the names ascending and the second reverses the order.
            emit header->sectionClicked(nameColumn);
            ascending = shownNames(grid);
            emit header->sectionClicked(nameColumn);
            descending = shownNames(grid);
            // The filter acts as it is typed: "an" matches only Bohnanza among the three names.
            named<QLineEdit>(list, u"edtFilter"_s)->setText(u"an"_s);
            filtered = shownNames(grid);
            named<QPushButton>(list, u"btnClearFilter"_s)->click();
            QCOMPARE(shownNames(grid).size(), 3);
            list->accept();
        });
        w.get<QAction>(u"actPrice"_s)->trigger();
        QCOMPARE(total, u"$ 30.50"_s);
        QCOMPARE(share, u"67%"_s);
        QCOMPARE(ascending, (QStringList{u"Acquire"_s, u"Bohnanza"_s, u"Zendo"_s}));
        QCOMPARE(descending, (QStringList{u"Zendo"_s, u"Bohnanza"_s, u"Acquire"_s}));
        QCOMPARE(filtered, (QStringList{u"Bohnanza"_s}));

        // Without a price column the list does not open and says why.
        home.write(u"result.txt"_s, "id,name\r\n1,Zendo\r\n");
        // The loaded data is cleared so that the next command reads the rewritten result file, not
        // the data loaded before.
        w->commandHost().dm().ClearLoaded();
        w.get<QAction>(u"actPrice"_s)->trigger();
        QCOMPARE(w.prompter->messages.last(), u"Field 'price' not found"_s);
    }

    void setupDialog()
    {
        // Defaults for an empty folder, in which curr[0] is USD, as the last check shows.
        Settings settings = Settings::defaults(QString());
        // Save writes straight into the settings passed here, so no applyTo call is needed.
        gui::TfrmSetup setup(settings);
        named<QLineEdit>(&setup, u"edtCurr3"_s)->setText(u"CHF"_s);
        named<QLineEdit>(&setup, u"edtConv3"_s)->setText(u"0.95"_s);
        named<QLineEdit>(&setup, u"edtConv1"_s)->setText(u"lots"_s);
        auto *days = named<QSpinBox>(&setup, u"speDays"_s);
        // The days box stays disabled until the second price period radio is chosen.
        QVERIFY(!days->isEnabled());
        named<QRadioButton>(&setup, u"rgPrices_1"_s)->setChecked(true);
        QVERIFY(days->isEnabled());
        days->setValue(90);
        named<QPushButton>(&setup, u"btnSave"_s)->click();
        QCOMPARE(settings.curr[3], u"CHF"_s);
        QCOMPARE(settings.conv[3], 0.95);
        QCOMPARE(settings.conv[1], 0.0); // not a number: the factor before
        QCOMPARE(settings.prices, PricePeriod::DaysAgo);
        QCOMPARE(settings.days, 90);

        // A second dialog on the saved settings: Cancel must leave curr[0] as USD even though its
        // box was edited.
        gui::TfrmSetup again(settings);
        named<QLineEdit>(&again, u"edtCurr0"_s)->setText(u"EUR"_s);
        named<QPushButton>(&again, u"btnCancel"_s)->click();
        QCOMPARE(settings.curr[0], u"USD"_s);
    }

    // A game line's double-click opens its price history from the cache,
    // beside the main window.
    void priceChart()
    {
        TempFolder home;
        // copyDemo fills the folder with demo data whose price cache holds game 13.
        copyDemo(home.path());
        WindowUnderTest w(home.path());
        w->session().settings.conv = {1, 0.9, 0.8, 0, 0};
        // The signal takes the place of a double-click on a game line; the window answers by
        // opening a non-modal chart as its child.
        emit w->commandHost().gameChartRequested(13, u"Harbour Lanterns"_s);
        gui::TfrmChart *chart = w->findChild<gui::TfrmChart *>();
        QVERIFY(chart);
        QVERIFY(chart->isVisible());
        QVERIFY(!chart->isModal());
        QVERIFY2(chart->chart()->title().startsWith(u"Harbour Lanterns (ID: 13) USD "_s),
                 qPrintable(chart->chart()->title()));
        auto *series = qobject_cast<QLineSeries *>(chart->chart()->series().value(0));
        QVERIFY(series);
        QVERIFY(series->count() >= 2);
        // Neighbouring points must have x values in nondecreasing order.
        for (int i = 1; i < series->count(); ++i)
            QVERIFY(series->at(i - 1).x() <= series->at(i).x());
        chart->close();

        // An id with no cached data gives a message instead of a chart.
        emit w->commandHost().gameChartRequested(999999, u"None"_s);
        QCOMPARE(w.prompter->messages.last(), u"Game data not found"_s);
    }

    void picker()
    {
        TempFolder home;
        // Three rows: a base game with B in 4player, a base game with R and an expansion with B;
        // only the first is expected to pass the stored choice.
        home.write(u"result.txt"_s, "id,name,exp,4player,image\r\n"
                                    "1,\"Best four\",N,B,\r\n"
                                    "2,\"Good four\",N,R,\r\n"
                                    "3,Expansion,Y,B,\r\n");
        // The stored choice is players 4, select 2, base 1; base stays 1 afterwards, while players
        // and select take the values set in the callback.
        home.write(u"Tabulink.ini"_s, "[picker]\r\nplayers=4\r\nselect=2\r\nbase=1\r\n");
        WindowUnderTest w(home.path());
        QString count;
        QStringList listed;
        // -2 and true are values the callback must overwrite, so if it never runs the checks fail.
        int picked = -2;
        bool pictureShown = true;
        whenModal<gui::TfrmPicker>([&](gui::TfrmPicker *p) {
            QCOMPARE(p->windowTitle(), u"Game picker"_s);
            count = named<QLabel>(p, u"lbCount"_s)->text();
            auto *games = named<QListWidget>(p, u"lbGames"_s);
            for (int i = 0; i < games->count(); ++i)
                listed << games->item(i)->text();
            // Pick makes the only listed game current; that game has no image, so the picture
            // label stays hidden.
            named<QPushButton>(p, u"btnPick"_s)->click();
            picked = games->currentRow();
            pictureShown = named<QLabel>(p, u"imgGame"_s)->isVisible();
            // Go to opens the game's page, whose URL ends in its id, 1.
            named<QPushButton>(p, u"btnGoto"_s)->click();
            named<QRadioButton>(p, u"rgSelect_0"_s)->click();
            // These radio and slider changes are kept on accept and read back below with
            // LoadPickerChoice.
            named<QSlider>(p, u"tbPlayer"_s)->setValue(3);
            p->accept();
        });
        w.get<QAction>(u"actSimplePick"_s)->trigger();
        QCOMPARE(count, u"Games: 1"_s);
        QCOMPARE(listed, QStringList{u"Best four"_s});
        QCOMPARE(picked, 0);
        QVERIFY(!pictureShown); // no picture to show
        QCOMPARE(w.prompter->opened.size(), 1);
        QVERIFY(w.prompter->opened.first().toString().endsWith(u"/1"_s));
        const PickerChoice kept = LoadPickerChoice(home.path());
        QCOMPARE(kept.players, 3);
        QCOMPARE(kept.select, 0);
        QCOMPARE(kept.base, 1);
    }
};

// QTEST_MAIN creates the QApplication and runs each private slot; the moc include is required for
// the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestExportWindows)
#include "tst_exportwindows.moc"

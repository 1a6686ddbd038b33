/*
 * Drives the main window and the windows it opens into states worth looking at, saves each as a
 * PNG in a screenshots folder beside the build's binaries, and checks that every picture was
 * written and that the window showed the expected text or count. Each slot builds a TempFolder
 * home with the demo data plus ini text, opens a WindowUnderTest on it, and triggers actions. The
 * modal windows that open are handled by whenModal or whenShown callbacks, which are registered
 * before the trigger so they are pending when the window appears. Several slots point the program
 * at a local FakeSite whose documents and rules set what the site answers, and set
 * TABULON_API_TOKEN before the window is built. saveShot grabs the whole screen under xcb and only
 * the widget elsewhere.
 */
#include "analysis/datachartwindow.h"
#include "analysis/frmsort.h"
#include "analysis/nodechartwindow.h"
#include "analysis/pooledit.h"
#include "analysis/votechart.h"
#include "common/commatext.h"
#include "common/dates.h"
#include "consumers/filterdialog.h"
#include "consumers/gamesview.h"
#include "consumers/pickerwindow.h"
#include "consumers/pricewindows.h"
#include "consumers/reportpreview.h"
#include "consumers/viewwindow.h"
#include "fakekeychain.h"
#include "fakesite.h"
#include "guitest.h"
#include "lists/scripteditor.h"
#include "lists/searchdialog.h"
#include "lists/useredit.h"
#include "loader/sepaedit.h"
#include "prompter.h"
#include "settings/pathswindow.h"
#include "site/tokendialog.h"
#include "tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Used both as the served document's path and as the rule's match, so the busy answer hits the
// same request that later gets the geeklist.
const QString kGeeklistPath = u"/xmlapi/geeklist/123456"_s;

// Under a real X server (scripts/screenshot.sh) the whole screen, with the
// window manager's frames and the windows' stacking; elsewhere the window
// alone. False when no picture could be written.
bool saveShot(QWidget *window, const QString &name)
{
    // TABULON_BIN_DIR is pasted in as a string literal at compile time. The trailing slash lets
    // the caller's name be appended directly.
    const QString folder = QStringLiteral(TABULON_BIN_DIR "/../screenshots/");
    // mkpath also creates missing parents and succeeds when the folder already exists, so calling
    // it before every shot is harmless.
    QDir().mkpath(folder);
    // Under xcb the window manager needs time to draw frames and restack windows before the screen
    // is read, hence 400 ms there against 20 ms elsewhere.
    QTest::qWait(QGuiApplication::platformName() == u"xcb" ? 400 : 20);
    // grabWindow(0) reads the entire screen rather than one window, so other windows and their
    // frames appear in the picture.
    const QImage shot = QGuiApplication::platformName() == u"xcb"
                            ? window->screen()->grabWindow(0).toImage()
                            : window->grab().toImage();
    // A picture narrower than the window is refused; for example, a null or 0-wide grab of an
    // 800-wide window fails here. save comes last, so no file is written when an earlier test
    // fails.
    return !shot.isNull() && shot.width() >= window->width() &&
           shot.save(folder + name + u".png"_s);
}

// Acts on the window of type T once it shows, leaving every other window
// alone: a window opened from a modal one, which under a window manager
// becomes the active modal a moment after it shows.
template <typename T> void whenShown(std::function<void(T *)> act, int tries = 300)
{
    // Each attempt runs from the event loop 20 ms after the previous one. With the default 300
    // tries, the search gives up after roughly six seconds and act never runs.
    QTimer::singleShot(20, [act, tries] {
        // The first visible T in topLevelWidgets() order is taken, so when two such windows are
        // visible, that order decides which one is acted on.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<T *>(top);
            if (window && window->isVisible()) {
                act(window);
                return;
            }
        }
        // Scheduling a new single shot instead of looping lets the event loop run between tries,
        // so the window can actually appear. A count of 300 gives 301 attempts in all.
        if (tries > 0)
            whenShown<T>(act, tries - 1);
    });
}

} // namespace

// Pictures of the windows for a person to look at, written to the build
// folder (scripts/screenshot.sh takes them under Xvfb with a window
// manager). They are checked here only for being whole pictures and for the
// state they are meant to show.
class TestScreenshot : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every slot, so an override cursor left set by an action that a failed check
    // interrupted does not carry into the next slot.
    void cleanup() { QApplication::restoreOverrideCursor(); }

    // The four option tabs in the default look, the status boxes in their
    // three states (owned checked, previously owned unchecked, the rest
    // grayed), with the demo games loaded; and the Sources tab in the
    // "Windows" look beside it.
    void optionTabsInTheDefaultStyle()
    {
        // The ini text passed to copyDemo is added to the demo settings; here it sets the tag_prev
        // key that gives the status boxes their described states.
        TempFolder home;
        copyDemo(home.path(), "tag_prev=0\r\n");
        WindowUnderTest w(home.path());
        // The pictures are named for the default look, so the slot fails early if the application
        // is not in Fusion.
        QCOMPARE(QApplication::style()->name().toLower(), u"fusion"_s);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.get<QAction>(u"actStart"_s)->trigger();
        // More than 20 result lines proves the demo games were loaded before the tabs are
        // pictured.
        QVERIFY(w->session().slResult.size() > 20);

        auto *tabs = w.get<QTabWidget>(u"tabOptions"_s);
        const QStringList names{u"sources"_s, u"loading"_s, u"fields"_s, u"output"_s};
        // names.value(i) yields an empty string past the fourth tab, so a fifth tab would be saved
        // as plain "mainwindow-".
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QVERIFY(saveShot(w.window.get(), u"mainwindow-"_s + names.value(i)));
        }
        tabs->setCurrentIndex(0);
        // The style is switched on the whole QApplication, so it is set back to Fusion afterwards
        // for the slots that follow in the same process.
        QApplication::setStyle(u"Windows"_s);
        QVERIFY(saveShot(w.window.get(), u"mainwindow-windows-style"_s));
        QApplication::setStyle(u"Fusion"_s);
    }

    // A first look at a program folder whose settings name other paths:
    // the paths window shows them, over the main window.
    void startUpWithStoredPaths()
    {
        TempFolder home;
        // The folder name ends in a slash so that the ini text below can join file names straight
        // onto it, e.g. data + "games.txt".
        const QString data = home.file(u"collection data/"_s);
        // The stored paths point into that subfolder, and show_path=1 in the [setup] section makes
        // the paths window appear at start-up.
        copyDemo(home.path(),
                 ("full=1\r\nresult=" + data + "games.txt\r\nxmlpath=" + data +
                  "cache\r\nimagespath=" + data + "pictures\r\n[setup]\r\nshow_path=1\r\n")
                     .toUtf8());
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        // named finds the paths window by object name among the main window's children.
        auto *paths = named<gui::TfrmPaths>(w.window.get(), u"frmPaths"_s);
        // QTRY_VERIFY keeps polling, because the paths window may appear some time after the main
        // window is exposed.
        QTRY_VERIFY(paths->isVisible());
        QCOMPARE(named<QLineEdit>(paths, u"edtResult"_s)->text(), data + u"games.txt"_s);
        QVERIFY(saveShot(w.window.get(), u"startup-stored-paths"_s));
    }

    // The site asks to wait: the status line counts it down.
    void busySiteWait()
    {
        qputenv("TABULON_API_TOKEN", "0f8fad5b-d9cb-469f-a165-70867728950e");
        FakeSite site;
        QVERIFY2(site.start(), qPrintable(site.error()));
        // A one-item geeklist, served whole once the busy answer has been given.
        site.setDocument(kGeeklistPath,
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<geeklist id=\"123456\">"
                         "<title>Spring trade</title><item objecttype=\"thing\" "
                         "subtype=\"boardgame\" objectid=\"13\" objectname=\"A\"><body/>"
                         "</item></geeklist>\n");
        // With times 1, the rule answers the geeklist request with status 429 and a Retry-After of
        // 3 seconds.
        site.setRules({QJsonObject{{u"match"_s, kGeeklistPath},
                                   {u"times"_s, 1},
                                   {u"status"_s, 429},
                                   {u"retry_after"_s, u"3"_s}}});
        TempFolder home;
        copyDemo(home.path());
        // wait=0, and base points the program at the local site instead of the real one.
        home.write(u"tabulon.ini"_s, "[main]\r\nhiddenfeature=1\r\nwait=0\r\naction=1\r\n"
                                     "geeklist=123456\r\n[site]\r\nbase=" +
                                         site.base().toUtf8() + "\r\nversion_url=\r\n");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QString shown;
        bool saved = false;
        // Scheduled before the trigger, so it fires while the load is under way. At 1200 ms it
        // lands inside the 3-second wait, so the label shows the countdown. The window is the
        // context, so the timer is dropped if the window is gone.
        QTimer::singleShot(1200, w.window.get(), [&] {
            shown = w.get<QLabel>(u"labCurrent"_s)->text();
            saved = saveShot(w.window.get(), u"busy-site-wait"_s);
        });
        w.get<QAction>(u"actLoadGeeklist"_s)->trigger();
        // QVERIFY2 prints the label's actual text when the check fails.
        QVERIFY2(shown.startsWith(u"The site is busy: waiting "_s), qPrintable(shown));
        QVERIFY(saved);
    }

    // A load in which the site cannot give one game: the others are
    // written, and a warning names the game that is missing.
    void gameTheSiteCannotGive()
    {
        qputenv("TABULON_API_TOKEN", "0f8fad5b-d9cb-469f-a165-70867728950e");
        FakeSite site;
        QVERIFY2(site.start(), qPrintable(site.error()));
        // Each of the three IDs gets a minimal document with year 2001 and the name "Game <id>".
        for (const char *id : {"13", "822", "4108"})
            site.setDocument(u"/xmlapi/boardgame/%1?stats=1"_s.arg(QLatin1String(id)),
                             "<boardgames><boardgame objectid=\"" + QByteArray(id) +
                                 "\"><yearpublished>2001</yearpublished><name primary=\"true\" "
                                 "sortindex=\"1\">Game " +
                                 id + "</name></boardgame></boardgames>\n");
        // This rule has no times limit, so every request for 822 gets a 404.
        site.setRules(
            {QJsonObject{{u"match"_s, u"/xmlapi/boardgame/822?stats=1"_s}, {u"status"_s, 404}}});
        TempFolder home;
        copyDemo(home.path());
        // The list file has a title line followed by the three IDs.
        home.write(u"gamelist.txt"_s, "Three games\r\n13\r\n822\r\n4108\r\n");
        home.write(u"tabulon.ini"_s, "[main]\r\nhiddenfeature=1\r\nwait=0\r\nimages=0\r\n"
                                     "price=0\r\n[site]\r\nbase=" +
                                         site.base().toUtf8() + "\r\nversion_url=\r\n");
        WindowUnderTest w(home.path());
        // A real Prompter makes the warning a real QMessageBox that whenModal can find and
        // picture.
        w->setPrompter(std::make_unique<gui::Prompter>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QString warning;
        bool saved = false;
        whenModal<QMessageBox>(
            [&](QMessageBox *box) {
                warning = box->text();
                saved = saveShot(box, u"game-not-downloaded"_s);
                // Accepting the box lets the load go on and write the games it did get.
                box->accept();
            },
            3000);
        w.get<QAction>(u"actStart"_s)->trigger();
        QCOMPARE(warning, u"1 game could not be downloaded: 822"_s);
        QVERIFY(saved);
        // 13 and 4108 make two game lines, plus the header, so 822 is the one left out.
        QCOMPARE(w->session().slResult.size(), 3); // the header and two games
        QVERIFY2(w.get<QLabel>(u"labCurrent"_s)->text().startsWith(u"2 games written"_s),
                 qPrintable(w.get<QLabel>(u"labCurrent"_s)->text()));
    }

    // The "Save profile" question with its whole title, and the special
    // characters with their blanks shown.
    void dialogs()
    {
        TempFolder home;
        copyDemo(home.path());
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        bool saved = false;
        // askText below does not return until its dialog closes, so this timer, set first, grabs
        // whatever modal widget is active at 500 ms. If none is active, saved stays false. Closing
        // the dialog is what lets askText return.
        QTimer::singleShot(500, w.window.get(), [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            saved = dialog && saveShot(dialog, u"save-profile"_s);
            if (dialog)
                dialog->close();
        });
        gui::Prompter prompter;
        prompter.askText(w.window.get(), u"Save a new profile"_s, u"Profile name"_s, QString(),
                         nullptr);
        QVERIFY(saved);

        // A fresh Settings with sepa_tags " | ", whose blanks at both ends are what the dialog is
        // meant to show.
        Settings settings;
        settings.sepa_tags = u" | "_s;
        // Declared after w, so it is destroyed first. Its QObject destructor removes it from the
        // main window's children, and the window never deletes a stack object.
        gui::TfrmSepaEdit sepa(settings, w.window.get());
        sepa.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sepa));
        QVERIFY(saveShot(&sepa, u"special-characters"_s));
    }

    // What the window says after a Stop in the middle of "Load games".
    void outcomeAfterStop()
    {
        TempFolder home;
        copyDemo(home.path());
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        // The bar shows every step, not one a slice, so Stop lands at the sixth.
        w->setEventSliceMs(0);
        // The window is the connection's context, so the lambda is disconnected when the window
        // goes.
        connect(w.get<QProgressBar>(u"pbMain"_s), &QProgressBar::valueChanged, w.window.get(),
                [&](int value) {
                    // Only the exact value 6 clicks Stop. This relies on the zero event slice
                    // above, which reports every step, so the bar passes through 6.
                    if (value == 6)
                        w.get<QPushButton>(u"btnStop"_s)->click();
                });
        w.get<QAction>(u"actStart"_s)->trigger();
        // Stopping at step 6 comes before anything is written, so the outcome line says nothing
        // was written.
        QCOMPARE(w.get<QLabel>(u"labCurrent"_s)->text(), u"Stopped: nothing was written"_s);
        QVERIFY(saveShot(w.window.get(), u"stopped"_s));
    }

    void sortWindowWithDemoData()
    {
        TempFolder home;
        copyDemo(home.path(), "style=Fusion\r\nuser=demo\r\n");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.get<QAction>(u"actStart"_s)->trigger();

        // This picture is grabbed from the dialog alone, without the screen-wide xcb grab that
        // saveShot would do.
        const QString file = QStringLiteral(TABULON_BIN_DIR "/../screenshots/sort.png");
        QDir().mkpath(QFileInfo(file).absolutePath());
        bool saved = false;
        whenModal<gui::TfrmSort>([&](gui::TfrmSort *dialog) {
            if (QTest::qWaitForWindowExposed(dialog)) {
                // A ranking under way: the game with the lower ID is liked better.
                TRankList &list = dialog->rankList();
                // Seed and PrepareFight run before the key presses, so game1 and game2 already
                // name a pair when the first key is sent.
                list.Seed(5);
                dialog->PrepareFight();
                for (int duel = 0; duel < 40; ++duel) {
                    // For example, IDs 13 against 822 give true, so Key_1 picks the left game.
                    const bool left = list.GetID(dialog->game1()) < list.GetID(dialog->game2());
                    QTest::keyClick(dialog, left ? Qt::Key_1 : Qt::Key_2);
                }
                // The short wait lets the dialog repaint after the last key, so the picture shows
                // the final pair.
                QTest::qWait(50);
                const QImage shot = dialog->grab().toImage();
                saved = !shot.isNull() && shot.save(file);
            }
            // The dialog is closed even when it was never exposed, so the Sort action returns and
            // the QVERIFY below reports the failure.
            dialog->close();
        });
        w.get<QAction>(u"actSort"_s)->trigger();
        QVERIFY(saved);
    }

    // The filter dialog and the "Games" view on a result loaded with
    // "Filter games" on and a filter of two lines.
    void filterAndGamesWithDemoData()
    {
        TempFolder home;
        copyDemo(home.path(), "style=Fusion\r\nfiltered=1\r\n");
        // The first line combines two conditions on one line; the second line is a separate
        // condition on id.
        home.write(u"filter.txt"_s, "[yearpublished]>=1995 && [name]#Expansion\r\n[id]<>0\r\n");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.get<QAction>(u"actStart"_s)->trigger();
        // More than one line means at least one game besides the header passed the filter.
        QVERIFY(w->session().slResult.size() > 1);

        const QString folder = QStringLiteral(TABULON_BIN_DIR "/../screenshots/");
        QDir().mkpath(folder);
        bool filterSaved = false;
        whenModal<gui::TfrmFilter>([&](gui::TfrmFilter *dialog) {
            if (QTest::qWaitForWindowExposed(dialog))
                filterSaved = dialog->grab().toImage().save(folder + u"filter.png"_s);
            // Rejecting leaves the stored filter unchanged.
            dialog->reject();
        });
        w.get<QAction>(u"actFilter"_s)->trigger();
        QVERIFY(filterSaved);

        bool gamesSaved = false;
        whenModal<gui::TfrmGames>([&](gui::TfrmGames *view) {
            if (QTest::qWaitForWindowExposed(view)) {
                // Resizing first lays out the columns at the picture's size before sorting and
                // searching.
                view->resize(1100, 600);
                named<QTableView>(view, u"tvGames"_s)->sortByColumn(2, Qt::AscendingOrder);
                // The search text is set before the short wait so the view has applied it when
                // grabbed.
                named<QLineEdit>(view, u"edtSearch"_s)->setText(u"a"_s);
                QTest::qWait(50);
                gamesSaved = view->grab().toImage().save(folder + u"games.png"_s);
            }
            view->reject();
        });
        w.get<QAction>(u"actGames"_s)->trigger();
        QVERIFY(gamesSaved);
    }

    // The demo's catalogue template in the print preview.
    void printPreviewWithDemoData()
    {
        TempFolder home;
        copyDemo(home.path(), "style=Fusion\r\n");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.get<QAction>(u"actStart"_s)->trigger();

        const QString file = QStringLiteral(TABULON_BIN_DIR "/../screenshots/printpreview.png");
        QDir().mkpath(QFileInfo(file).absolutePath());
        bool saved = false;
        whenModal<gui::TfrmReportPreview>([&](gui::TfrmReportPreview *dialog) {
            if (QTest::qWaitForWindowExposed(dialog)) {
                // The extra 200 ms gives the preview time to draw its pages before the grab.
                QTest::qWait(200);
                const QImage shot = dialog->grab().toImage();
                saved = !shot.isNull() && shot.save(file);
            }
            dialog->reject();
        });
        w.get<QAction>(u"actPrint"_s)->trigger();
        QVERIFY(saved);
        // No message was raised while building the preview.
        QVERIFY(w.prompter->messages.isEmpty());
    }

    // The demo's HTML export in "View", the price list sorted by price, a
    // game's price history, the price set-up and the picker for three.
    void exportsPricesAndPickerWithDemoData()
    {
        TempFolder home;
        copyDemo(home.path(), "style=Fusion\r\n[setup]\r\nconv1=0.92\r\nconv2=0.79\r\n");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.get<QAction>(u"actStart"_s)->trigger();
        QVERIFY(w->session().slResult.size() > 1);
        const QString folder = QStringLiteral(TABULON_BIN_DIR "/../screenshots/");
        QDir().mkpath(folder);

        bool viewSaved = false;
        whenModal<gui::TfrmView>([&](gui::TfrmView *view) {
            if (QTest::qWaitForWindowExposed(view))
                viewSaved = saveShot(view, u"view"_s);
            view->accept();
        });
        // The first action of the export menu is the one that opens the HTML in the View window.
        w.get<QMenu>(u"popExport"_s)->actions().first()->trigger();
        QVERIFY(viewSaved);

        bool listSaved = false;
        whenModal<gui::TfrmPrice>([&](gui::TfrmPrice *list) {
            if (QTest::qWaitForWindowExposed(list)) {
                auto *grid = named<QTableView>(list, u"grdPrices"_s);
                // Emitting the header's signal directly runs the window's own sort handler on the
                // price column, once for each emission, as two clicks would.
                const int price = 2;
                emit grid->horizontalHeader()->sectionClicked(price);
                emit grid->horizontalHeader()->sectionClicked(price);
                listSaved = saveShot(list, u"pricelist"_s);
            }
            list->accept();
        });
        w.get<QAction>(u"actPrice"_s)->trigger();
        QVERIFY(listSaved);

        // The chart is asked for through the command host's signal with game 13, not through a
        // modal action, so it is found afterwards as a child of the main window.
        emit w->commandHost().gameChartRequested(13, u"Harbour Lanterns"_s);
        auto *chart = w->findChild<gui::TfrmChart *>();
        QVERIFY(chart);
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        QVERIFY(saveShot(chart, u"pricechart"_s));
        // The chart is closed so it does not sit over the dialogs pictured next.
        chart->close();

        bool setupSaved = false;
        whenModal<gui::TfrmSetup>([&](gui::TfrmSetup *setup) {
            if (QTest::qWaitForWindowExposed(setup))
                setupSaved = saveShot(setup, u"pricesetup"_s);
            setup->reject();
        });
        w.get<QAction>(u"btnSetup"_s)->trigger();
        QVERIFY(setupSaved);

        bool pickerSaved = false;
        whenModal<gui::TfrmPicker>([&](gui::TfrmPicker *picker) {
            if (QTest::qWaitForWindowExposed(picker)) {
                // Three players are set and Pick is pressed before the shot, so the picture
                // includes a pick.
                named<QSlider>(picker, u"tbPlayer"_s)->setValue(3);
                named<QPushButton>(picker, u"btnPick"_s)->click();
                pickerSaved = saveShot(picker, u"picker"_s);
            }
            picker->accept();
        });
        w.get<QAction>(u"actSimplePick"_s)->trigger();
        QVERIFY(pickerSaved);
    }

    void tokenDialog()
    {
        FakeKeychain keychain;
        keychain.stored = u"stored-token"_s;
        gui::TfrmToken dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // keyClicks sends one key event per character, so the edit reacts as it would to real
        // typing.
        QTest::keyClicks(named<QLineEdit>(&dialog, u"edtToken"_s), u"typed-token"_s);
        QTest::qWait(20);
        // Grabbed from the dialog alone, like the sort picture.
        const QString file = QStringLiteral(TABULON_BIN_DIR "/../screenshots/token.png");
        QDir().mkpath(QFileInfo(file).absolutePath());
        QVERIFY(dialog.grab().toImage().save(file));
    }

    // "Setup" of "What to buy?" with stored pool sizes and the geekbuddies
    // of a user; "Edit users" after a guild came from the cache (offline),
    // and in the middle of "Save extended info", with its Stop, against a
    // site that keeps preparing the documents.
    void usersAndPoolDialogs()
    {
        TempFolder home;
        // Stored pool sizes, a buddies user, an empty guild and a user line that combines three
        // names with + and -.
        copyDemo(home.path(), "games_pool_top=8\r\ngames_pool_bot=3\r\nusers_pool=12\r\n"
                              "tobuy_pool=15\r\nbuddies_pool=1\r\nbuddies_user=ann\r\n"
                              "guild=\r\nuser=ann + bob - carl\r\n");
        home.write(u"history.txt"_s, "ann\r\nann + bob - carl\r\nzoe\r\n");
        // The guild's first cached page lists four members, and its second page has none.
        home.write(u"geeklist/guild_1234_page_1.xml"_s,
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><guild id=\"1234\" "
                   "name=\"Meeples of the North\">\n<members count=\"5\" page=\"1\">\n"
                   "<member name=\"ann\" date=\"\" /><member name=\"Bob\" date=\"\" />"
                   "<member name=\"Mara K\" date=\"\" /><member name=\"zoe\" date=\"\" />"
                   "</members>\n</guild>\n");
        home.write(u"geeklist/guild_1234_page_2.xml"_s,
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><guild id=\"1234\" "
                   "name=\"Meeples of the North\">\n<members count=\"5\" page=\"2\">\n"
                   "</members>\n</guild>\n");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));

        bool poolSaved = false;
        whenModal<gui::TfrmPoolEdit>([&](gui::TfrmPoolEdit *dialog) {
            poolSaved = saveShot(dialog, u"what-to-buy-setup"_s);
            dialog->reject();
        });
        w.get<QAction>(u"actPoolEdit"_s)->trigger();
        QVERIFY(poolSaved);

        bool usersSaved = false;
        QString users;
        whenModal<gui::TfrmUserEdit>([&](gui::TfrmUserEdit *dialog) {
            // Choosing guild 1234 and pressing the guild button fills the users from the cached
            // pages, since this window has no site configured.
            named<QComboBox>(dialog, u"cobGuild"_s)->setCurrentText(u"1234"_s);
            named<QPushButton>(dialog, u"btnGuild"_s)->click();
            users = named<QPlainTextEdit>(dialog, u"memUsers"_s)->toPlainText();
            usersSaved = saveShot(dialog, u"edit-users"_s);
            dialog->reject();
        });
        w.get<QAction>(u"actUserEdit"_s)->trigger();
        QVERIFY(usersSaved);
        // Worked result: "ann + bob - carl" splits into "ann" and "bob - carl". From the guild,
        // "ann" is not added again, "Bob" stays separate from "bob" because case differs, and
        // "Mara K" and "zoe" follow.
        QCOMPARE(users, u"ann\nbob - carl\nBob\nMara K\nzoe"_s);

        FakeSite site;
        QVERIFY2(site.start(), qPrintable(site.error()));
        // The "*" rule gives every path the placeholder answer, so each document stays in
        // preparation and the run keeps waiting.
        site.setRules({QJsonObject{{u"match"_s, u"*"_s}, {u"placeholder"_s, true}}});
        TempFolder online;
        copyDemo(online.path());
        // wait=300 keeps the run going long enough to be pictured mid-way with two users, ann and
        // Mara K.
        online.write(u"tabulon.ini"_s, "[main]\r\nhiddenfeature=1\r\nwait=300\r\n"
                                       "user=ann + Mara K\r\n[site]\r\nbase=" +
                                           site.base().toUtf8() + "\r\nversion_url=\r\n");
        // The token is set before w2 is built, and unset only after the whole dialog has closed.
        qputenv("TABULON_API_TOKEN", "0f8fad5b-d9cb-469f-a165-70867728950e");
        WindowUnderTest w2(online.path());
        w2->show();
        QVERIFY(QTest::qWaitForWindowExposed(w2.window.get()));
        bool runningSaved = false;
        QString message;
        whenModal<gui::TfrmUserEdit>([&](gui::TfrmUserEdit *dialog) {
            // The dialog pointer is captured by value because the timers fire after this outer
            // callback has returned. Capturing the parameter by reference would then dangle. The
            // dialog is the timers' context, so they are dropped if it is destroyed.
            QTimer::singleShot(1500, dialog, [&, dialog] {
                message = named<QLabel>(dialog, u"labMessage"_s)->text();
                runningSaved = saveShot(dialog, u"edit-users-running"_s);
                named<QPushButton>(dialog, u"btnStop"_s)->click();
                // 800 ms after Stop, the label is read again and joined to the first text with
                // '|', so one string can be checked for both its start and its end.
                QTimer::singleShot(800, dialog, [&, dialog] {
                    message += u'|' + named<QLabel>(dialog, u"labMessage"_s)->text();
                    saveShot(dialog, u"edit-users-stopped"_s);
                    dialog->reject();
                });
            });
            named<QPushButton>(dialog, u"btnSaveExtInfo"_s)->click();
        });
        w2.get<QAction>(u"actUserEdit"_s)->trigger();
        qunsetenv("TABULON_API_TOKEN");
        QVERIFY(runningSaved);
        QVERIFY2(message.startsWith(u"Data for ann are scheduled for download from BGG"_s),
                 qPrintable(message));
        QVERIFY2(message.endsWith(u"|Stopped: userdata.csv was not written"_s),
                 qPrintable(message));
        // Stopping before the end must leave no userdata.csv behind.
        QVERIFY(!QFileInfo::exists(online.file(u"userdata.csv"_s)));
    }

    // The chart windows with the demo games and the demo's votes files:
    // the histograms of every game with votes (one of them loaded twice, so
    // listed a second time with its year), a comparison view, the correlation bubbles
    // at the start scale and enlarged, the summary; the data chart as bars,
    // pie and points; the buying history; the node chart of the designers,
    // as drawn and fitted to the window.
    void chartsWithDemoData()
    {
        TempFolder home;
        copyDemo(home.path(), "style=Fusion\r\nfull=1\r\n");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.get<QAction>(u"actStart"_s)->trigger();
        QVERIFY(w->session().slResult.size() > 20);

        QStringList saved;
        // A name is recorded only when its window was exposed and its picture saved, so the final
        // comparison checks both which pictures exist and the order they were taken in.
        const auto shot = [&saved](QWidget *window, const QString &name) {
            if (QTest::qWaitForWindowExposed(window) && saveShot(window, name))
                saved.append(name);
        };
        whenModal<gui::TfrmVoteChart>([&](gui::TfrmVoteChart *chart) {
            // Each item from the third onwards is unchecked after the first shot, leaving the
            // first two games for the 1-to-2 comparison.
            chart->setWindowState(Qt::WindowMaximized);
            auto *list = named<QListWidget>(chart, u"clbGames"_s);
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(Qt::Checked);
            shot(chart, u"votes-chart"_s);
            for (int i = 2; i < list->count(); ++i)
                list->item(i)->setCheckState(Qt::Unchecked);
            named<QPushButton>(chart, u"btnVotes1O2"_s)->click();
            shot(chart, u"votes-compare"_s);
            // Registered before the button click, because the correlation window opens from inside
            // the modal vote chart and whenModal would not reach it.
            whenShown<gui::TfrmCorrChart>([&](gui::TfrmCorrChart *corr) {
                shot(corr, u"correlation-chart"_s);
                named<QSlider>(corr, u"trbScale"_s)->setValue(4);
                shot(corr, u"correlation-chart-scaled"_s);
                corr->accept();
            });
            // The click opens the correlation window; the whenShown callback above pictures it and
            // accepts it.
            named<QPushButton>(chart, u"btnShowCorr"_s)->click();
            whenShown<gui::TfrmView>([&](gui::TfrmView *view) {
                shot(view, u"votes-summary"_s);
                view->accept();
            });
            named<QPushButton>(chart, u"btnSummary"_s)->click();
            // The vote chart is accepted only after its sub-windows have been pictured and closed.
            chart->accept();
        });
        w.get<QAction>(u"actChartCorr"_s)->trigger();

        whenModal<gui::TfrmDataChart>([&](gui::TfrmDataChart *chart) {
            auto *horiz = named<QComboBox>(chart, u"cboHoriz"_s);
            auto *vert = named<QComboBox>(chart, u"cboVert"_s);
            auto *plot = named<QPushButton>(chart, u"btnPlotChart"_s);
            // The first chart plots mechanic against playing time, with the second sort option and
            // the third mark option.
            horiz->setCurrentText(u"mechanic"_s);
            named<QRadioButton>(chart, u"rgoSort_2"_s)->setChecked(true);
            named<QRadioButton>(chart, u"rgoMarks_3"_s)->setChecked(true);
            plot->click();
            vert->setCurrentText(u"playingtime"_s);
            plot->click();
            shot(chart, u"data-chart-bars"_s);
            // The vertical choice is reset so the pie is drawn from the designer counts alone.
            named<QPushButton>(chart, u"btnVertReset"_s)->click();
            horiz->setCurrentText(u"designer"_s);
            named<QCheckBox>(chart, u"cboPieChart"_s)->setChecked(true);
            named<QRadioButton>(chart, u"rgoMarks_4"_s)->setChecked(true);
            plot->click();
            shot(chart, u"data-chart-pie"_s);
            named<QCheckBox>(chart, u"cboNumbers"_s)->setChecked(true);
            horiz->setCurrentText(u"yearpublished"_s);
            vert->setCurrentText(u"average"_s);
            named<QRadioButton>(chart, u"rgoMarks_1"_s)->setChecked(true);
            // The points chart starts its horizontal axis at 1990.
            named<QLineEdit>(chart, u"edtHorMin"_s)->setText(u"1990"_s);
            plot->click();
            shot(chart, u"data-chart-points"_s);
            chart->accept();
        });
        w.get<QAction>(u"actChartCust"_s)->trigger();

        // The demo's collection has no statuses: a year of buying and
        // selling, made up from its games.
        QStringList history = {u"id,name,st_owned,last_modified"_s};
        const QStringList lines = w->session().slResult;
        for (qsizetype i = 1; i < lines.size(); ++i)
            history.append(FirstCommaItem(lines[i]) + u",x,"_s + (i % 5 == 0 ? u"0,"_s : u"1,"_s) +
                           JoinCommaText({ShortDate(QDate(2021, 1, 1).addDays(i * 23))}));
        // The demo result is kept and restored after the history chart, so the node chart works on
        // the real demo games.
        const QStringList demo = w->session().slResult;
        w->session().slResult = history;
        whenModal<gui::TfrmHistChart>([&](gui::TfrmHistChart *chart) {
            shot(chart, u"history-chart"_s);
            chart->accept();
        });
        w.get<QAction>(u"actChartHist"_s)->trigger();
        w->session().slResult = demo;

        whenModal<gui::TfrmNodeChart>([&](gui::TfrmNodeChart *chart) {
            named<QComboBox>(chart, u"cboObject"_s)->setCurrentText(u"Designer"_s);
            named<QPushButton>(chart, u"btnDrawChart"_s)->click();
            // Guarded because an empty drawing has no first box. Selecting it and moving it by
            // (40, 150) shows a box dragged out of place.
            if (!chart->boxes().isEmpty()) {
                chart->boxes().first()->setSelected(true);
                chart->boxes().first()->moveBy(40, 150);
            }
            shot(chart, u"node-chart"_s);
            named<QComboBox>(chart, u"cboObject"_s)->setCurrentText(u"Mechanic"_s);
            named<QPushButton>(chart, u"btnDrawChart"_s)->click();
            named<QPushButton>(chart, u"btnFit"_s)->click();
            shot(chart, u"node-chart-fit"_s);
            chart->accept();
        });
        w.get<QAction>(u"actChartNode"_s)->trigger();

        // Every expected picture, in the order taken; a missing or reordered one fails here.
        QCOMPARE(saved,
                 (QStringList{u"votes-chart"_s, u"votes-compare"_s, u"correlation-chart"_s,
                              u"correlation-chart-scaled"_s, u"votes-summary"_s,
                              u"data-chart-bars"_s, u"data-chart-pie"_s, u"data-chart-points"_s,
                              u"history-chart"_s, u"node-chart"_s, u"node-chart-fit"_s}));
        QVERIFY(w.prompter->messages.isEmpty());
    }

    // The script editor after "Verify" on a script with a line of every
    // kind, the caret on a faulty line; the search dialog with games found
    // and some chosen; the Sources tab with the listing-page commands.
    void scriptEditorAndSearchDialog()
    {
        FakeSite site;
        QVERIFY2(site.start(), qPrintable(site.error()));
        // Three results for "harbour". The third has two names and neither is marked primary.
        site.setDocument(u"/xmlapi/search?search=harbour"_s,
                         "<boardgames><boardgame objectid=\"13\"><name primary=\"true\">"
                         "Harbour Lanterns</name><yearpublished>2019</yearpublished>"
                         "</boardgame><boardgame objectid=\"926\"><name>Harbour Lanterns: "
                         "Night Market</name><yearpublished>2021</yearpublished></boardgame>"
                         "<boardgame objectid=\"2301\"><name>Lanternes du port</name>"
                         "<name>Hafenlaternen</name></boardgame></boardgames>");
        TempFolder home;
        home.write(u"every.txt"_s, fixture(u"lists/scripts/every.txt"_s));
        // action=5 and the script file are what make the Sources tab show the listing-page
        // commands pictured right after start-up.
        home.write(u"tabulon.ini"_s, "[main]\r\nhiddenfeature=1\r\nfull=1\r\nwait=0\r\n"
                                     "action=5\r\nscript_file=" +
                                         home.file(u"every.txt"_s).toUtf8() +
                                         "\r\n[site]\r\nbase=" + site.base().toUtf8() +
                                         "\r\nversion_url=\r\n");
        qputenv("TABULON_API_TOKEN", "0f8fad5b-d9cb-469f-a165-70867728950e");
        WindowUnderTest w(home.path());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QVERIFY(saveShot(w.window.get(), u"sources-listing-commands"_s));

        bool scriptSaved = false;
        QString line;
        whenModal<gui::TfrmScript>([&](gui::TfrmScript *editor) {
            named<QPushButton>(editor, u"btnVerify"_s)->click();
            auto *text = named<QPlainTextEdit>(editor, u"memScript"_s);
            QTextCursor cursor(text->document()->findBlockByNumber(3));
            text->setTextCursor(cursor);
            line = named<QLabel>(editor, u"labLine"_s)->text();
            scriptSaved = saveShot(editor, u"script-editor"_s);
            editor->reject();
        });
        w.get<QAction>(u"actScript"_s)->trigger();
        QVERIFY(scriptSaved);
        QCOMPARE(line, u"Line 4"_s);

        bool searchSaved = false;
        int found = 0;
        whenModal<gui::TfrmSearch>([&](gui::TfrmSearch *dialog) {
            named<QPlainTextEdit>(dialog, u"memSearch"_s)
                ->setPlainText(u"harbour\ntile town\nlanterns"_s);
            // "harbour" matches the served search path, so the list fills from that document.
            named<QLineEdit>(dialog, u"edtSearch"_s)->setText(u"harbour"_s);
            named<QPushButton>(dialog, u"btnSearch"_s)->click();
            auto *list = named<QListWidget>(dialog, u"lboResult"_s);
            found = list->count();
            // Items 0 and 2 must exist, which the three served results provide.
            list->item(0)->setSelected(true);
            list->item(2)->setSelected(true);
            named<QPushButton>(dialog, u"btnSelect"_s)->click();
            searchSaved = saveShot(dialog, u"search-dialog"_s);
            dialog->reject();
        });
        w.get<QAction>(u"actSearch"_s)->trigger();
        qunsetenv("TABULON_API_TOKEN");
        QVERIFY(searchSaved);
        QCOMPARE(found, 3);
    }
};

// QTEST_MAIN builds the QApplication and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestScreenshot)
#include "tst_screenshot.moc"

#include "common/textfile.h"
#include "fakedownloader.h"
#include "guitest.h"
#include "settings/pathswindow.h"
#include "site/cachenames.h"
#include "tempfolder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Runs the callback once, when the load has moved the progress bar to the
// given value: the moment a person would see the run going.
void atProgress(gui::TfrmMain &w, int value, std::function<void()> callback)
{
    // The bar then shows every step, not one a slice.
    w.setEventSliceMs(0);
    auto fired = std::make_shared<bool>(false);
    QObject::connect(named<QProgressBar>(&w, u"pbMain"_s), &QProgressBar::valueChanged, &w,
                     [=](int v) {
                         if (v == value && !*fired) {
                             *fired = true;
                             callback();
                         }
                     });
}

// The commands and fields the busy state disables that this window has so far.
QList<QObject *> busyTargets(gui::TfrmMain &w)
{
    QList<QObject *> targets;
    for (const char16_t *name :
         {u"actStart",      u"actRunCartomat", u"actClose",       u"actSepaEdit",
          u"actRemoveDup",  u"actResSortID",   u"actProfileSave", u"cobUser",
          u"cobGeeklist",   u"cobFamily",      u"cobGenre",       u"cbGeeklistExtra",
          u"cbFiltered",    u"cbAutoLoad",     u"cbAlwaysRetry",  u"cbSingleCall",
          u"cbOnlyFiles",   u"cbValidXML",     u"cobCartomat",    u"rgAction",
          u"rgImages",      u"rgRes",          u"rgGames",        u"btnResSort",
          u"btnResClear",   u"btnStyle",       u"btnCopyResult",  u"btnCopyResultOld",
          u"btnTogglePath", u"cobProfiles",    u"actDateEdit"})
        targets.append(named<QObject>(&w, QString::fromUtf16(name)));
    return targets;
}

bool enabled(QObject *o)
{
    if (auto *a = qobject_cast<QAction *>(o))
        return a->isEnabled();
    return static_cast<QWidget *>(o)->isEnabled();
}

// Notes the time on `clock` of a widget's first paint once armed, so paints
// before that moment do not count.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer &clock) : m_clock(clock) {}
    bool armed = false;
    qint64 paintedAt = -1;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && armed && paintedAt < 0)
            paintedAt = m_clock.elapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};

// The longest the window may stay frozen at the end of a 5,000-game load.
constexpr qint64 kEndGapMs = 150;

const char *kGameDocument =
    "<boardgames termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
    "<boardgame objectid=\"%1\">\n<yearpublished>2001</yearpublished>\n"
    "<minplayers>2</minplayers><maxplayers>4</maxplayers><playingtime>60</playingtime>\n"
    "<minplaytime>30</minplaytime><maxplaytime>60</maxplaytime><age>10</age>\n"
    "<name primary=\"true\" sortindex=\"1\">Generated game %1</name>\n"
    "<name sortindex=\"1\">Other name %1</name>\n"
    "<description>A made-up game.&lt;br/&gt;&lt;br/&gt;Second paragraph &amp;quot;quoted&amp;"
    "quot;. %2</description>\n"
    "<boardgamedesigner objectid=\"1\">Designer A</boardgamedesigner>\n"
    "<boardgamepublisher objectid=\"2\">Publisher B</boardgamepublisher>\n"
    "<boardgamecategory objectid=\"3\">Card Game</boardgamecategory>\n"
    "<boardgamemechanic objectid=\"4\">Hand Management</boardgamemechanic>\n"
    "<statistics page=\"1\"><ratings><usersrated>120</usersrated><average>7.1</average>"
    "<bayesaverage>6.5</bayesaverage><ranks><rank type=\"subtype\" id=\"1\" name=\"boardgame\" "
    "friendlyname=\"Board Game Rank\" value=\"%1\" bayesaverage=\"6.5\" /></ranks>"
    "<stddev>1.2</stddev><median>0</median><owned>300</owned><trading>5</trading>"
    "<wanting>7</wanting><wishing>30</wishing><numcomments>40</numcomments>"
    "<numweights>10</numweights><averageweight>2.1</averageweight></ratings></statistics>\n"
    "</boardgame>\n</boardgames>\n";

} // namespace

class TestRunControl : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QApplication::restoreOverrideCursor(); }

    void busyStateDuringLoad_data()
    {
        QTest::addColumn<QByteArray>("images");
        QTest::addColumn<bool>("resolutionAfter");
        QTest::addRow("images none") << QByteArray("0") << false;
        QTest::addRow("path + name") << QByteArray("2") << true;
    }
    void busyStateDuringLoad()
    {
        QFETCH(QByteArray, images);
        QFETCH(bool, resolutionAfter);
        TempFolder home;
        copyDemo(home.path(), "images=" + images + "\r\ndown_plays=1\r\n");
        WindowUnderTest w(home.path());
        w->show();
        auto *paths = named<gui::TfrmPaths>(w.window.get(), u"frmPaths"_s);

        QList<QObject *> stillEnabled;
        bool stopShown = false;
        bool listsDisabled = false;
        bool waitCursor = false;
        bool optionsFrozen = false;
        atProgress(*w.window, 2, [&] {
            for (QObject *o : busyTargets(*w.window))
                if (enabled(o))
                    stillEnabled.append(o);
            stopShown = w.get<QPushButton>(u"btnStop"_s)->isVisible() &&
                        w.get<QPushButton>(u"btnStop"_s)->isEnabled();
            listsDisabled = !w.get<QPlainTextEdit>(u"meGList"_s)->isEnabled() &&
                            !w.get<QWidget>(u"meRes"_s)->isEnabled();
            waitCursor = QApplication::overrideCursor() &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            optionsFrozen = !w.get<QCheckBox>(u"cbDescri"_s)->isEnabled() && !paths->isEnabled();
        });
        w.get<QAction>(u"actStart"_s)->trigger();

        QVERIFY2(
            stillEnabled.isEmpty(),
            qPrintable(stillEnabled.isEmpty() ? QString() : stillEnabled.first()->objectName()));
        QVERIFY(stopShown);
        QVERIFY(listsDisabled);
        QVERIFY(waitCursor);
        QVERIFY(optionsFrozen);

        // Afterwards all is back, Resolution by its rule.
        for (QObject *o : busyTargets(*w.window))
            if (o != w.get<QGroupBox>(u"rgRes"_s))
                QVERIFY2(enabled(o), qPrintable(o->objectName()));
        QCOMPARE(w.get<QGroupBox>(u"rgRes"_s)->isEnabled(), resolutionAfter);
        QVERIFY(w.get<QPushButton>(u"btnStop"_s)->isHidden());
        QVERIFY(w.get<QPlainTextEdit>(u"meGList"_s)->isEnabled() &&
                w.get<QWidget>(u"meRes"_s)->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(w.get<QCheckBox>(u"cbDescri"_s)->isEnabled());
        QVERIFY(!w->isBusy());

        // The run completed: the game list shows the result file's games,
        // the status line says so and the bar is back at its start.
        const QStringList result = LoadTextFile(home.file(u"result.txt"_s));
        QVERIFY(result.size() > 20);
        const QString said = w.get<QLabel>(u"labCurrent"_s)->text();
        QVERIFY2(QRegularExpression(u"^%1 games written in \\d+\\.\\d s$"_s.arg(result.size() - 1))
                     .match(said)
                     .hasMatch(),
                 qPrintable(said));
        QCOMPARE(w.get<QProgressBar>(u"pbMain"_s)->value(), 0);
        QCOMPARE(w->session().slResult, result);
        QCOMPARE(w.get<QLabel>(u"labCount2"_s)->text(), QString::number(result.size() - 1));
        QVERIFY(w.prompter->messages.isEmpty());
    }

    void stopLeavesResultFileUnchanged()
    {
        TempFolder home;
        copyDemo(home.path());
        const QByteArray before = "id,name\r\n1,\"Kept\"\r\n";
        home.write(u"result.txt"_s, before);
        WindowUnderTest w(home.path());
        w->show();
        auto *price = w.get<QLabel>(u"labPrice"_s);
        const QString priceBefore = price->text();
        atProgress(*w.window, 4,
                   [&] { QTest::mouseClick(w.get<QPushButton>(u"btnStop"_s), Qt::LeftButton); });
        w.get<QAction>(u"actStart"_s)->trigger();

        // No half-run values stay: the status line says what happened, the
        // bar and the price are back as they were.
        QCOMPARE(w.get<QLabel>(u"labCurrent"_s)->text(), u"Stopped: nothing was written"_s);
        QCOMPARE(w.get<QProgressBar>(u"pbMain"_s)->value(), 0);
        QCOMPARE(price->text(), priceBefore);
        QCOMPARE(home.read(u"result.txt"_s), before);
        QVERIFY(!QFileInfo::exists(home.file(u"result_alt.txt"_s)));
        QVERIFY(!w->isBusy());
        QVERIFY(w.get<QPushButton>(u"btnStop"_s)->isHidden());
        QVERIFY(w.get<QAction>(u"actStart"_s)->isEnabled());
        // The window still shows, and holds, the list of the file.
        QCOMPARE(w->session().slResult, (QStringList{u"id,name"_s, u"1,\"Kept\""_s}));
        QCOMPARE(w.get<QLabel>(u"labCount2"_s)->text(), u"1"_s);
        // So shutdown writes back what the file held, not a part of a run.
        w->close();
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)),
                 (QStringList{u"id,name"_s, u"1,\"Kept\""_s}));
    }

    void closingDuringLoadStopsFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addRow("stop and close") << true;
        QTest::addRow("keep running") << false;
    }
    void closingDuringLoadStopsFirst()
    {
        QFETCH(bool, answer);
        TempFolder home;
        copyDemo(home.path());
        WindowUnderTest w(home.path());
        w->show();
        bool closedDuringRun = false;
        atProgress(*w.window, 3, [&] {
            w.prompter->yesNo.enqueue(answer);
            w->close();
            closedDuringRun = !w->isVisible();
        });
        w.get<QAction>(u"actStart"_s)->trigger();

        QVERIFY(!closedDuringRun); // never while the run still uses the window
        QCOMPARE(w.prompter->questions.size(), 1);
        if (answer) {
            QTRY_VERIFY(!w->isVisible());
            QVERIFY(!QFileInfo::exists(home.file(u"result.txt"_s)));
            QVERIFY(QFileInfo::exists(home.file(u"gamelist.txt"_s)));
        } else {
            QTest::qWait(50);
            QVERIFY(w->isVisible());
            QVERIFY(QFileInfo::exists(home.file(u"result.txt"_s)));
        }
    }

    // An error of the download engine ends the run; the status line keeps
    // the word of it after the message box.
    void failedLoadSaysSo()
    {
        TempFolder home;
        home.write(u"gamelist.txt"_s, "000013\r\n");
        WindowUnderTest w(home.path());
        auto failing = std::make_unique<FakeDownloader>();
        failing->serve = [](const QString &, int) -> std::optional<QByteArray> {
            throw DownloadError(u"The site answered HTTP 500 for https://example.invalid/"_s);
        };
        w->setDownloader(std::move(failing));
        w.get<QAction>(u"actStart"_s)->trigger();
        QCOMPARE(w.prompter->messages,
                 QStringList{u"The site answered HTTP 500 for https://example.invalid/"_s});
        // A failure shows as one, not as information.
        QCOMPARE(w.prompter->messageKinds, QList<MessageKind>{MessageKind::Error});
        QCOMPARE(w.get<QLabel>(u"labCurrent"_s)->text(),
                 u"Failed: The site answered HTTP 500 for https://example.invalid/"_s);
        QVERIFY(!w->isBusy());
        QVERIFY(!QFileInfo::exists(home.file(u"result.txt"_s)));
    }

    void refusedLoadSaysWhy()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w.get<QAction>(u"actStart"_s)->trigger();
        QCOMPARE(w.prompter->messages, QStringList{u"The game list is empty"_s});
        QCOMPARE(w.prompter->messageKinds, QList<MessageKind>{MessageKind::Warning});
        QVERIFY(!w->isBusy());
        QVERIFY(w.get<QAction>(u"actStart"_s)->isEnabled());
    }

    void waitEndsEarlyOnStop()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->setInProgress(true);
        QTimer::singleShot(30, w.window.get(), [&] { w.get<QPushButton>(u"btnStop"_s)->click(); });
        QElapsedTimer timer;
        timer.start();
        w->waitMs(10000);
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(!w->inProgress());

        // Without a run to stop, a wait lasts its time.
        timer.restart();
        w->waitMs(60);
        QVERIFY(timer.elapsed() >= 55);
    }

    void runControlRoutesToTheWindow()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->setStatus(StatusField::Current, u"working"_s);
        w->setStatus(StatusField::Count1, u"Page: 2"_s);
        w->setStatus(StatusField::Count2, u"Line 1/3"_s);
        w->setStatus(StatusField::Perc, u"50%"_s);
        w->setStatus(StatusField::Price, u"USD 1.00 (100%)"_s);
        QCOMPARE(w.get<QLabel>(u"labCurrent"_s)->text(), u"working"_s);
        QCOMPARE(w.get<QLabel>(u"labCount1"_s)->text(), u"Page: 2"_s);
        QCOMPARE(w.get<QLabel>(u"labCount2"_s)->text(), u"Line 1/3"_s);
        QCOMPARE(w.get<QLabel>(u"labPerc"_s)->text(), u"50%"_s);
        QCOMPARE(w.get<QLabel>(u"labPrice"_s)->text(), u"USD 1.00 (100%)"_s);
        // A wait of the site covers the status line while it lasts.
        w->setStatus(StatusField::Current, u"working"_s);
        w->setWaitStatus(u"The site is busy: waiting 2 s (try 1 of 5)"_s);
        w->setWaitStatus(u"The site is busy: waiting 1 s (try 1 of 5)"_s);
        QCOMPARE(w.get<QLabel>(u"labCurrent"_s)->text(),
                 u"The site is busy: waiting 1 s (try 1 of 5)"_s);
        w->setWaitStatus(QString());
        QCOMPARE(w.get<QLabel>(u"labCurrent"_s)->text(), u"working"_s);
        w->setProgress(3, 12);
        QCOMPARE(w.get<QProgressBar>(u"pbMain"_s)->value(), 3);
        QCOMPARE(w.get<QProgressBar>(u"pbMain"_s)->maximum(), 12);

        w.prompter->yesNo.enqueue(true);
        QVERIFY(w->askYesNo(u"Sure?"_s));
        QVERIFY(!w->askRetryIgnore(u"Again?"_s));
        w.prompter->texts.enqueue(u"typed"_s);
        bool ok = false;
        QCOMPARE(w->askText(u"Title"_s, u"Prompt"_s, QString(), &ok), u"typed"_s);
        QVERIFY(ok);
        w->message(u"Hello"_s);
        QCOMPARE(w.prompter->messages, QStringList{u"Hello"_s});
        QCOMPARE(w.prompter->questions, (QStringList{u"Sure?"_s, u"Again?"_s, u"Title|Prompt"_s}));

        // Busy nests: the outer operation keeps the window busy.
        w->setBusy(true);
        w->setBusy(true);
        w->setBusy(false);
        QVERIFY(!w.get<QAction>(u"actStart"_s)->isEnabled());
        w->setBusy(false);
        QVERIFY(w.get<QAction>(u"actStart"_s)->isEnabled());
        w->setBusy(false); // an extra end changes nothing
        QVERIFY(!w->isBusy());
    }

    // The window stays responsive through a long load: events are handled
    // between games, so the gap between two ticks of a 20 ms timer stays
    // near the cost of one game, far below 100 ms.
    void longLoadKeepsEventsFlowing()
    {
        constexpr int kGames = 5000;
        TempFolder home;
        home.write(u"tabulon.ini"_s, "[main]\r\nairplane_mode=1\r\nimages=0\r\nprice=0\r\n"
                                     "recobest=0\r\nsave_alt_result=0\r\n");
        const QString xmlFolder = home.file(u"xml/"_s);
        QDir().mkpath(xmlFolder);
        // Descriptions of a common length (about 1.5 KB): the result's size,
        // and with it the cost of showing it, is that of real games.
        const QString description =
            u"Players take turns to place tiles and collect goods along the river. "_s.repeated(21);
        QStringList ids;
        for (int id = 1; id <= kGames; ++id) {
            QFile f(XmlCacheFileName(xmlFolder, Genre::Boardgames, id));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(
                QString::fromLatin1(kGameDocument).arg(QString::number(id), description).toUtf8());
            ids.append(QString::number(id));
        }
        SaveTextFile(ids, home.file(u"gamelist.txt"_s), true);

        WindowUnderTest w(home.path());
        // Events at every step: the gaps then show the cost of one game, not
        // the slice (bench_windowload measures the window as people use it).
        w->setEventSliceMs(0);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        auto *list = w.get<QAbstractItemView>(u"meRes"_s);
        QList<qint64> ticks;
        QElapsedTimer clock;
        QTimer timer;
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, [&] { ticks.append(clock.elapsed()); });
        // Armed when the run returns: the first paint of the list after it.
        FirstPaint paint(clock);
        list->viewport()->installEventFilter(&paint);
        clock.start();
        timer.start();
        w.get<QAction>(u"actStart"_s)->trigger();
        const qint64 total = clock.elapsed();
        const qsizetype ticksDuring = ticks.size();
        const qint64 lastTickDuring = ticks.isEmpty() ? 0 : ticks.last();
        paint.armed = true;

        // The end of the load: whatever runs after the last event turn inside
        // the run (the files it writes, the list taking the result) and the
        // list's first paint with the result. Until both an event turn and
        // that paint have come, the window is frozen to the person using it.
        const auto endSeen = [&] { return ticks.size() > ticksDuring && paint.paintedAt >= 0; };
        while (!endSeen() && clock.elapsed() < total + 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        timer.stop();
        QVERIFY2(endSeen(), "no event turn or no paint of the game list after the load");
        const qint64 endGap = std::max(ticks.at(ticksDuring), paint.paintedAt) - lastTickDuring;
        QCOMPARE(list->model()->rowCount(), kGames + 1); // with the header line

        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)).size(), kGames + 1);
        QVERIFY2(ticksDuring >= 10, qPrintable(QString::number(ticksDuring)));
        QList<qint64> gaps;
        for (qsizetype i = 1; i < ticksDuring; ++i)
            gaps.append(ticks.at(i) - ticks.at(i - 1));
        std::sort(gaps.begin(), gaps.end());
        const qint64 p95 = gaps.at(gaps.size() * 95 / 100);
        const double perGame = double(total) / kGames;
        qInfo("%d games in %lld ms (%.2f ms a game), %lld ticks, gap p95 %lld ms, max %lld ms; "
              "end of the load: %lld ms from the last tick to the list painted and events "
              "flowing (run returned after %lld ms, first tick after %lld ms, paint after %lld "
              "ms)",
              kGames, total, perGame, qint64(ticksDuring), p95, gaps.last(), endGap,
              total - lastTickDuring, ticks.at(ticksDuring) - lastTickDuring,
              paint.paintedAt - lastTickDuring);
        // Gaps are the timer's period plus at most about one game's work; a
        // scheduler hiccup on a busy machine may stretch a rare one.
        QVERIFY2(p95 < 100, qPrintable(QString::number(p95)));
        // The ticks kept coming through the whole run, not only at its end.
        QVERIFY(ticks.first() < total / 4);
        QVERIFY(double(ticksDuring) > total / 100.0);
        // The list shows the result in some 20 to 50 ms, the timer's period
        // included, even on a busy machine; putting the whole result into a
        // text box, as the window once did, froze it for about 200 ms at this
        // size (and 0.7 s at 10,000 games of the bench).
        QVERIFY2(endGap < kEndGapMs, qPrintable(QString::number(endGap)));
    }
};

QTEST_MAIN(TestRunControl)
#include "tst_runcontrol.moc"

/*
 * Loads the demo data once into a single shared main window, then opens the play statistics, the
 * play date chart and the table planner as modal dialogs. whenModal registers a callback that
 * inspects and drives each dialog while it is open and then closes it; the outcome is kept in a
 * local seen flag. That flag is checked after trigger returns, because a QVERIFY inside the
 * callback would only leave the callback.
 */
#include "analysis/frmtable.h"
#include "analysis/playcharts.h"
#include "analysis/playedwindows.h"
#include "guitest.h"
#include "tempfolder.h"

#include <QAction>
#include <QBarSeries>
#include <QChart>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Under Xvfb (scripts/screenshot.sh) the pictures land in build/screenshots
// for a person to look at; offscreen they are drawn all the same.
bool SaveShot(QWidget *window, const QString &name)
{
    // mkpath creates the folder if needed. The short wait lets pending layout and paint events,
    // such as chart drawing, run before the grab. A failed save returns false and fails the test.
    const QString folder = QStringLiteral(TABULON_BIN_DIR "/../screenshots/");
    QDir().mkpath(folder);
    QTest::qWait(100);
    return window->grab().toImage().save(folder + name + u".png"_s);
}

} // namespace

// The demo's play and vote files feed the play charts and the planner.
class TestPlayScreens : public QObject
{
    Q_OBJECT

    TempFolder m_home;
    // A pointer is used so the window can be built in initTestCase, after copyDemo has filled the
    // folder. Every test then uses this one window.
    std::unique_ptr<WindowUnderTest> m_window;

private slots:
    void initTestCase()
    {
        // The settings line fixes the style, so the saved pictures look the same on every
        // platform.
        copyDemo(m_home.path(), "style=Fusion\r\n");
        m_window = std::make_unique<WindowUnderTest>(m_home.path());
        (*m_window)->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window->window.get()));
        m_window->get<QAction>(u"actStart"_s)->trigger();
        // More than 20 result lines show the demo run completed. Every later test relies on this
        // data.
        QVERIFY((*m_window)->session().slResult.size() > 20);
    }

    void playStats()
    {
        bool seen = false;
        whenModal<gui::TfrmPlayStats>([&](gui::TfrmPlayStats *dialog) {
            auto *games = named<QListWidget>(dialog, u"clbGames"_s);
            // The demo lists Cloister Roads twice: the second line shows its year.
            seen = games->count() == 5 && games->item(4)->text().startsWith(u"Cloister Roads ("_s);
            // Ticking two games gives one bar series with two bar sets, and a summary message
            // starting with "Min: ".
            dialog->setTicked(0, true);
            dialog->setTicked(1, true);
            seen = seen && dialog->chart()->series().size() == 1 &&
                   static_cast<QBarSeries *>(dialog->chart()->series()[0])->count() == 2 &&
                   dialog->message().startsWith(u"Min: "_s);
            // The grab is written first, so it happens even when the checks have already failed.
            seen = SaveShot(dialog, u"playstats"_s) && seen;
            dialog->setKind(gui::TfrmPlayStats::ScorePlayers);
            dialog->setTicked(1, true);
            seen = SaveShot(dialog, u"playstats_players"_s) && seen;
            dialog->setKind(gui::TfrmPlayStats::Users);
            dialog->setTicked(0, true);
            seen = SaveShot(dialog, u"playstats_users"_s) && seen;
            dialog->accept();
        });
        m_window->get<QAction>(u"actPlayStats"_s)->trigger();
        // On failure the prompter's messages, joined by "|", show what the program reported.
        QVERIFY2(seen, qPrintable(m_window->prompter->messages.join(u'|')));
    }

    void playDates()
    {
        bool seen = false;
        whenModal<gui::TfrmDateChart>([&](gui::TfrmDateChart *dialog) {
            // The date chart has five series and a visible legend.
            seen = dialog->chart()->series().size() == 5 && dialog->chart()->legend()->isVisible();
            seen = SaveShot(dialog, u"playdates"_s) && seen;
            dialog->accept();
        });
        m_window->get<QAction>(u"actChartDate"_s)->trigger();
        QVERIFY(seen);
    }

    void planner()
    {
        bool seen = false;
        whenModal<gui::TfrmTable>([&](gui::TfrmTable *dialog) {
            // A fixed seed makes the table assignment repeat, so the log and the pictures are the
            // same from run to run.
            dialog->seed(19);
            named<QSlider>(dialog, u"tbTabNum"_s)->setValue(2);
            named<QPushButton>(dialog, u"btnExecute"_s)->click();
            const QString log = named<QPlainTextEdit>(dialog, u"meResult"_s)->toPlainText();
            seen = log.contains(u"Checking votes for ann..."_s) && log.contains(u"Table n° 2"_s);
            seen = SaveShot(dialog, u"planner"_s) && seen;
            // showReport replaces how reports are shown. Here the report is shown without
            // blocking, grabbed under its object name, and its grid is checked when it has one.
            dialog->showReport = [&](QDialog *report) {
                report->show();
                QVERIFY(QTest::qWaitForWindowExposed(report));
                seen = SaveShot(report, report->objectName()) && seen;
                if (auto *grid = report->findChild<QTableWidget *>(u"grdPlayed"_s))
                    seen = grid->rowCount() > 10 && seen;
            };
            named<QPushButton>(dialog, u"btnHistoryAll"_s)->click();
            // A gamer must be selected before the year grid can be built.
            named<QListWidget>(dialog, u"lbGamers1"_s)->setCurrentRow(0);
            named<QPushButton>(dialog, u"btnYearGrid"_s)->click();
            // Closing the planner ends its modal loop, so the trigger below returns.
            named<QPushButton>(dialog, u"btnClose"_s)->click();
        });
        m_window->get<QAction>(u"actPick"_s)->trigger();
        QVERIFY(seen);
    }
};

QTEST_MAIN(TestPlayScreens)
#include "tst_playscreens.moc"

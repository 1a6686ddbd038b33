/*
 * Tests the main window through WindowUnderTest, which each test builds over its own TempFolder
 * home, so no settings or lists carry from one test to the next. The tests check titles, captions,
 * shortcuts and defaults, and how the settings file's values reach the controls at start-up and go
 * back to disk on close. They also cover profiles, the enabling rules between options, the paths
 * window, the version check, commands added from outside the window and opening web pages.
 * Questions, messages and opened URLs go to w.prompter, which records them and answers from its
 * queues (texts, yesNo), so no real dialog or browser appears.
 */
#include "common/textfile.h"
#include "gamelistview.h"
#include "guitest.h"
#include "settings/inifile.h"
#include "settings/pathswindow.h"
#include "tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QToolButton>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Each call loads the file from disk again, so it sees what the window wrote on close. A missing
// key returns the "<absent>" marker, which lets a test check only that a key was written when its
// value depends on the screen.
QString iniValue(const QString &file, const QString &section, const QString &key)
{
    IniFile ini;
    ini.load(file);
    return ini.value(section, key, u"<absent>"_s);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { QApplication::setStyle(u"Fusion"_s); }

    // Each row names an action by object name and gives its text ("&" marks the mnemonic), its
    // shortcut and its tooltip. An empty hint skips the tooltip check. An empty shortcut becomes
    // an empty QKeySequence, so those rows assert that the action has no shortcut.
    void titleAndCommands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("hint");
        QTest::addRow("close") << "actClose"
                               << "&Close"
                               << "Alt+F4"
                               << "";
        QTest::addRow("date range") << "actDateEdit"
                                    << "Date range (plays)"
                                    << ""
                                    << "";
        QTest::addRow("tag reset") << "actTagReset"
                                   << "R"
                                   << ""
                                   << "Reset tags";
        QTest::addRow("remove dup") << "actRemoveDup"
                                    << "Remove duplicates"
                                    << ""
                                    << "";
        QTest::addRow("sort id") << "actResSortID"
                                 << "by ID"
                                 << ""
                                 << "";
        QTest::addRow("sort name") << "actResSortName"
                                   << "by name"
                                   << ""
                                   << "";
        QTest::addRow("sort year") << "actResSortYear"
                                   << "by year"
                                   << ""
                                   << "";
        QTest::addRow("sort rank") << "actResSortRank"
                                   << "by rank"
                                   << ""
                                   << "";
        QTest::addRow("special chars") << "actSepaEdit"
                                       << "Special characters"
                                       << ""
                                       << "";
        QTest::addRow("load games") << "actStart"
                                    << "Load &games"
                                    << "Alt+G"
                                    << "";
        QTest::addRow("cartomat") << "actRunCartomat"
                                  << "&Run Cartomat"
                                  << "Alt+R"
                                  << "";
        QTest::addRow("save profile") << "actProfileSave"
                                      << "Save profile"
                                      << ""
                                      << "";
    }
    // The title and the missing maximize button are checked again in every row, because each row
    // builds a fresh window.
    void titleAndCommands()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(QString, hint);
        TempFolder home;
        WindowUnderTest w(home.path());
        QCOMPARE(w->windowTitle(), u"Tabulon64 - Ver 1.29"_s);
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        // named looks the action up by object name under the window, so a renamed object makes the
        // QVERIFY below fail instead of crashing.
        auto *action = named<QAction>(w.window.get(), name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        if (!hint.isEmpty())
            QCOMPARE(action->toolTip(), hint);
    }

    // Checks each button's caption, looked up by object name as a QAbstractButton, so push and
    // tool buttons are both covered. Also checks three states of an idle window: Stop is hidden,
    // the result view cannot be edited, and the game list can.
    void captionsOfButtons()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        const QList<QPair<QString, QString>> buttons = {
            {u"btnResClear"_s, u"Clear ->"_s},
            {u"btnCopyResult"_s, u"Copy \"result\"->\"old result\""_s},
            {u"btnCopyResultOld"_s, u"Copy \"old result\"->\"result\""_s},
            {u"btnStop"_s, u"Stop"_s},
            {u"btnStyle"_s, u"Style..."_s},
            {u"btnTogglePath"_s, u"Show paths"_s}};
        for (const auto &[name, caption] : buttons) {
            auto *b = named<QAbstractButton>(w.window.get(), name);
            // QVERIFY2 prints the missing object name, so a failure shows which of the six buttons
            // was not found.
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->text(), caption);
        }
        QVERIFY(w.get<QPushButton>(u"btnStop"_s)->isHidden());
        QCOMPARE(w.get<gui::GameListView>(u"meRes"_s)->editTriggers(),
                 QAbstractItemView::NoEditTriggers);
        QVERIFY(!w.get<QPlainTextEdit>(u"meGList"_s)->isReadOnly());
    }

    // Without a settings file every control shows its default.
    void defaultsWithoutSettingsFile()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        // No list files: both counts say so.
        QCOMPARE(w.get<QLabel>(u"labCount1"_s)->text(), u"0"_s);
        QCOMPARE(w.get<QLabel>(u"labCount2"_s)->text(), u"0"_s);
        // Tag boxes are three-state. Only the "own" tag starts checked; every other tag starts
        // partially checked, which tagReset shows as digit 2 in the option string.
        QCOMPARE(w.get<QCheckBox>(u"cbTagOwn"_s)->checkState(), Qt::Checked);
        for (QCheckBox *box : {w.get<QCheckBox>(u"cbTagPrev"_s), w.get<QCheckBox>(u"cbTagTrade"_s),
                               w.get<QCheckBox>(u"cbTagWant"_s), w.get<QCheckBox>(u"cbTagToPlay"_s),
                               w.get<QCheckBox>(u"cbTagToBuy"_s), w.get<QCheckBox>(u"cbTagWish"_s),
                               w.get<QCheckBox>(u"cbTagPre"_s)})
            QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        // Radio groups expose their buttons as group name, underscore and index. Action starts on
        // index 0 and Images on index 2.
        QVERIFY(named<QRadioButton>(w.window.get(), u"rgAction_0"_s)->isChecked());
        // The default wait equals the spin box minimum checked below. The stored 500 in
        // startUpReadsAndShutdownWrites survives only because hiddenfeature lifts that bound.
        QCOMPARE(w.get<QSpinBox>(u"speWait"_s)->value(), 2000);
        QCOMPARE(w.get<QComboBox>(u"cobGenre"_s)->currentText(), u"Boardgames"_s);
        QCOMPARE(w.get<QComboBox>(u"cobCartomat"_s)->currentText(), u"Wait for user input"_s);
        QVERIFY(named<QRadioButton>(w.window.get(), u"rgImages_2"_s)->isChecked());
        QCOMPARE(w.get<QDateEdit>(u"dtpFromDate"_s)->date(), QDate(2000, 1, 1));
        // The display switches are off: the extra tools and the alternate
        // engine are hidden, the calls delay is bounded, the picture shows.
        QVERIFY(w.get<QLineEdit>(u"edtStart"_s)->isHidden());
        QVERIFY(w.get<QLineEdit>(u"edtEnd"_s)->isHidden());
        QVERIFY(w.get<QCheckBox>(u"cbEngineAlt"_s)->isHidden());
        QVERIFY(!w.get<QPushButton>(u"imgBGGpowered"_s)->isHidden());
        QCOMPARE(w.get<QSpinBox>(u"speWait"_s)->minimum(), 2000);
        QCOMPARE(w.get<QSpinBox>(u"speWait"_s)->maximum(), 120000);
    }

    void startUpReadsAndShutdownWrites()
    {
        TempFolder home;
        // Every line ends in CRLF. The [rank] section holds a key the window does not use, so the
        // final check on keep=me proves that a rewrite keeps sections it does not read. The quoted
        // sepa_tags value must come back with its quotes.
        home.write(u"tabulon.ini"_s,
                   "[main]\r\nuser=alice\r\ntag_prev=0\r\ntag_want=1\r\nimages=0\r\n"
                   "wait=500\r\ncartomat=3\r\naction=2\r\ndescri=0\r\nfull=1\r\nstart=100\r\n"
                   "hiddenfeature=1\r\ngenre=3\r\nsepa_tags=\" ; \"\r\nairplane_mode=1\r\n"
                   "[setup]\r\nshow_path=1\r\n[paths]\r\npaths_left=5\r\npaths_top=6\r\n"
                   "[rank]\r\nkeep=me\r\n");
        // Two IDs here become a count of 2 in labCount1. The result file has a header and two data
        // lines, and labCount2 shows 2.
        home.write(u"gamelist.txt"_s, "000013\r\n002301\r\n");
        home.write(u"result.txt"_s, "id,name\r\n13,\"A\"\r\n7,\"B\"\r\n");
        // The user combo box lists the two history names and selects the user stored in the
        // settings file.
        home.write(u"history.txt"_s, "bob\r\nalice\r\n");
        // Any other .ini in the home folder becomes a profile; tabulon.ini itself is not listed,
        // so the count is 1. With no last_profile key nothing is selected, which gives index -1.
        home.write(u"second.ini"_s, "[main]\r\nuser=carol\r\n");
        {
            WindowUnderTest w(home.path());
            // The window must be shown, because the paths window asked for by show_path=1 only
            // opens once the main window is on screen.
            w->show();
            QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->currentText(), u"alice"_s);
            QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->count(), 2);
            QCOMPARE(w.get<QCheckBox>(u"cbTagPrev"_s)->checkState(), Qt::Unchecked);
            QCOMPARE(w.get<QCheckBox>(u"cbTagWant"_s)->checkState(), Qt::Checked);
            QVERIFY(named<QRadioButton>(w.window.get(), u"rgImages_0"_s)->isChecked());
            // images=0 selects rgImages_0, which disables the resolution group, as
            // resolutionFollowsImages checks.
            QVERIFY(!w.get<QGroupBox>(u"rgRes"_s)->isEnabled()); // Images is "None"
            QVERIFY(named<QRadioButton>(w.window.get(), u"rgAction_2"_s)->isChecked());
            QCOMPARE(w.get<QSpinBox>(u"speWait"_s)->value(), 500); // unbounded with hiddenfeature
            QVERIFY(!w.get<QCheckBox>(u"cbEngineAlt"_s)->isHidden());
            QVERIFY(w.get<QPushButton>(u"imgBGGpowered"_s)->isHidden());
            QVERIFY(!w.get<QLineEdit>(u"edtStart"_s)->isHidden());
            QCOMPARE(w.get<QLineEdit>(u"edtStart"_s)->text(), u"100"_s);
            // cartomat and genre are stored as combo box indexes; genre index 3 is the item shown
            // as Videogames.
            QCOMPARE(w.get<QComboBox>(u"cobCartomat"_s)->currentIndex(), 3);
            QCOMPARE(w.get<QComboBox>(u"cobGenre"_s)->currentText(), u"Videogames"_s);
            QVERIFY(!w.get<QCheckBox>(u"cbDescri"_s)->isChecked());
            // The paths window comes up once the main window is on the screen.
            auto *paths = named<gui::TfrmPaths>(w.window.get(), u"frmPaths"_s);
            QTRY_VERIFY(paths->isVisible());
            QCOMPARE(w.get<QPushButton>(u"btnTogglePath"_s)->text(), u"Hide paths"_s);
            // The settings file has no result key, so the paths window shows the default
            // result.txt inside the home folder.
            QCOMPARE(named<QLineEdit>(paths, u"edtResult"_s)->text(), home.file(u"result.txt"_s));
            QCOMPARE(w.get<QComboBox>(u"cobProfiles"_s)->count(), 1);
            QCOMPARE(w.get<QComboBox>(u"cobProfiles"_s)->itemText(0), u"second.ini"_s);
            QCOMPARE(w.get<QComboBox>(u"cobProfiles"_s)->currentIndex(), -1);
            // The CRLF lines of gamelist.txt are shown joined by "\n", with no trailing line
            // break.
            QCOMPARE(w.get<QPlainTextEdit>(u"meGList"_s)->toPlainText(), u"000013\n002301"_s);
            QCOMPARE(w.get<QLabel>(u"labCount1"_s)->text(), u"2"_s);
            QCOMPARE(w.get<QLabel>(u"labCount2"_s)->text(), u"2"_s);
            QVERIFY(w.get<gui::GameListView>(u"meRes"_s)->text().startsWith(u"id,name\n13,"_s));
            // Start-up sets checkFirst and records a valid last download time.
            QVERIFY(w->session().checkFirst);
            QVERIFY(w->session().lastDownload.isValid());

            // The person changes some options and the lists.
            w.get<QComboBox>(u"cobUser"_s)->setCurrentText(u"dave"_s);
            w.get<QCheckBox>(u"cbTagOwn"_s)->setCheckState(Qt::PartiallyChecked);
            named<QRadioButton>(w.window.get(), u"rgImages_1"_s)->click();
            QVERIFY(w.get<QGroupBox>(u"rgRes"_s)->isEnabled());
            w.get<QSpinBox>(u"speWait"_s)->setValue(3000);
            w.get<QCheckBox>(u"cbDescri"_s)->setChecked(true);
            w.get<QPlainTextEdit>(u"meGList"_s)->setPlainText(u"000013\n002301\n005403"_s);
            QCOMPARE(w.get<QLabel>(u"labCount1"_s)->text(), u"3"_s);
            // Triggering the action must not add a prompt, since the check after close expects no
            // messages at all.
            w.get<QAction>(u"actRemoveDup"_s)->trigger(); // nothing to remove, but shows again
            // Closing writes the settings file and the lists. Everything from here on is read back
            // from disk after the window is destroyed at the end of the block.
            w->close();
            QVERIFY(w.prompter->messages.isEmpty());
        }
        const QString ini = home.file(u"tabulon.ini"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"user"_s), u"dave"_s);
        // The partially checked own tag is written as 2, the same digit used in the option string.
        QCOMPARE(iniValue(ini, u"main"_s, u"tag_own"_s), u"2"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"tag_prev"_s), u"0"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"images"_s), u"1"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"wait"_s), u"3000"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"descri"_s), u"1"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"cartomat"_s), u"3"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"sepa_tags"_s), u"\" ; \""_s);
        QCOMPARE(iniValue(ini, u"setup"_s, u"show_path"_s), u"1"_s);
        QCOMPARE(iniValue(ini, u"rank"_s, u"keep"_s), u"me"_s);
        // Window positions are written, but their values depend on the screen, so only their
        // presence is checked. The stored paths_left of 5 may be replaced.
        QVERIFY(iniValue(ini, u"main"_s, u"main_left"_s) != u"<absent>"_s);
        QVERIFY(iniValue(ini, u"paths"_s, u"paths_left"_s) != u"<absent>"_s);
        // The edited game list is saved with its third line. The result file is written back with
        // the same three lines it had.
        QCOMPARE(LoadTextFile(home.file(u"gamelist.txt"_s)),
                 (QStringList{u"000013"_s, u"002301"_s, u"005403"_s}));
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)),
                 (QStringList{u"id,name"_s, u"13,\"A\""_s, u"7,\"B\""_s}));
    }

    // The file on disk is named with capitals, yet it is listed as "second.ini", and
    // last_profile=second.ini selects it. Selecting it at start-up does not load it.
    void profiles()
    {
        TempFolder home;
        home.write(u"tabulon.ini"_s, "[main]\r\nuser=alice\r\nlast_profile=second.ini\r\n");
        home.write(u"Second.INI"_s, "[main]\r\nuser=carol\r\ncountdup=1\r\n");
        WindowUnderTest w(home.path());
        // The profile named last is selected, but the settings file's values hold.
        QCOMPARE(w.get<QComboBox>(u"cobProfiles"_s)->currentText(), u"second.ini"_s);
        QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->currentText(), u"alice"_s);

        // Choosing it loads it: its values, and defaults for what it lacks.
        w.get<QComboBox>(u"cobProfiles"_s)->activated(0);
        QCOMPARE(w.get<QComboBox>(u"cobUser"_s)->currentText(), u"carol"_s);
        // countdup=1 checks cbCountDup, and through the dependency rule cbCountDupRem becomes
        // enabled.
        QVERIFY(w.get<QCheckBox>(u"cbCountDup"_s)->isChecked());
        QVERIFY(w.get<QCheckBox>(u"cbCountDupRem"_s)->isEnabled());

        // The queued text answers the name prompt. The question is recorded as title and label
        // joined by "|". The ".txt" typed is replaced by ".ini" in the saved file name.
        w.prompter->texts.enqueue(u"mine.txt"_s);
        w.get<QAction>(u"actProfileSave"_s)->trigger();
        QCOMPARE(w.prompter->questions.last(), u"Save a new profile|Profile name"_s);
        QVERIFY(QFileInfo::exists(home.file(u"mine.ini"_s)));
        QCOMPARE(w.get<QComboBox>(u"cobProfiles"_s)->currentText(), u"mine.ini"_s);
        // The new profile holds the values in force when it was saved, here the user loaded from
        // second.ini.
        QCOMPARE(iniValue(home.file(u"mine.ini"_s), u"main"_s, u"user"_s), u"carol"_s);

        // A cancelled name saves nothing.
        w.get<QAction>(u"actProfileSave"_s)->trigger();
        QCOMPARE(w.get<QComboBox>(u"cobProfiles"_s)->count(), 2);
    }

    // Each row pairs a driving check box with a widget whose enabled state follows it. A driver
    // may appear in several rows, and every row expects the dependent to be enabled while the
    // driver is on.
    void optionDependencies_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("dependent");
        QTest::addColumn<bool>("enabledWhenOn");
        QTest::addRow("votes") << "cbDownVotes"
                               << "cbDownVotesExt" << true;
        QTest::addRow("rec/best") << "cbRecoBest"
                                  << "cbBRNdetail" << true;
        QTest::addRow("plays") << "cbDownPlays"
                               << "cbDownPlayU" << true;
        QTest::addRow("count dup") << "cbCountDup"
                                   << "cbCountDupRem" << true;
        QTest::addRow("status date") << "cbExpStatus"
                                     << "dtpFromDate" << true;
        QTest::addRow("status label") << "cbExpStatus"
                                      << "labFromDate" << true;
        QTest::addRow("alt cat") << "cbAltResult"
                                 << "cbAltCat" << true;
        QTest::addRow("alt mec") << "cbAltResult"
                                 << "cbAltMec" << true;
        QTest::addRow("alt dom") << "cbAltResult"
                                 << "cbAltDom" << true;
        QTest::addRow("alt fam") << "cbAltResult"
                                 << "cbAltFam" << true;
        QTest::addRow("reload days") << "cbOverXML"
                                     << "speReload" << true;
        QTest::addRow("reload label") << "cbOverXML"
                                      << "labReload" << true;
    }
    void optionDependencies()
    {
        QFETCH(QString, driver);
        QFETCH(QString, dependent);
        QFETCH(bool, enabledWhenOn);
        TempFolder home;
        WindowUnderTest w(home.path());
        auto *box = named<QCheckBox>(w.window.get(), driver);
        auto *target = named<QWidget>(w.window.get(), dependent);
        QVERIFY(box && target);
        // The sequence on, off, on forces at least two real changes even when the box starts
        // checked. It checks disabling and enabling again, not just the first state.
        for (bool on : {true, false, true}) {
            box->setChecked(on);
            QCOMPARE(target->isEnabled(), on == enabledWhenOn);
        }
    }

    // Batched downloads keep renewal and prices available.
    void singleCallKeepsRenewalAndPrices()
    {
        // Both checks below must stay enabled with single-call downloads on.
        TempFolder home;
        WindowUnderTest w(home.path());
        w.get<QCheckBox>(u"cbOverXML"_s)->setChecked(true);
        w.get<QCheckBox>(u"cbSingleCall"_s)->setChecked(true);
        QVERIFY(w.get<QSpinBox>(u"speReload"_s)->isEnabled());
        QVERIFY(w.get<QCheckBox>(u"cbOverXML"_s)->isEnabled());
        QVERIFY(w.get<QCheckBox>(u"cbPrice"_s)->isEnabled());
    }

    void resolutionFollowsImages()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        // The default Images choice, index 2, leaves the resolution group enabled.
        QVERIFY(w.get<QGroupBox>(u"rgRes"_s)->isEnabled());
        named<QRadioButton>(w.window.get(), u"rgImages_0"_s)->click();
        QVERIFY(!w.get<QGroupBox>(u"rgRes"_s)->isEnabled());
        named<QRadioButton>(w.window.get(), u"rgImages_2"_s)->click();
        QVERIFY(w.get<QGroupBox>(u"rgRes"_s)->isEnabled());
    }

    // At start-up only "Download plays" enables the date range; afterwards
    // either plays box does.
    void dateRangeCommand()
    {
        TempFolder home;
        // Only the "user plays" box is on in the file, so at start-up the date range stays
        // disabled until some option change applies the rules again.
        home.write(u"tabulon.ini"_s, "[main]\r\ndown_play_user=1\r\n");
        WindowUnderTest w(home.path());
        QVERIFY(!w.get<QAction>(u"actDateEdit"_s)->isEnabled());
        w.get<QCheckBox>(u"cbDownLang"_s)->setChecked(true); // any change applies the rules again
        QVERIFY(w.get<QAction>(u"actDateEdit"_s)->isEnabled());
        w.get<QCheckBox>(u"cbDownPlayUser"_s)->setChecked(false);
        QVERIFY(!w.get<QAction>(u"actDateEdit"_s)->isEnabled());
        w.get<QCheckBox>(u"cbDownPlays"_s)->setChecked(true);
        QVERIFY(w.get<QAction>(u"actDateEdit"_s)->isEnabled());
    }

    // After a run either plays box enables the date range again.
    void dateRangeAfterARun()
    {
        TempFolder home;
        // copyDemo fills the home folder with the demo data and adds these lines to its settings.
        copyDemo(home.path(), "down_play_user=1\r\ndown_plays=0\r\n");
        WindowUnderTest w(home.path());
        auto *dateRange = w.get<QAction>(u"actDateEdit"_s);
        QVERIFY(!dateRange->isEnabled()); // at start-up only "Download plays" counts
        // The run has finished by the time trigger returns, because the next line expects the
        // window not to be busy.
        w.get<QAction>(u"actStart"_s)->trigger();
        QVERIFY(!w->isBusy());
        QVERIFY(dateRange->isEnabled());
    }

    // Clicking cbPrice sets checkFirst only while cbCheckVer is on. Turning cbCheckVer back on
    // sets it by itself, and the value is also exposed as the CheckFirst Qt property.
    void checkFirstIsSetAgain()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->session().checkFirst = false;
        w.get<QCheckBox>(u"cbPrice"_s)->click(); // "Check ver." is on by default
        QVERIFY(w->session().checkFirst);
        w->session().checkFirst = false;
        w.get<QCheckBox>(u"cbCheckVer"_s)->setChecked(false);
        w.get<QCheckBox>(u"cbPrice"_s)->click();
        QVERIFY(!w->session().checkFirst);
        w.get<QCheckBox>(u"cbCheckVer"_s)->setChecked(true);
        QVERIFY(w->session().checkFirst);
        QVERIFY(w->property("CheckFirst").toBool());
    }

    void tagReset()
    {
        TempFolder home;
        // Tag digits run own, prev, trade, want, to-play, to-buy, wish, pre, with 0 unchecked, 1
        // checked and 2 partial. For example own=0, trade=1, pre=0 and the rest at default give
        // 0,2,1,2,2,2,2,0. The reset action sets own to 1 and all others to 2.
        home.write(u"tabulon.ini"_s, "[main]\r\ntag_own=0\r\ntag_trade=1\r\ntag_pre=0\r\n");
        WindowUnderTest w(home.path());
        QCOMPARE(w->session().settings.optionString(), u"02122220"_s);
        w.get<QAction>(u"actTagReset"_s)->trigger();
        QCOMPARE(w.get<QCheckBox>(u"cbTagOwn"_s)->checkState(), Qt::Checked);
        QCOMPARE(w.get<QCheckBox>(u"cbTagTrade"_s)->checkState(), Qt::PartiallyChecked);
        QCOMPARE(w->session().settings.optionString(), u"12222222"_s);
    }

    // The paths window shows what the settings file holds, and an edit of
    // one field leaves the others as stored.
    void storedPathsInThePathsWindow()
    {
        TempFolder home;
        // data is a folder path ending in a slash; the stored paths are built by appending file
        // names to it.
        const QString data = home.file(u"data/"_s);
        home.write(u"tabulon.ini"_s,
                   ("[main]\r\nresult=" + data + "mine.txt\r\nxmlpath=" + data +
                    "xmlcache\r\ncartomatpath=/opt/cm/cartomat\r\ncartomatscript=" + data +
                    "vivudiv2.txt\r\nprinttemplate=" + data + "report7.txt\r\n")
                       .toUtf8());
        // scripts.txt and templates.txt supply the combo box lists: two scripts and one template.
        // The stored cartomatscript and printtemplate pick the current entries.
        home.write(u"scripts.txt"_s,
                   (data + "vivudiv1.txt\r\n" + data + "vivudiv2.txt\r\n").toUtf8());
        home.write(u"templates.txt"_s, (data + "report7.txt\r\n").toUtf8());
        {
            WindowUnderTest w(home.path());
            w->show();
            auto *paths = named<gui::TfrmPaths>(w.window.get(), u"frmPaths"_s);
            const auto field = [&](const QString &name) {
                return named<QLineEdit>(paths, name)->text();
            };
            QCOMPARE(field(u"edtResult"_s), data + u"mine.txt"_s);
            QCOMPARE(field(u"edtPathXML"_s), data + u"xmlcache"_s);
            QCOMPARE(field(u"edtPathCartomat"_s), u"/opt/cm/cartomat"_s);
            // A path the settings file does not hold falls back to a folder inside home.
            QCOMPARE(field(u"edtPathUser"_s), home.file(u"user"_s)); // not stored: default
            auto *script = named<QComboBox>(paths, u"cobScript"_s);
            QCOMPARE(script->count(), 2);
            QCOMPARE(script->currentText(), data + u"vivudiv2.txt"_s);
            auto *printTemplate = named<QComboBox>(paths, u"cobTemplate"_s);
            QCOMPARE(printTemplate->count(), 1);
            QCOMPARE(printTemplate->currentText(), data + u"report7.txt"_s);
            // The reset button's caption names the folder it resets to, in angle brackets.
            QVERIFY(named<QPushButton>(paths, u"btnReset3"_s)->text().contains(u'<' + data + u'>'));

            named<QLineEdit>(paths, u"edtPathCsv"_s)->setText(data + u"csv"_s);
            // Editing one field in the paths window leaves the other stored paths in the session
            // untouched.
            QCOMPARE(w->session().settings.result, data + u"mine.txt"_s);
            QCOMPARE(w->session().settings.xmlpath, data + u"xmlcache"_s);
            w->close();
        }
        const QString ini = home.file(u"tabulon.ini"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"result"_s), data + u"mine.txt"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"xmlpath"_s), data + u"xmlcache"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"cartomatscript"_s), data + u"vivudiv2.txt"_s);
        // The edited field is saved as csvpath next to the untouched stored paths.
        QCOMPARE(iniValue(ini, u"main"_s, u"csvpath"_s), data + u"csv"_s);
    }

    // By default show_path is off, so the paths window starts hidden even though the main window
    // is shown.
    void pathsToggle()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->show();
        auto *paths = named<gui::TfrmPaths>(w.window.get(), u"frmPaths"_s);
        QVERIFY(!paths->isVisible());
        // The toggle button changes its caption and the show_path setting together.
        w.get<QPushButton>(u"btnTogglePath"_s)->click();
        QCOMPARE(w.get<QPushButton>(u"btnTogglePath"_s)->text(), u"Hide paths"_s);
        QVERIFY(paths->isVisible());
        QVERIFY(w->session().settings.show_path);
        // Closing the paths window itself counts as hiding it.
        paths->close();
        QCOMPARE(w.get<QPushButton>(u"btnTogglePath"_s)->text(), u"Show paths"_s);
        QVERIFY(!w->session().settings.show_path);
    }

    // Every stage builds a new window because the settings file and the version file are read
    // again at construction. Every stage reuses one home folder, so later stages keep the airplane
    // and site keys.
    void versionCheckTitles()
    {
        TempFolder home;
        // No address for the version file: nothing happens.
        WindowUnderTest w(home.path());
        w->VersionCheck();
        QCOMPARE(w->windowTitle(), u"Tabulon64 - Ver 1.29"_s);

        // Airplane mode serves only what the program folder holds.
        home.write(u"tabulon.ini"_s, "[main]\r\nairplane_mode=1\r\n[site]\r\n"
                                     "version_url=http://127.0.0.1:9/tabulon.ver\r\n"
                                     "program_page=http://127.0.0.1:9/tabulon\r\n");
        // In airplane mode the version file is looked for in the home folder. It does not exist
        // yet, so the title reports no contact and checkFirst is cleared.
        WindowUnderTest offline(home.path());
        offline->VersionCheck();
        QCOMPARE(offline->windowTitle(), u"Tabulon64 - Ver 1.29 (unable to contact website)"_s);
        QVERIFY(!offline->session().checkFirst);

        home.write(u"tabulon.ver"_s, "1.29\r\n");
        WindowUnderTest current(home.path());
        current->VersionCheck();
        QCOMPARE(current->windowTitle(), u"Tabulon64 - Ver 1.29 (this version is up-to-date)"_s);
        // A second call in the same run does nothing, and no question was ever asked because the
        // versions match.
        current->VersionCheck(); // once per run of the program
        QVERIFY(current.prompter->questions.isEmpty());

        home.write(u"tabulon.ver"_s, "1.3\r\n");
        WindowUnderTest newer(home.path());
        // The queued yes answers the question, so the program page is opened through the prompter.
        // The title keeps no suffix in this case.
        newer.prompter->yesNo.enqueue(true);
        newer->VersionCheck();
        QCOMPARE(newer.prompter->questions,
                 QStringList{u"A new version is available: 1.3\r\nDo you want to go to the "
                             u"website?"_s});
        QCOMPARE(newer.prompter->opened, QList<QUrl>{QUrl(u"http://127.0.0.1:9/tabulon"_s)});
        QCOMPARE(newer->windowTitle(), u"Tabulon64 - Ver 1.29"_s);
    }

    // A command another part adds shows at its place, works from its
    // shortcut wherever the focus is, and waits while an operation runs.
    void commandsOfOtherParts_data()
    {
        // The place enum is stored as int for the data column and converted back in the test.
        // panel names the widget whose tool buttons should include the new command.
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("panel");
        QTest::addRow("ID list") << int(gui::CommandPlace::IdListTools) << u"pnlIdList"_s;
        QTest::addRow("sources") << int(gui::CommandPlace::Sources) << u"pnlSources"_s;
        QTest::addRow("game list") << int(gui::CommandPlace::GameList) << u"tabOptions"_s;
    }
    void commandsOfOtherParts()
    {
        QFETCH(int, place);
        QFETCH(QString, panel);
        TempFolder home;
        WindowUnderTest w(home.path());
        gui::CommandHost &host = w->commandHost();
        // addCommand creates the action with its caption and shortcut string. placeCommand gives
        // it a tool button in the chosen panel.
        QAction *command = host.addCommand(u"actTest"_s, u"Test command"_s, u"Alt+T"_s);
        host.placeCommand(command, gui::CommandPlace(place));
        int runs = 0;
        connect(command, &QAction::triggered, this, [&] { ++runs; });
        w->show();
        // The window must be active for the key click below to reach the shortcut.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));

        QToolButton *button = nullptr;
        // The button is found by its default action, not by name, so it must be bound to the very
        // QAction returned by addCommand.
        for (auto *b : w.get<QWidget>(panel)->findChildren<QToolButton *>())
            if (b->defaultAction() == command)
                button = b;
        QVERIFY(button);
        QCOMPARE(button->text(), u"Test command"_s);
        // The action is also a child of the window with the given object name.
        QCOMPARE(w.get<QAction>(u"actTest"_s), command);

        // Focus sits in an unrelated line edit, so the Alt+T click checks that the shortcut works
        // outside the panel.
        w.get<QLineEdit>(u"edtLargeCollection"_s)->setFocus();
        QTest::keyClick(w.window.get(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(runs, 1);
        // A busy window disables the command and its button; clearing busy enables the command
        // again.
        w->setBusy(true);
        QVERIFY(!command->isEnabled() && !button->isEnabled());
        w->setBusy(false);
        QVERIFY(command->isEnabled());
    }

    void gotoUrlAndPicture()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        // GotoURL with a game ID and the picture button each open a page through the prompter: the
        // game page for that ID first, then the site root.
        w->GotoURL(u"13"_s);
        w.get<QPushButton>(u"imgBGGpowered"_s)->click();
        QCOMPARE(w.prompter->opened, (QList<QUrl>{QUrl(u"https://boardgamegeek.com/boardgame/13"_s),
                                                  QUrl(u"https://boardgamegeek.com"_s)}));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

#include "common/textfile.h"
#include "guitest.h"
#include "settings/inifile.h"
#include "settings/pathswindow.h"
#include "tempfolder.h"
#include "testregistry.h"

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

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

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
        auto *action = named<QAction>(w.window.get(), name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        if (!hint.isEmpty())
            QCOMPARE(action->toolTip(), hint);
    }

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
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->text(), caption);
        }
        QVERIFY(w->btnStop->isHidden());
        QVERIFY(w->meRes->isReadOnly());
        QVERIFY(!w->meGList->isReadOnly());
    }

    // Without a settings file every control shows its default.
    void defaultsWithoutSettingsFile()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        QCOMPARE(w->cbTagOwn->checkState(), Qt::Checked);
        for (QCheckBox *box : {w->cbTagPrev, w->cbTagTrade, w->cbTagWant, w->cbTagToPlay,
                               w->cbTagToBuy, w->cbTagWish, w->cbTagPre})
            QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        QVERIFY(named<QRadioButton>(w.window.get(), u"rgAction_0"_s)->isChecked());
        QCOMPARE(w->speWait->value(), 2000);
        QCOMPARE(w->cobGenre->currentText(), u"Boardgames"_s);
        QCOMPARE(w->cobCartomat->currentText(), u"Wait for user input"_s);
        QVERIFY(named<QRadioButton>(w.window.get(), u"rgImages_2"_s)->isChecked());
        QCOMPARE(w->dtpFromDate->date(), QDate(2000, 1, 1));
        // The display switches are off: the extra tools and the alternate
        // engine are hidden, the calls delay is bounded, the picture shows.
        QVERIFY(w->edtStart->isHidden());
        QVERIFY(w->edtEnd->isHidden());
        QVERIFY(w->cbEngineAlt->isHidden());
        QVERIFY(!w->imgBGGpowered->isHidden());
        QCOMPARE(w->speWait->minimum(), 2000);
        QCOMPARE(w->speWait->maximum(), 120000);
    }

    void startUpReadsAndShutdownWrites()
    {
        TempFolder home;
        home.write(u"tabulon.ini"_s,
                   "[main]\r\nuser=alice\r\ntag_prev=0\r\ntag_want=1\r\nimages=0\r\n"
                   "wait=500\r\ncartomat=3\r\naction=2\r\ndescri=0\r\nfull=1\r\nstart=100\r\n"
                   "hiddenfeature=1\r\ngenre=3\r\nsepa_tags=\" ; \"\r\nairplane_mode=1\r\n"
                   "[setup]\r\nshow_path=1\r\n[paths]\r\npaths_left=5\r\npaths_top=6\r\n"
                   "[rank]\r\nkeep=me\r\n");
        home.write(u"gamelist.txt"_s, "000013\r\n002301\r\n");
        home.write(u"result.txt"_s, "id,name\r\n13,\"A\"\r\n7,\"B\"\r\n");
        home.write(u"history.txt"_s, "bob\r\nalice\r\n");
        home.write(u"second.ini"_s, "[main]\r\nuser=carol\r\n");
        {
            WindowUnderTest w(home.path());
            w->show();
            QCOMPARE(w->cobUser->currentText(), u"alice"_s);
            QCOMPARE(w->cobUser->count(), 2);
            QCOMPARE(w->cbTagPrev->checkState(), Qt::Unchecked);
            QCOMPARE(w->cbTagWant->checkState(), Qt::Checked);
            QVERIFY(named<QRadioButton>(w.window.get(), u"rgImages_0"_s)->isChecked());
            QVERIFY(!w->rgRes->isEnabled()); // Images is "None"
            QVERIFY(named<QRadioButton>(w.window.get(), u"rgAction_2"_s)->isChecked());
            QCOMPARE(w->speWait->value(), 500); // unbounded with hiddenfeature
            QVERIFY(!w->cbEngineAlt->isHidden());
            QVERIFY(w->imgBGGpowered->isHidden());
            QVERIFY(!w->edtStart->isHidden());
            QCOMPARE(w->edtStart->text(), u"100"_s);
            QCOMPARE(w->cobCartomat->currentIndex(), 3);
            QCOMPARE(w->cobGenre->currentText(), u"Videogames"_s);
            QVERIFY(!w->cbDescri->isChecked());
            QCOMPARE(w->btnTogglePath->text(), u"Hide paths"_s);
            auto *paths = named<gui::TfrmPaths>(w.window.get(), u"frmPaths"_s);
            QVERIFY(paths->isVisible());
            QCOMPARE(paths->edtResult->text(), home.file(u"result.txt"_s));
            QCOMPARE(w->cobProfiles->count(), 1);
            QCOMPARE(w->cobProfiles->itemText(0), u"second.ini"_s);
            QCOMPARE(w->cobProfiles->currentIndex(), -1);
            QCOMPARE(w->meGList->toPlainText(), u"000013\n002301"_s);
            QCOMPARE(w->labCount1->text(), u"2"_s);
            QCOMPARE(w->labCount2->text(), u"2"_s);
            QVERIFY(w->meRes->toPlainText().startsWith(u"id,name\n13,"_s));
            QVERIFY(w->session().checkFirst);
            QVERIFY(w->session().lastDownload.isValid());

            // The person changes some options and the lists.
            w->cobUser->setCurrentText(u"dave"_s);
            w->cbTagOwn->setCheckState(Qt::PartiallyChecked);
            named<QRadioButton>(w.window.get(), u"rgImages_1"_s)->click();
            QVERIFY(w->rgRes->isEnabled());
            w->speWait->setValue(3000);
            w->cbDescri->setChecked(true);
            w->meGList->setPlainText(u"000013\n002301\n005403"_s);
            QCOMPARE(w->labCount1->text(), u"3"_s);
            w->actRemoveDup->trigger(); // nothing to remove, but shows again
            w->close();
            QVERIFY(w.prompter->messages.isEmpty());
        }
        const QString ini = home.file(u"tabulon.ini"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"user"_s), u"dave"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"tag_own"_s), u"2"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"tag_prev"_s), u"0"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"images"_s), u"1"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"wait"_s), u"3000"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"descri"_s), u"1"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"cartomat"_s), u"3"_s);
        QCOMPARE(iniValue(ini, u"main"_s, u"sepa_tags"_s), u"\" ; \""_s);
        QCOMPARE(iniValue(ini, u"setup"_s, u"show_path"_s), u"1"_s);
        QCOMPARE(iniValue(ini, u"rank"_s, u"keep"_s), u"me"_s);
        QVERIFY(iniValue(ini, u"main"_s, u"main_left"_s) != u"<absent>"_s);
        QVERIFY(iniValue(ini, u"paths"_s, u"paths_left"_s) != u"<absent>"_s);
        QCOMPARE(LoadTextFile(home.file(u"gamelist.txt"_s)),
                 (QStringList{u"000013"_s, u"002301"_s, u"005403"_s}));
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)),
                 (QStringList{u"id,name"_s, u"13,\"A\""_s, u"7,\"B\""_s}));
    }

    void profiles()
    {
        TempFolder home;
        home.write(u"tabulon.ini"_s, "[main]\r\nuser=alice\r\nlast_profile=second.ini\r\n");
        home.write(u"Second.INI"_s, "[main]\r\nuser=carol\r\ncountdup=1\r\n");
        WindowUnderTest w(home.path());
        // The profile named last is selected, but the settings file's values hold.
        QCOMPARE(w->cobProfiles->currentText(), u"second.ini"_s);
        QCOMPARE(w->cobUser->currentText(), u"alice"_s);

        // Choosing it loads it: its values, and defaults for what it lacks.
        w->cobProfiles->activated(0);
        QCOMPARE(w->cobUser->currentText(), u"carol"_s);
        QVERIFY(w->cbCountDup->isChecked());
        QVERIFY(w->cbCountDupRem->isEnabled());

        w.prompter->texts.enqueue(u"mine.txt"_s);
        w->actProfileSave->trigger();
        QCOMPARE(w.prompter->questions.last(), u"Save a new profile|Profile name"_s);
        QVERIFY(QFileInfo::exists(home.file(u"mine.ini"_s)));
        QCOMPARE(w->cobProfiles->currentText(), u"mine.ini"_s);
        QCOMPARE(iniValue(home.file(u"mine.ini"_s), u"main"_s, u"user"_s), u"carol"_s);

        // A cancelled name saves nothing.
        w->actProfileSave->trigger();
        QCOMPARE(w->cobProfiles->count(), 2);
    }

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
        QTest::addRow("single call, reload") << "cbSingleCall"
                                             << "cbOverXML" << false;
        QTest::addRow("single call, price") << "cbSingleCall"
                                            << "cbPrice" << false;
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
        for (bool on : {true, false, true}) {
            box->setChecked(on);
            QCOMPARE(target->isEnabled(), on == enabledWhenOn);
        }
    }

    void reloadDaysNeedBothBoxes()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->cbOverXML->setChecked(true);
        QVERIFY(w->speReload->isEnabled());
        w->cbSingleCall->setChecked(true);
        QVERIFY(!w->speReload->isEnabled());
        // The disabled boxes keep their states.
        QVERIFY(w->cbOverXML->isChecked());
        QVERIFY(w->cbPrice->isChecked());
    }

    void resolutionFollowsImages()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        QVERIFY(w->rgRes->isEnabled());
        named<QRadioButton>(w.window.get(), u"rgImages_0"_s)->click();
        QVERIFY(!w->rgRes->isEnabled());
        named<QRadioButton>(w.window.get(), u"rgImages_2"_s)->click();
        QVERIFY(w->rgRes->isEnabled());
    }

    // At start-up only "Download plays" enables the date range; afterwards
    // either plays box does.
    void dateRangeCommand()
    {
        TempFolder home;
        home.write(u"tabulon.ini"_s, "[main]\r\ndown_play_user=1\r\n");
        WindowUnderTest w(home.path());
        QVERIFY(!w->actDateEdit->isEnabled());
        w->cbDownLang->setChecked(true); // any change applies the rules again
        QVERIFY(w->actDateEdit->isEnabled());
        w->cbDownPlayUser->setChecked(false);
        QVERIFY(!w->actDateEdit->isEnabled());
        w->cbDownPlays->setChecked(true);
        QVERIFY(w->actDateEdit->isEnabled());
    }

    void checkFirstIsSetAgain()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->session().checkFirst = false;
        w->cbPrice->click(); // "Check ver." is on by default
        QVERIFY(w->session().checkFirst);
        w->session().checkFirst = false;
        w->cbCheckVer->setChecked(false);
        w->cbPrice->click();
        QVERIFY(!w->session().checkFirst);
        w->cbCheckVer->setChecked(true);
        QVERIFY(w->session().checkFirst);
        QVERIFY(w->property("CheckFirst").toBool());
    }

    void tagReset()
    {
        TempFolder home;
        home.write(u"tabulon.ini"_s, "[main]\r\ntag_own=0\r\ntag_trade=1\r\ntag_pre=0\r\n");
        WindowUnderTest w(home.path());
        QCOMPARE(w->session().settings.optionString(), u"02122220"_s);
        w->actTagReset->trigger();
        QCOMPARE(w->cbTagOwn->checkState(), Qt::Checked);
        QCOMPARE(w->cbTagTrade->checkState(), Qt::PartiallyChecked);
        QCOMPARE(w->session().settings.optionString(), u"12222222"_s);
    }

    void pathsToggle()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->show();
        auto *paths = named<gui::TfrmPaths>(w.window.get(), u"frmPaths"_s);
        QVERIFY(!paths->isVisible());
        w->btnTogglePath->click();
        QCOMPARE(w->btnTogglePath->text(), u"Hide paths"_s);
        QVERIFY(paths->isVisible());
        QVERIFY(w->session().settings.show_path);
        // Closing the paths window itself counts as hiding it.
        paths->close();
        QCOMPARE(w->btnTogglePath->text(), u"Show paths"_s);
        QVERIFY(!w->session().settings.show_path);
    }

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
        WindowUnderTest offline(home.path());
        offline->VersionCheck();
        QCOMPARE(offline->windowTitle(), u"Tabulon64 - Ver 1.29 (unable to contact website)"_s);
        QVERIFY(!offline->session().checkFirst);

        home.write(u"tabulon.ver"_s, "1.29\r\n");
        WindowUnderTest current(home.path());
        current->VersionCheck();
        QCOMPARE(current->windowTitle(), u"Tabulon64 - Ver 1.29 (this version is up-to-date)"_s);
        current->VersionCheck(); // once per run of the program
        QVERIFY(current.prompter->questions.isEmpty());

        home.write(u"tabulon.ver"_s, "1.3\r\n");
        WindowUnderTest newer(home.path());
        newer.prompter->yesNo.enqueue(true);
        newer->VersionCheck();
        QCOMPARE(newer.prompter->questions,
                 QStringList{u"A new version is available: 1.3\r\nDo you want to go to the "
                             u"website?"_s});
        QCOMPARE(newer.prompter->opened, QList<QUrl>{QUrl(u"http://127.0.0.1:9/tabulon"_s)});
        QCOMPARE(newer->windowTitle(), u"Tabulon64 - Ver 1.29"_s);
    }

    void gotoUrlAndPicture()
    {
        TempFolder home;
        WindowUnderTest w(home.path());
        w->GotoURL(u"13"_s);
        w->imgBGGpowered->click();
        QCOMPARE(w.prompter->opened, (QList<QUrl>{QUrl(u"https://boardgamegeek.com/boardgame/13"_s),
                                                  QUrl(u"https://boardgamegeek.com"_s)}));
    }
};

TABULON_TEST(TestMainWindow)
#include "tst_mainwindow.moc"

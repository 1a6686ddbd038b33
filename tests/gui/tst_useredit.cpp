/*
 * Tests the user-list editor, the pool setup dialog and the what-to-buy command. The Dialog helper
 * owns a temporary folder, a Session on it, a fake run control and a fake downloader whose bodies
 * map URLs to page text, so guild and buddy loads are served from memory. open() builds a new
 * editor each time, sets its List and shows it. The editor shows a " + " list as one user per line
 * and joins the lines back on OK. The remaining tests check guild and buddy loading, the saving of
 * extended user info, and how the pool dialog writes its values to Settings only on OK.
 */
#include "analysis/pooledit.h"
#include "common/textfile.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "guitest.h"
#include "lists/useredit.h"
#include "site/endpoints.h"
#include "sitepages.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

struct Dialog
{
    TempFolder home;
    Session session{home.path()};
    FakeRunControl run;
    FakeDownloader site;
    std::unique_ptr<gui::TfrmUserEdit> dialog;

    void open(const QString &list)
    {
        // Each call replaces the previous dialog. List is set before show, and the tests expect
        // the text box to be filled from it.
        dialog = std::make_unique<gui::TfrmUserEdit>(session, run, site);
        dialog->List = list;
        dialog->show();
    }
    template <typename T> T *get(const QString &name) { return named<T>(dialog.get(), name); }
    // The users text box, one user per line.
    QString text() { return get<QPlainTextEdit>(u"memUsers"_s)->toPlainText(); }
};

} // namespace

class TestUserEdit : public QObject
{
    Q_OBJECT

private slots:
    void listAsLinesAndBack()
    {
        Dialog d;
        d.open(u"alice + bob + carol"_s);
        QCOMPARE(d.dialog->windowTitle(), u"Edit users"_s);
        // "alice + bob + carol" is split at " + " into three lines.
        QCOMPARE(d.text(), u"alice\nbob\ncarol"_s);
        d.get<QPlainTextEdit>(u"memUsers"_s)->setPlainText(u"alice\nbob\n"_s);
        d.get<QPushButton>(u"btnOK"_s)->click();
        QVERIFY(d.dialog->Return);
        // The trailing empty line is dropped and the two names are joined with " + ".
        QCOMPARE(d.dialog->List, u"alice + bob"_s);

        d.open(u"ann - bob"_s);
        // A list joined with " - " is not split and stays as one line.
        QCOMPARE(d.text(), u"ann - bob"_s);
        d.get<QPushButton>(u"btnDeleteAll"_s)->click();
        QCOMPARE(d.text(), QString());
        d.get<QPushButton>(u"btnCancel"_s)->click();
        QVERIFY(!d.dialog->Return);
    }

    void guildAndItsHistory()
    {
        Dialog d;
        d.site.bodies.insert(GuildMembersUrl(d.session.site, u"1234"_s, 1),
                             GuildPage("My Guild", 1, {u"ann"_s, u"Bob"_s}));
        // Page 2 has no members, which ends the member fetch.
        d.site.bodies.insert(GuildMembersUrl(d.session.site, u"1234"_s, 2),
                             GuildPage("My Guild", 2, {}));
        d.open(u"bob"_s);
        d.get<QPushButton>(u"btnGuild"_s)->click();
        // Loading without an ID reports through the run control and changes nothing.
        QCOMPARE(d.run.messages, QStringList{u"You must specify a guild ID"_s});

        auto *guild = d.get<QComboBox>(u"cobGuild"_s);
        guild->setCurrentText(u"1234"_s);
        d.get<QPushButton>(u"btnGuild"_s)->click();
        // Bob from the guild is not added beside the existing bob, so the two are matched ignoring
        // case; ann is appended after the existing lines.
        QCOMPARE(d.text(), u"bob\nann"_s);
        QCOMPARE(guild->currentText(), u"My Guild [1234]"_s);
        // The label shows 2, the number of members on the fetched page.
        QCOMPARE(d.get<QLabel>(u"labGuild"_s)->text(), u"2"_s);
        QVERIFY(d.get<QPushButton>(u"btnOK"_s)->isEnabled());
        d.get<QPushButton>(u"btnCancel"_s)->click();
        // The guild is remembered in the settings and in guild.txt even though the dialog was
        // cancelled.
        QCOMPARE(d.session.settings.guild, u"My Guild [1234]"_s);
        QCOMPARE(LoadTextFile(d.home.file(u"guild.txt"_s)), QStringList{u"My Guild [1234]"_s});

        // The next time the guild is offered again.
        d.open(QString());
        guild = d.get<QComboBox>(u"cobGuild"_s);
        QCOMPARE(guild->count(), 1);
        QCOMPARE(guild->currentText(), u"My Guild [1234]"_s);
    }

    void buddiesSortAndMessages()
    {
        Dialog d;
        // The true flag asks for the user page with its buddies; here the page lists zed and Otto.
        d.site.bodies.insert(UserUrl(d.session.site, u"mara"_s, true),
                             "<?xml version=\"1.0\" encoding=\"utf-8\"?><user id=\"1\" "
                             "name=\"mara\"><buddies total=\"2\" page=\"1\"><buddy id=\"2\" "
                             "name=\"zed\" /><buddy id=\"3\" name=\"Otto\" "
                             "/></buddies></user>\n");
        d.open(u"otto"_s);
        d.get<QPushButton>(u"btnLoadB"_s)->click();
        QCOMPARE(d.run.messages, QStringList{u"You must specify an username"_s});
        d.get<QLineEdit>(u"edtUserB"_s)->setText(u"mara"_s);
        d.get<QPushButton>(u"btnLoadB"_s)->click();
        // Buddies are appended in page order, and Otto is added even though otto is already a
        // line.
        QCOMPARE(d.text(), u"otto\nzed\nOtto"_s);
        d.get<QPushButton>(u"btnSort"_s)->click();
        QCOMPARE(d.text(), u"otto\nOtto\nzed"_s);
    }

    void saveExtendedInfo()
    {
        Dialog d;
        // The space in the user name is encoded as %20 in the URL the fake answers.
        d.site.bodies.insert(UserUrl(d.session.site, u"Mara%20K"_s, false),
                             fixture(u"loader/side/user_mara.xml"_s));
        d.open(u"Mara K"_s);
        d.get<QPushButton>(u"btnSaveExtInfo"_s)->click();
        QCOMPARE(d.get<QLabel>(u"labMessage"_s)->text(), u"File saved <userdata.csv>"_s);
        // The saved file has two lines.
        QCOMPARE(LoadTextFile(d.home.file(u"userdata.csv"_s)).size(), 2);
        QVERIFY(d.get<QPushButton>(u"btnSaveExtInfo"_s)->isEnabled());

        // A program folder that cannot be written says so, not "saved".
        d.session.programFolder = d.home.file(u"missing/deeper/"_s);
        d.home.write(u"missing"_s, "a file in the way");
        d.get<QPushButton>(u"btnSaveExtInfo"_s)->click();
        QVERIFY(
            d.get<QLabel>(u"labMessage"_s)->text().startsWith(u"Cannot write userdata.csv: "_s));
    }

    void editUsersFromTheWindow()
    {
        TempFolder home;
        copyDemo(home.path());
        WindowUnderTest w(home.path());
        auto *user = w.get<QComboBox>(u"cobUser"_s);
        user->setCurrentText(u"ann + bob"_s);
        // The action is enabled by hand so that trigger() runs it.
        w.get<QAction>(u"actUserEdit"_s)->setEnabled(true);
        QCOMPARE(w.get<QAction>(u"actUserEdit"_s)->toolTip(), u"Edit users..."_s);
        QCOMPARE(w.get<QToolButton>(u"btnUserEdit"_s)->text(), u"..."_s);
        QString shown;
        whenModal<gui::TfrmUserEdit>([&](gui::TfrmUserEdit *dialog) {
            auto *users = named<QPlainTextEdit>(dialog, u"memUsers"_s);
            shown = users->toPlainText();
            users->setPlainText(users->toPlainText() + u"\ncy"_s);
            named<QPushButton>(dialog, u"btnOK"_s)->click();
        });
        w.get<QAction>(u"actUserEdit"_s)->trigger();
        QCOMPARE(shown, u"ann\nbob"_s);
        // The edited lines come back to the combo box joined with " + ".
        QCOMPARE(user->currentText(), u"ann + bob + cy"_s);
    }

    void poolDialog()
    {
        Settings s;
        s.games_pool_top = 7;
        s.buddies_pool = false;
        s.buddies_user = u"ann"_s;
        {
            // The second argument fills the buddies combo, which here has two entries.
            gui::TfrmPoolEdit dialog(s, {u"ann"_s, u"bob + cy"_s});
            QCOMPARE(dialog.windowTitle(), u"Setup"_s);
            QCOMPARE(named<QSpinBox>(&dialog, u"speGamesTop"_s)->value(), 7);
            // 20 is shown here although the test never set that value.
            QCOMPARE(named<QSpinBox>(&dialog, u"speToBuy"_s)->value(), 20);
            auto *buddies = named<QComboBox>(&dialog, u"cobUserBuddies"_s);
            QVERIFY(!buddies->isEnabled());
            QCOMPARE(buddies->count(), 2);
            named<QCheckBox>(&dialog, u"chkGeekBuddies"_s)->setChecked(true);
            QVERIFY(buddies->isEnabled());
            buddies->setCurrentText(u"bob"_s);
            named<QSpinBox>(&dialog, u"speUsers"_s)->setValue(3);
            named<QPushButton>(&dialog, u"btnCancel"_s)->click();
            // Cancel writes nothing back: buddies_pool stays false and users_pool keeps 10, not
            // the 3 that was typed.
            QVERIFY(!s.buddies_pool);
            QCOMPARE(s.users_pool, 10);
        }
        // The buddies combo is empty here, yet the typed name is still taken on OK.
        gui::TfrmPoolEdit dialog(s, {});
        named<QCheckBox>(&dialog, u"chkGeekBuddies"_s)->setChecked(true);
        named<QComboBox>(&dialog, u"cobUserBuddies"_s)->setCurrentText(u"bob"_s);
        named<QSpinBox>(&dialog, u"speUsers"_s)->setValue(3);
        named<QSpinBox>(&dialog, u"speGamesBot"_s)->setValue(-4); // no fewer than none
        named<QPushButton>(&dialog, u"btnOK"_s)->click();
        QVERIFY(s.buddies_pool);
        QCOMPARE(s.buddies_user, u"bob"_s);
        QCOMPARE(s.users_pool, 3);
        // A negative value ends up as 0, and the top value that was never touched keeps 7.
        QCOMPARE(s.games_pool_bot, 0);
        QCOMPARE(s.games_pool_top, 7);
    }

    // The demo folder keeps off the network: its rated games have no votes
    // in the cache, so no user is found and the ID list stays.
    void whatToBuyOffline()
    {
        TempFolder home;
        copyDemo(home.path());
        WindowUnderTest w(home.path());
        // The ID list is read before the command so the test can show that the command leaves it
        // unchanged.
        const QStringList before = w->commandHost().session().idList;
        QCOMPARE(w.get<QAction>(u"actWhatNext"_s)->text(), u"What to buy?"_s);
        QCOMPARE(w.get<QAction>(u"actPoolEdit"_s)->text(), u"S"_s);
        w.get<QAction>(u"actWhatNext"_s)->trigger();
        QCOMPARE(w.prompter->messages, QStringList{u"No users/geekbuddies found"_s});
        const QStringList report = LoadTextFile(home.file(u"whattobuy.txt"_s));
        // The report is still written with the voted-game sections, including game 13, but without
        // a users section.
        QCOMPARE(report.value(0), u"Highest voted games:"_s);
        QVERIFY(report.contains(u"13"_s));
        QVERIFY(report.contains(u"Lowest voted games:"_s));
        QVERIFY(!report.contains(u"Users:"_s));
        QCOMPARE(w->commandHost().session().idList, before);
        // The window is no longer busy once the command returns.
        QVERIFY(!w->isBusy());
    }
};

QTEST_MAIN(TestUserEdit)
#include "tst_useredit.moc"

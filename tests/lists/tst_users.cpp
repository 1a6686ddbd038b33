/*
 * Tests the user-list helpers: splitting and joining the plus-separated user box, reading a guild
 * ID from its selector, and loading users from guild pages, buddy lists and saved vote files, plus
 * writing userdata.csv. ListLoaderFixture supplies a session, run control, home folder and a fake
 * site. The site answers from bodies keyed by URL or from a serve callback, and records each
 * request's URL, file name and deleteFirst flag. The last test sends odd user names through
 * LoadBuddies, SaveUserData and LoadGuild. It checks their percent-encoded queries and that every
 * file made stays under the home folder.
 */
#include "common/textfile.h"
#include "listloaderfixture.h"
#include "lists/users.h"
#include "site/endpoints.h"
#include "sitepages.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Builds guild addresses from the session's own site config, so the fixture keys match what
// LoadGuild asks for.
QString guildUrl(const Session &session, const QString &id, int page)
{
    return GuildMembersUrl(session.site, id, page);
}

// User Mara K with two buddies, otto and Pia Z.
const QString kBuddies = u"<?xml version=\"1.0\" encoding=\"utf-8\"?><user id=\"7001\" "
                         "name=\"Mara K\"><firstname value=\"Mara\" />\n<buddies total=\"2\" "
                         "page=\"1\">\n<buddy id=\"7002\" name=\"otto\" />\n<buddy id=\"7003\" "
                         "name=\"Pia Z\" />\n</buddies>\n</user>\n"_s;

} // namespace

class TestUsers : public QObject
{
    Q_OBJECT

private slots:
    void userBoxAsLines()
    {
        QCOMPARE(SplitUserList(u"alice + bob + carol"_s),
                 (QStringList{u"alice"_s, u"bob"_s, u"carol"_s}));
        QCOMPARE(JoinUserList({u"alice"_s, u"bob"_s}), u"alice + bob"_s);
        // A user to subtract stays one line, as typed.
        QCOMPARE(SplitUserList(u"ann - bob + cy"_s), (QStringList{u"ann - bob"_s, u"cy"_s}));
        QCOMPARE(JoinUserList(SplitUserList(u"ann - bob + cy"_s)), u"ann - bob + cy"_s);
        // Empty entries are dropped when joining.
        QCOMPARE(JoinUserList({QString(), u"ann"_s, QString()}), u"ann"_s);
        QVERIFY(SplitUserList(QString()).isEmpty());

        QStringList users{u"bob"_s, u"Alice"_s, u"carl"_s, u"alice"_s};
        // Order ignores letter case, so Alice and alice both come before bob; between the two,
        // Alice comes first.
        SortUserList(users);
        QCOMPARE(users, (QStringList{u"Alice"_s, u"alice"_s, u"bob"_s, u"carl"_s}));
    }

    void guildIdOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addRow("plain") << u"1234"_s << u"1234"_s;
        // A number in brackets at the end of the text is the ID.
        QTest::addRow("named") << u"My Guild [1234]"_s << u"1234"_s;
        QTest::addRow("blanks") << u" 77 "_s << u"77"_s;
        // Without a closing bracket, the whole text is returned unchanged.
        QTest::addRow("only an opening bracket") << u"Guild [12"_s << u"Guild [12"_s;
    }
    void guildIdOf()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QCOMPARE(GuildIdOf(text), id);
    }

    // Pages until one has no new member: an empty "members" element, the
    // last page again, or none at all.
    void guildPages_data()
    {
        QTest::addColumn<QByteArray>("third");
        QTest::addRow("empty members") << GuildPage("My Guild", 3, {});
        QTest::addRow("last page again") << GuildPage("My Guild", 3, {u"cy"_s, u"Dee"_s});
        // The false argument leaves the members element out of the page.
        QTest::addRow("no members element") << GuildPage("My Guild", 3, {}, false);
    }
    void guildPages()
    {
        QFETCH(QByteArray, third);
        ListLoaderFixture f;
        f.site.bodies.insert(guildUrl(f.session, u"1234"_s, 1),
                             GuildPage("My Guild", 1, {u"ann"_s, u"Bob"_s}));
        f.site.bodies.insert(guildUrl(f.session, u"1234"_s, 2),
                             GuildPage("My Guild", 2, {u"cy"_s, u"Dee"_s}));
        f.site.bodies.insert(guildUrl(f.session, u"1234"_s, 3), third);
        // Page 4 is served but never asked for: three requests prove the load stopped at page 3.
        f.site.bodies.insert(guildUrl(f.session, u"1234"_s, 4), GuildPage("My Guild", 4, {u"x"_s}));
        QString selector = u"My Guild [1234]"_s;
        // Already listed in another letter case: not added again.
        QStringList users{u"bob"_s};
        // The selector is passed by reference; it is already in name [id] form here, so it stays
        // as given.
        const GuildLoadResult result = LoadGuild(f.session, f.run, f.site, selector, users);
        QCOMPARE(result.status, GuildLoadResult::Status::Done);
        // bob matches Bob, so Bob is not added. ann, cy and Dee are appended in page order, and
        // page 3's repeats add nothing.
        QCOMPARE(users, (QStringList{u"bob"_s, u"ann"_s, u"cy"_s, u"Dee"_s}));
        QCOMPARE(f.site.requests.size(), 3);
        // Page 3 is downloaded to geeklist/guild_1234_page_3.xml with deleteFirst set.
        QCOMPARE(f.site.requests[2].fileName, f.home.file(u"geeklist/guild_1234_page_3.xml"_s));
        QVERIFY(f.site.requests[2].deleteFirst);
        QCOMPARE(selector, u"My Guild [1234]"_s);
        QVERIFY(f.run.messages.isEmpty());
        QVERIFY(!f.run.inProgress());
    }

    void guildRenamedFromItsDocument()
    {
        ListLoaderFixture f;
        // The &amp; in the guild's name is unescaped, and the bare ID selector is rewritten as
        // name [id].
        f.site.bodies.insert(guildUrl(f.session, u"55"_s, 1), GuildPage("Dice &amp; Co", 1, {}));
        QString selector = u"55"_s;
        QStringList users;
        LoadGuild(f.session, f.run, f.site, selector, users);
        QCOMPARE(selector, u"Dice & Co [55]"_s);
    }

    void guildFailures_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("badFolder");
        QTest::addColumn<bool>("firstPage");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("users");
        QTest::addRow("no guild") << u"  "_s << false << true << u"You must specify a guild ID"_s
                                  << QStringList{};
        QTest::addRow("folder unusable")
            << u"1234"_s << true << true << u"Can't start, user files cache path is invalid!"_s
            << QStringList{};
        // Page 1 is served but page 2 is not: ann from page 1 stays in the list, and the load
        // still reports the data as not downloaded.
        QTest::addRow("second page not had")
            << u"1234"_s << false << true << u"Can't start, Guild data not downloaded!"_s
            << QStringList{u"ann"_s};
        QTest::addRow("first page not had")
            << u"1234"_s << false << false << u"Can't start, Guild data not downloaded!"_s
            << QStringList{};
    }
    void guildFailures()
    {
        QFETCH(QString, selector);
        QFETCH(bool, badFolder);
        QFETCH(bool, firstPage);
        QFETCH(QString, message);
        QFETCH(QStringList, users);
        ListLoaderFixture f;
        // A failed download is tried again a bounded number of times.
        f.session.settings.airplane_mode = false;
        if (badFolder) {
            f.home.write(u"blocker"_s, "a file");
            // The cache path sits under a file, so its folder cannot be made.
            f.session.settings.geeklistspath = f.home.file(u"blocker/sub"_s);
        }
        if (firstPage)
            f.site.bodies.insert(guildUrl(f.session, u"1234"_s, 1), GuildPage("G", 1, {u"ann"_s}));
        QStringList list;
        LoadGuild(f.session, f.run, f.site, selector, list);
        QCOMPARE(f.run.messages, QStringList{message});
        QCOMPARE(list, users);
    }

    void buddies()
    {
        ListLoaderFixture f;
        // UserUrl with true builds the buddy request. The name in the key is already
        // percent-encoded, as the loader sends it.
        f.site.bodies.insert(UserUrl(f.session.site, u"Mara%20K"_s, true), kBuddies.toUtf8());
        // A buddy already listed is added again.
        QStringList users{u"otto"_s};
        bool obtained = false;
        f.run.setInProgress(true);
        // The return value is the number of buddies appended, here 2, and obtained is set.
        QCOMPARE(LoadBuddies(f.session, f.run, f.site, users, u"Mara K"_s, &obtained), 2);
        QVERIFY(obtained);
        QCOMPARE(users, (QStringList{u"otto"_s, u"otto"_s, u"Pia Z"_s}));
        // The file name keeps the raw name with its blank.
        QCOMPARE(f.site.requests[0].fileName, f.home.file(u"geeklist/geekbuddies_Mara K.xml"_s));

        // A failed download adds nothing.
        QStringList none;
        // nobody is not served, so nothing is appended and obtained comes back false.
        QCOMPARE(LoadBuddies(f.session, f.run, f.site, none, u"nobody"_s, &obtained), 0);
        QVERIFY(!obtained);
        QVERIFY(none.isEmpty());
    }

    void usersFromVotes()
    {
        ListLoaderFixture f;
        // Result rows: two with IDs that have vote files, one whose ID is not a number, and one
        // with no vote file.
        f.session.slResult = {u"id,name"_s, u"13,Harbour"_s, u"822,\"Tile Town\""_s,
                              u"\"x\",no id"_s, u"99,no votes file"_s};
        // Vote files live in the csv data folder, named votes_ plus the six-digit ID.
        const QString csv = f.session.settings.dataFolder(f.session.settings.csvpath);
        QVERIFY(QDir().mkpath(csv));
        QVERIFY(SaveTextFile({u"\"user\";\"vote\";\"comment\";\"game_id\""_s,
                              u"\"ann\";7;\"fine\";000013"_s, u"\"Bob B\";6;\"\";000013"_s},
                             csv + u"votes_000013.csv"_s, false));
        QVERIFY(SaveTextFile({u"\"user\";\"vote\";\"comment\";\"game_id\""_s,
                              u"\"bob b\";5;\"\";000822"_s, u"\"cy\";8;\"\";000822"_s},
                             csv + u"votes_000822.csv"_s, false));
        QStringList users{u"ANN"_s};
        // The voters are ann, Bob B, bob b and cy. ann matches ANN and bob b matches Bob B
        // ignoring case, so only Bob B and cy are new, and the return is 2.
        QCOMPARE(UsersFromVotes(f.session, users), 2);
        QCOMPARE(users, (QStringList{u"ANN"_s, u"Bob B"_s, u"cy"_s}));
    }

    void userData()
    {
        ListLoaderFixture f;
        f.site.bodies.insert(UserUrl(f.session.site, u"Mara%20K"_s, false),
                             fixture(u"loader/side/user_mara.xml"_s));
        f.site.bodies.insert(UserUrl(f.session.site, u"ghost"_s, false),
                             fixture(u"loader/side/user_unknown.xml"_s));
        f.site.bodies.insert(UserUrl(f.session.site, u"gone"_s, false),
                             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<errors>\n\t<error>\n"
                             "\t\t<message>Invalid username specified</message>\n\t</error>\n"
                             "</errors>\n");
        QStringList shown;
        // " Mara K " is written as Mara K, so names are trimmed. The empty name is skipped,
        // leaving three users.
        const UserDataResult result = SaveUserData(
            f.session, f.run, f.site, {u" Mara K "_s, QString(), u"ghost"_s, u"gone"_s},
            [&](const QString &text) { shown.append(text); });
        QCOMPARE(result.status, UserDataResult::Status::Saved);
        QCOMPARE(result.users, 3);
        // The row for an unknown user: fourteen empty fields after the name.
        const QString empty = QStringList(14, u"\"\""_s).join(u';');
        // ghost's document gives N/A for the avatar and empty fields elsewhere; gone gets an
        // all-empty row plus a shown message.
        QCOMPARE(LoadTextFile(f.home.file(u"userdata.csv"_s)),
                 (QStringList{
                     u"\"username\";\"firstname\";\"lastname\";\"avatarlink\";\"yearregistered\";"
                     "\"lastlogin\";\"stateorprovince\";\"country\";\"webaddress\";"
                     "\"xboxaccount\";\"wiiaccount\";\"psnaccount\";\"battlenetaccount\";"
                     "\"steamaccount\";\"traderating\""_s,
                     u"\"Mara K\";\"Mara\";\"K&K\";\"N/A\";\"2011\";\"2024-05-30\";\"\";"
                     "\"Germany\";\"\";\"\";\"\";\"\";\"\";\"\";\"12\""_s,
                     u"\"ghost\";\"\";\"\";\"N/A\";"_s + QStringList(11, u"\"\""_s).join(u';'),
                     u"\"gone\";"_s + empty}));
        QVERIFY(shown.contains(u"Unknown user: gone"_s));
        QVERIFY(!f.run.inProgress());
    }

    void userDataStoppedWritesNothing()
    {
        ListLoaderFixture f;
        f.home.write(u"userdata.csv"_s, "old\r\n");
        // serve runs once per request. Clearing in-progress on the second call stops the run
        // before the third user.
        f.site.serve = [&](const QString &, int call) -> std::optional<QByteArray> {
            if (call == 2)
                f.run.setInProgress(false);
            return fixture(u"loader/side/user_mara.xml"_s);
        };
        const UserDataResult result =
            SaveUserData(f.session, f.run, f.site, {u"a"_s, u"b"_s, u"c"_s}, {});
        QCOMPARE(result.status, UserDataResult::Status::Stopped);
        // A stopped run leaves the old userdata.csv byte for byte.
        QCOMPARE(f.home.read(u"userdata.csv"_s), QByteArray("old\r\n"));
    }

    // Names typed by people go to the site percent-encoded and into file
    // names that cannot leave their folder.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("fileName");
        QTest::addRow("blanks") << u"Mara K"_s << u"Mara%20K"_s << u"Mara K"_s;
        QTest::addRow("quotes") << u"a\"b'c"_s << u"a%22b%27c"_s << u"a_b'c"_s;
        QTest::addRow("slash") << u"../../etc/passwd"_s << u"..%2F..%2Fetc%2Fpasswd"_s
                               << u".._.._etc_passwd"_s;
        QTest::addRow("dots") << u".."_s << u".."_s << u".."_s;
        QTest::addRow("query characters")
            << u"a&b=c?d#e+f"_s << u"a%26b%3Dc%3Fd%23e%2Bf"_s << u"a&b=c_d#e+f"_s;
        QTest::addRow("200 characters")
            << QString(200, u'x') << QString(200, u'x') << QString(200, u'x');
    }
    void hostileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(QString, fileName);
        ListLoaderFixture f;
        // Any URL without buddies=1 gets the user document.
        f.site.serve = [](const QString &url, int) -> std::optional<QByteArray> {
            if (url.contains(u"buddies=1"_s))
                return kBuddies.toUtf8();
            return fixture(u"loader/side/user_mara.xml"_s);
        };
        QStringList users;
        f.run.setInProgress(true);
        LoadBuddies(f.session, f.run, f.site, users, name);
        QCOMPARE(SaveUserData(f.session, f.run, f.site, {name}, {}).status,
                 UserDataResult::Status::Saved);
        QString guild = name;
        LoadGuild(f.session, f.run, f.site, guild, users);

        // One request per call: buddies, then user data, then guild page 1.
        QCOMPARE(f.site.requests.size(), 3);
        const QString base = f.session.site.base;
        // The query percent-encodes the blank, quotes, slash, &, =, ?, # and +; dots stay as they
        // are.
        QCOMPARE(f.site.requests[0].url,
                 base + u"/xmlapi2/user?name="_s + query + u"&top=1&buddies=1"_s);
        // File names replace the double quote, slash and question mark with an underscore and keep
        // the other characters, so ../../etc/passwd becomes .._.._etc_passwd.
        QCOMPARE(f.site.requests[0].fileName,
                 f.home.file(u"geeklist/geekbuddies_"_s + fileName + u".xml"_s));
        QCOMPARE(f.site.requests[1].url, base + u"/xmlapi2/user?name="_s + query + u"&top=1"_s);
        QCOMPARE(f.site.requests[1].fileName, f.home.file(u"user/"_s + fileName + u"_loc.xml"_s));
        QCOMPARE(f.site.requests[2].url,
                 base + u"/xmlapi2/guild?members=1&id="_s + query + u"&page=1"_s);
        QCOMPARE(f.site.requests[2].fileName,
                 f.home.file(u"geeklist/guild_"_s + fileName + u"_page_1.xml"_s));
        // Every file the run made is in the program folder's own folders.
        QDirIterator it(f.home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // Walks every file, hidden ones included, in all subfolders of the home folder.
        while (it.hasNext()) {
            const QString file = QDir(f.home.path()).relativeFilePath(it.next());
            QVERIFY2(file == u"userdata.csv"_s || file.startsWith(u"user/"_s) ||
                         file.startsWith(u"geeklist/"_s),
                     qPrintable(file));
            // No relative path may climb through a .. folder.
            QVERIFY2(!file.contains(u"/../"_s), qPrintable(file));
        }
    }
};

QTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"

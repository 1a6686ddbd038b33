/*
 * Runs the user-data and guild loaders against a local fake site, once with the built-in download
 * engine and once with curl, through the shared engines() data table. initTestCase starts the site
 * once and registers a fixed document for each exact request path. init then clears the request
 * log and rules before every row, so request counts start at zero. Each test builds a fresh Run,
 * calls one loader, and checks its status, how many requests reached the site, the texts shown and
 * the files or lists it produced.
 */
#include "common/textfile.h"
#include "fakerun.h"
#include "fakesite.h"
#include "lists/users.h"
#include "site/curl.h"
#include "site/internet.h"
#include "sitepages.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

// The users' documents through both download engines and the stand-in site.
class TestUsersSite : public QObject
{
    Q_OBJECT

    FakeSite m_site;

    // Per-test environment with its own home folder and session. Members are built in declaration
    // order, which matters here: session takes home's path, and net takes the session's download
    // context and run control, so reordering these fields would use unbuilt members.
    struct Run
    {
        TempFolder home;
        Session session{home.path()};
        FakeRunControl run;
        std::unique_ptr<TDMInternet> net;

        Run(const FakeSite &site, bool curl)
        {
            session.site.base = site.base();
            // The stand-in site sets no limit on the calls delay.
            session.settings.hiddenfeature = true;
            session.settings.wait = 0;
            // Chooses the curl engine when the row's curl column is true and the built-in one
            // otherwise.
            session.settings.engine_alt = curl;
            net = std::make_unique<TDMInternet>(DownloadContextOf(session), run);
            // Every request asks this lambda for a token; here it always returns an empty QString.
            net->setTokenSource([] { return QString(); });
        }
    };

    // Shared data table: each test that calls it runs twice, with the curl flag false and then
    // true.
    void engines()
    {
        QTest::addColumn<bool>("curl");
        QTest::addRow("built-in") << false;
        QTest::addRow("curl") << true;
    }

private slots:
    // Runs once for the whole class, so every row shares these documents. Only the rules and the
    // request log are reset per row, in init.
    void initTestCase()
    {
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        // The key spells the space in "Mara K" as %20, the form the request path takes.
        m_site.setDocument(u"/xmlapi2/user?name=Mara%20K&top=1"_s,
                           fixture(u"loader/side/user_mara.xml"_s));
        // For "gone" the site answers with an errors document; the test below expects the loader
        // to report this as an unknown user and still write a line for it.
        m_site.setDocument(u"/xmlapi2/user?name=gone&top=1"_s,
                           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<errors>\n\t<error>\n"
                           "\t\t<message>Invalid username specified</message>\n\t</error>\n"
                           "</errors>\n");
        m_site.setDocument(u"/xmlapi2/guild?members=1&id=1234&page=1"_s,
                           GuildPage("Meeples of the North", 1, {u"ann"_s, u"bob"_s}));
        m_site.setDocument(u"/xmlapi2/guild?members=1&id=1234&page=2"_s,
                           GuildPage("Meeples of the North", 2, {u"cy"_s, u"Mara K"_s}));
        m_site.setDocument(u"/xmlapi2/guild?members=1&id=1234&page=3"_s,
                           GuildPage("Meeples of the North", 3, {u"zoe"_s}));
        // Guild pages 1 to 3 carry members and page 4 is empty; the guild test expects the load to
        // stop after requesting this empty page.
        m_site.setDocument(u"/xmlapi2/guild?members=1&id=1234&page=4"_s,
                           GuildPage("Meeples of the North", 4, {}));
    }
    // Runs before each data row, so requestCount only counts this row's requests and no rule set
    // by an earlier row stays active.
    void init()
    {
        m_site.clearRequests();
        m_site.setRules({});
    }

    void userDocumentPreparedThenReal_data() { engines(); }
    void userDocumentPreparedThenReal()
    {
        QFETCH(bool, curl);
        // Curl rows are skipped, not failed, when curl is not available on the machine.
        if (curl && !TDMcurl::CurlPresent())
            QSKIP("curl is not installed");
        // The rule marks the Mara K document as a placeholder for three answers before the real
        // one. Three placeholders, one real answer and one request for "gone" make the five
        // requests checked below.
        m_site.setRules({QJsonObject{{u"match"_s, u"/xmlapi2/user?name=Mara%20K&top=1"_s},
                                     {u"placeholder"_s, true},
                                     {u"times"_s, 3}}});
        Run r(m_site, curl);
        QStringList shown;
        // The callback collects every text the loader shows, so the messages can be checked after
        // it returns.
        const UserDataResult result =
            SaveUserData(r.session, r.run, *r.net, {u"Mara K"_s, u"gone"_s},
                         [&](const QString &text) { shown.append(text); });
        QCOMPARE(result.status, UserDataResult::Status::Saved);
        QCOMPARE(m_site.requestCount(), 5);
        QVERIFY(shown.contains(
            u"Data for Mara K are scheduled for download from BGG, please wait..."_s));
        QVERIFY(shown.contains(u"Unknown user: gone"_s));
        // The file has a header and one line per requested user, which makes three lines.
        const QStringList lines = LoadTextFile(r.home.file(u"userdata.csv"_s));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].startsWith(u"\"Mara K\";\"Mara\";\"K&K\";\"N/A\";\"2011\""_s));
        // An unknown user still gets a line: its quoted name followed by 14 empty quoted fields,
        // joined by semicolons.
        QCOMPARE(lines[2], u"\"gone\";"_s + QStringList(14, u"\"\""_s).join(u';'));
    }

    void guildOfThreePages_data() { engines(); }
    void guildOfThreePages()
    {
        QFETCH(bool, curl);
        if (curl && !TDMcurl::CurlPresent())
            QSKIP("curl is not installed");
        Run r(m_site, curl);
        // The selector is both input and output: the guild id goes in, and the guild name with the
        // id in brackets comes back.
        QString selector = u"1234"_s;
        // The list starts with BOB. After the load, "bob" from page 1 is not added again despite
        // the different case, and the new names follow in page order.
        QStringList users{u"BOB"_s};
        const GuildLoadResult result = LoadGuild(r.session, r.run, *r.net, selector, users);
        QCOMPARE(result.status, GuildLoadResult::Status::Done);
        QCOMPARE(users, (QStringList{u"BOB"_s, u"ann"_s, u"cy"_s, u"Mara K"_s, u"zoe"_s}));
        // The fourth page, empty, ends the load.
        QCOMPARE(m_site.requestCount(), 4);
        QCOMPARE(selector, u"Meeples of the North [1234]"_s);
    }
};

QTEST_GUILESS_MAIN(TestUsersSite)
#include "tst_users_site.moc"

/*
 * Runs the table planner through the real TDMInternet download engine against a local HTTP site,
 * so retries, waits and the files written to the user folder are all tested. The site starts once
 * for the class and serves fixed vote and plays documents for ann and bob. init clears its
 * recorded requests and rules before each test. Each test builds its own Env with a new temporary
 * home. Rules given to setRules change how a path answers, for example refusing once with status
 * 429 and a retry delay, or sending slowly in chunks.
 */
#include "analysis/tableplanner.h"
#include "fakerun.h"
#include "fakesite.h"
#include "site/downloadcontext.h"
#include "site/internet.h"
#include "site/xmldocument.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

const QString kVotesAnn = u"/xmlapi2/collection?username=ann&rated=1&stats=1"_s;
const QString kVotesBob = u"/xmlapi2/collection?username=bob&rated=1&stats=1"_s;

// The page is written after "00", which gives the three-digit form only for pages 1 to 9; these
// tests use pages 1 and 2.
QString PlaysPath(const QString &user, int page)
{
    return u"/xmlapi2/plays?username="_s + user + u"&subtype=boardgame&page=00"_s +
           QString::number(page);
}

// A collection with a single rated item, whose rating text is copied as given.
QByteArray Votes(int id, const char *rating)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
           "<items totalitems=\"1\" termsofuse=\"x\">\n<item objecttype=\"thing\" objectid=\"" +
           QByteArray::number(id) +
           "\" subtype=\"boardgame\" collid=\"5\">\n<name sortindex=\"1\">G</name>\n"
           "<stats minplayers=\"2\" maxplayers=\"4\">\n<rating value=\"" +
           QByteArray(rating) +
           "\"><usersrated value=\"9\" /></rating>\n</stats>\n<status own=\"1\" />\n</item>\n"
           "</items>\n";
}

// A page with a single play of the given ID on the given date.
QByteArray Plays(const QString &user, int id, const char *date)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<plays username=\"" + user.toUtf8() +
           "\" userid=\"3\" total=\"1\" page=\"1\">\n<play id=\"77\" date=\"" + QByteArray(date) +
           "\" quantity=\"1\" length=\"0\" incomplete=\"0\" nowinstats=\"0\" location=\"\">\n"
           "<item name=\"Catan\" objecttype=\"thing\" objectid=\"" +
           QByteArray::number(id) +
           "\"><subtypes><subtype value=\"boardgame\" /></subtypes>"
           "</item>\n</play>\n</plays>\n";
}

// An empty page 2 that follows each user's single page of plays.
const QByteArray kNoPlays =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<plays username=\"x\" userid=\"3\" total=\"1\" page=\"2\">\n</plays>\n";

// One game, Catan, marked "B" for 2 players only, which fits ann and bob seated together.
QStringList Result()
{
    QString header = u"id,name,image,exp,basegame,playingtime"_s;
    QString line = u"13,Catan,,N,0,60"_s;
    for (int n = 1; n <= 20; ++n) {
        header += u',' + QString::number(n) + u"player"_s;
        line += n == 2 ? u",B"_s : u",N"_s;
    }
    return {header, line};
}

} // namespace

// The planner's downloads through the real engine and the stand-in site.
class TestTablePlannerSite : public QObject
{
    Q_OBJECT

    FakeSite m_site;

    struct Env
    {
        TempFolder home;
        Session session{home.path()};
        FakeRunControl run;
        std::unique_ptr<TDMInternet> net;
        std::unique_ptr<TablePlanner> planner;
        QRandomGenerator rng{7};

        // The session fields are set before net is built from DownloadContextOf(session), and net
        // must exist before the planner takes a reference to it.
        explicit Env(const FakeSite &site)
        {
            session.site.base = site.base();
            session.settings.hiddenfeature = true;
            session.settings.wait = 0;
            net = std::make_unique<TDMInternet>(DownloadContextOf(session), run);
            net->setTokenSource([] { return QString(); });
            planner = std::make_unique<TablePlanner>(session, run, *net);
            planner->setList(Result());
            planner->setToday(QDate(2024, 6, 15));
        }
        PlanOutcome plan()
        {
            return planner->Execute({u"ann"_s, u"bob"_s}, {}, TableSettings{}, rng);
        }
        // Every file of the user folder, each a whole document.
        QStringList userFiles() const
        {
            QStringList names;
            QDir dir(home.file(u"user"_s));
            for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
                pugi::xml_document doc;
                if (!LoadXmlInto(doc, dir.filePath(name)).ok)
                    names.append(name + u" (broken)"_s);
                else
                    names.append(name);
            }
            return names;
        }
    };

private slots:
    void initTestCase()
    {
        // The site has to be running before any Env reads its base URL.
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        m_site.setDocument(kVotesAnn, Votes(13, "8"));
        m_site.setDocument(kVotesBob, Votes(13, "7.5"));
        m_site.setDocument(PlaysPath(u"ann"_s, 1), Plays(u"ann"_s, 14, "2024-06-01"));
        m_site.setDocument(PlaysPath(u"ann"_s, 2), kNoPlays);
        m_site.setDocument(PlaysPath(u"bob"_s, 1), Plays(u"bob"_s, 14, "2023-01-01"));
        m_site.setDocument(PlaysPath(u"bob"_s, 2), kNoPlays);
    }
    void init()
    {
        // Rules and request logs from one test must not leak into the next one.
        m_site.clearRequests();
        m_site.setRules({});
    }

    void downloadsOnceAndWaitsOutRefusals()
    {
        // The site first refuses bob's votes as too many requests.
        m_site.setRules({QJsonObject{{u"match"_s, kVotesBob},
                                     {u"status"_s, 429},
                                     {u"retry_after"_s, u"2"_s},
                                     {u"times"_s, 1}}});
        Env env(m_site);
        const PlanOutcome first = env.plan();
        QCOMPARE(first.status, PlanOutcome::Status::Done);
        QCOMPARE(env.planner->slUserVote.value(u"bob|13"_s), 7.5);
        QVERIFY(env.planner->slUserHist.contains(u"ann|14"_s));
        // The retry_after of "2" seconds has to show up as at least 2000 ms of waiting counted by
        // the run control.
        QVERIFY(env.run.waitedMs >= 2000); // the refusal's pause, counted
        QStringList keys;
        for (const auto &r : m_site.requests())
            keys.append(r.key);
        // bob's votes appear twice, once refused and once retried. Each user's votes come before
        // that user's plays pages, and all of ann's requests come before bob's.
        QCOMPARE(keys,
                 (QStringList{kVotesAnn, PlaysPath(u"ann"_s, 1), PlaysPath(u"ann"_s, 2), kVotesBob,
                              kVotesBob, PlaysPath(u"bob"_s, 1), PlaysPath(u"bob"_s, 2)}));

        // A second run of the same window, and a new window, fetch nothing.
        m_site.clearRequests();
        env.plan();
        // A new planner on the same session reads what the first run saved, so the site gets no
        // requests.
        TablePlanner again(env.session, env.run, *env.net);
        again.setList(Result());
        again.Execute({u"ann"_s, u"bob"_s}, {}, TableSettings{}, env.rng);
        QCOMPARE(m_site.requestCount(), 0);
        QCOMPARE(again.slUserVote.value(u"ann|13"_s), 8.0);
    }

    void stopDuringDownloads()
    {
        // bob's plays come slowly; Stop is pressed while they arrive.
        m_site.setRules({QJsonObject{
            {u"match"_s, PlaysPath(u"bob"_s, 1)}, {u"slow_ms"_s, 200}, {u"chunks"_s, 20}}});
        Env env(m_site);
        QElapsedTimer timer;
        // The fifth request is bob's plays page 1, after ann's three and bob's votes. About 400 ms
        // after that, the run is marked as no longer in progress, which acts like pressing Stop.
        env.run.onProcessEvents = [&](int) {
            if (m_site.requestCount() >= 5 && !timer.isValid())
                timer.start();
            if (timer.isValid() && timer.elapsed() > 400)
                env.run.setInProgress(false);
        };
        const PlanOutcome out = env.plan();
        QCOMPARE(out.status, PlanOutcome::Status::Stopped);
        QVERIFY(!env.planner->log().join(u'\n').contains(u"Table n°"_s));
        // A stop is not logged as a failed download.
        QVERIFY(!env.planner->log().join(u'\n').contains(u"not downloaded"_s));
        // What was had is whole; the page cut short left nothing.
        QCOMPARE(env.userFiles(), (QStringList{u"ann_play001.xml"_s, u"ann_play002.xml"_s,
                                               u"ann_vote.xml"_s, u"bob_vote.xml"_s}));
        // The busy state is switched on and off exactly once, even when the run is stopped.
        QCOMPARE(env.run.busyChanges, (QList<bool>{true, false}));
        QVERIFY(!env.run.inProgress());

        // The next run goes on from there.
        m_site.setRules({});
        env.run.onProcessEvents = {};
        // With the slow rule gone, a later run fetches bob's missing history and finishes.
        QCOMPARE(env.plan().status, PlanOutcome::Status::Done);
        QVERIFY(env.planner->slUserHist.contains(u"bob|14"_s));
    }
};

QTEST_GUILESS_MAIN(TestTablePlannerSite)
#include "tst_tableplanner_site.moc"

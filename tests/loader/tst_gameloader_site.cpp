#include "common/commatext.h"
#include "common/textfile.h"
#include "fakerun.h"
#include "fakesite.h"
#include "loader/gameloader.h"
#include "loader/sidedata.h"
#include "site/curl.h"
#include "site/internet.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kGames = 25;
constexpr int kFirstId = 101;

QByteArray gameElement(int id)
{
    return "<boardgame objectid=\"" + QByteArray::number(id) +
           "\">\n<yearpublished>2001</yearpublished>\n<minplayers>2</minplayers>\n"
           "<maxplayers>4</maxplayers>\n<playingtime>45</playingtime>\n<age>10</age>\n"
           "<name primary=\"true\" sortindex=\"1\">Game " +
           QByteArray::number(id) +
           "</name>\n<statistics page=\"1\"><ratings><usersrated>12</usersrated>"
           "<average>7.25</average><bayesaverage>6.1</bayesaverage></ratings></statistics>\n"
           "</boardgame>\n";
}

QByteArray answer(int firstId, int count)
{
    QByteArray games;
    for (int id = firstId; id < firstId + count; ++id)
        games += gameElement(id);
    return "<boardgames termsofuse=\"https://example.invalid/xmlapi/termsofuse\">\n" + games +
           "</boardgames>\n";
}

QString idRange(int firstId, int count)
{
    QStringList ids;
    for (int id = firstId; id < firstId + count; ++id)
        ids.append(QString::number(id));
    return ids.join(u',');
}

} // namespace

// The game loader with the real download engines against the fake site.
class TestGameLoaderSite : public QObject
{
    Q_OBJECT

    FakeSite m_site;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_site.start(), qPrintable(m_site.error()));
        for (int id = kFirstId; id < kFirstId + kGames; ++id)
            m_site.setDocument(u"/xmlapi/boardgame/%1?stats=1"_s.arg(id), answer(id, 1));
        m_site.setDocument(u"/xmlapi/boardgame/"_s + idRange(kFirstId, 20) + u"?stats=1"_s,
                           answer(kFirstId, 20));
        m_site.setDocument(u"/xmlapi/boardgame/"_s + idRange(kFirstId + 20, 5) + u"?stats=1"_s,
                           answer(kFirstId + 20, 5));
    }
    void init() { m_site.clearRequests(); }

    void fetchesEveryGame_data()
    {
        QTest::addColumn<bool>("curl");
        QTest::addColumn<bool>("singleCall");
        QTest::addColumn<int>("requests");
        QTest::addRow("built-in, single call") << false << true << 2;
        QTest::addRow("built-in, one call per game") << false << false << kGames;
        QTest::addRow("curl, single call") << true << true << 2;
        QTest::addRow("curl, one call per game") << true << false << kGames;
    }
    void fetchesEveryGame()
    {
        QFETCH(bool, curl);
        QFETCH(bool, singleCall);
        QFETCH(int, requests);
        if (curl && !TDMcurl::CurlPresent())
            QSKIP("curl is not installed");
        TempFolder home;
        Session session(home.path());
        session.site.base = m_site.base();
        // The fake site sets no limit on the calls delay.
        session.settings.hiddenfeature = true;
        session.settings.wait = 0;
        session.settings.price = false;
        session.settings.engine_alt = curl;
        for (int id = kFirstId; id < kFirstId + kGames; ++id)
            session.idList.append(QString::number(id));
        FakeRunControl run;
        TDMInternet net(DownloadContextOf(session), run);
        net.setTokenSource([] { return u"0f8fad5b-d9cb-469f-a165-70867728950e"_s; });
        GameSideData side;
        GameLoader loader(session, run, net, side);

        const LoadOutcome outcome = loader.run(singleCall);
        QCOMPARE(outcome.status, LoadOutcome::Status::Completed);
        QCOMPARE(outcome.gamesWritten, kGames);
        QCOMPARE(m_site.requestCount(), requests);
        const QStringList lines = LoadTextFile(home.file(u"result.txt"_s));
        QCOMPARE(lines.size(), 1 + kGames);
        QCOMPARE(FirstCommaItem(lines.last()), QString::number(kFirstId + kGames - 1));

        // A second run finds everything in the cache, except the batch
        // files, which each single-call run starts afresh.
        m_site.clearRequests();
        QCOMPARE(loader.run(singleCall).status, LoadOutcome::Status::Completed);
        QCOMPARE(m_site.requestCount(), singleCall ? 2 : 0);
    }
};

QTEST_GUILESS_MAIN(TestGameLoaderSite)
#include "tst_gameloader_site.moc"

// The loader reads and parses cached documents on worker threads; whatever
// the number of threads, a run must write the same bytes and ask the same
// questions as a run on one thread.

#include "common/textfile.h"
#include "fakerun.h"
#include "loader/gameloader.h"
#include "loader/sidedata.h"
#include "site/downloader.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kGames = 400;

QByteArray padded(int id)
{
    return QByteArray::number(id).rightJustified(6, '0');
}

// A game document whose links, names and texts vary with the ID, so that
// every side table gets rows, repeats and links met from both sides.
QByteArray gameDocument(int id)
{
    static const char *const names[] = {"Harbour", "Äpfel & Birnen", "Ткачи",
                                        "森の道",  "Quote \"Q\"",    "Comma, Inc."};
    static const char *const people[] = {"Ada Brightwater", "ada brightwater", "Jörg Fenn",
                                         "Mika Rautio", "李 明"};
    QByteArray g = "<boardgame objectid=\"" + QByteArray::number(id) + "\">\n";
    g += "<yearpublished>" + QByteArray::number(1990 + id % 30) + "</yearpublished>\n";
    g += "<minplayers>" + QByteArray::number(1 + id % 3) + "</minplayers><maxplayers>" +
         QByteArray::number(2 + id % 5) + "</maxplayers>\n";
    g += "<playingtime>" + QByteArray::number(15 * (1 + id % 8)) + "</playingtime>\n";
    g += "<name primary=\"true\" sortindex=\"1\">" + QByteArray(names[id % 6]) + " " +
         QByteArray::number(id) + "</name>\n";
    if (id % 4 == 0)
        g += "<name sortindex=\"1\">Other " + QByteArray::number(id) + "</name>\n";
    g += "<description>A game about &amp;quot;number&amp;quot; " + QByteArray::number(id) +
         ".&lt;br/&gt;&lt;br/&gt;Second paragraph, with a comma.</description>\n";
    for (int k = 0; k < 1 + id % 3; ++k) {
        const int person = (id + k) % 5;
        g += "<boardgamedesigner objectid=\"" + QByteArray::number(700 + person) + "\">" +
             people[person] + "</boardgamedesigner>\n";
    }
    g += "<boardgamepublisher objectid=\"" + QByteArray::number(800 + id % 7) + "\">Press " +
         QByteArray::number(id % 7) + "</boardgamepublisher>\n";
    g += "<boardgamecategory objectid=\"" + QByteArray::number(1000 + id % 9) + "\">Category " +
         QByteArray::number(id % 9) + "</boardgamecategory>\n";
    if (id % 5 == 0)
        g += "<boardgamecategory objectid=\"1042\">Expansion for Base-game</boardgamecategory>\n";
    g += "<boardgamemechanic objectid=\"" + QByteArray::number(2000 + id % 11) + "\">Mechanic " +
         QByteArray::number(id % 11) + "</boardgamemechanic>\n";
    g += "<boardgamefamily objectid=\"" + QByteArray::number(3000 + id % 13) + "\">Family " +
         QByteArray::number(id % 13) + "</boardgamefamily>\n";
    // Expansions seen from the base game and from the expansion.
    if (id % 5 == 0)
        g += "<boardgameexpansion objectid=\"" + QByteArray::number(id - 1) +
             "\" inbound=\"true\">Base " + QByteArray::number(id - 1) + "</boardgameexpansion>\n";
    if (id % 5 == 4)
        g += "<boardgameexpansion objectid=\"" + QByteArray::number(id + 1) + "\">Expansion " +
             QByteArray::number(id + 1) + "</boardgameexpansion>\n";
    if (id % 7 == 0)
        g += "<boardgameimplementation objectid=\"" + QByteArray::number(id / 7) + "\">Older " +
             QByteArray::number(id / 7) + "</boardgameimplementation>\n";
    g += "<statistics page=\"1\"><ratings><usersrated>" + QByteArray::number(id * 3) +
         "</usersrated><average>" + QByteArray::number(5 + (id % 40) / 10.0) +
         "</average><bayesaverage>6.1</bayesaverage><ranks><rank type=\"subtype\" id=\"1\" "
         "name=\"boardgame\" friendlyname=\"Board Game Rank\" value=\"" +
         QByteArray::number(id) +
         "\" bayesaverage=\"6.1\"/></ranks><stddev>1.2</stddev><median>0</median>"
         "<owned>40</owned><trading>1</trading><wanting>2</wanting><wishing>3</wishing>"
         "<numcomments>5</numcomments><numweights>6</numweights>"
         "<averageweight>2.5</averageweight></ratings></statistics>\n</boardgame>\n";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<boardgames termsofuse=\"x\">\n" + g +
           "</boardgames>\n";
}

struct Run
{
    LoadOutcome outcome;
    QMap<QString, QByteArray> files;
    QStringList messages;
    QStringList questions;
};

} // namespace

class TestLoaderThreads : public QObject
{
    Q_OBJECT
    TempFolder m_cache; // the documents every run starts from

    // The cache of a run: a link to each document (a copy of hundreds of
    // files is slow where every file is synced), so a run may delete one.
    void linkCache(const TempFolder &home)
    {
        QDir().mkpath(home.file(u"xml"_s));
        const QStringList names = QDir(m_cache.path()).entryList(QDir::Files);
        for (const QString &name : names)
            QVERIFY(QFile::link(m_cache.file(name), home.file(u"xml/"_s + name)));
    }

    // One run on a fresh copy of the cache with the given settings.
    Run load(int threads, const QStringList &settings, const QStringList &idList)
    {
        TempFolder home;
        linkCache(home);
        Session session(home.path());
        session.settings.airplane_mode = true;
        session.settings.price = false;
        session.settings.load_threads = threads;
        for (const QString &s : settings) {
            if (s == u"descri")
                session.settings.descri = true;
            else if (s == u"alt")
                session.settings.save_alt_result = true;
            else if (s == u"countdup")
                session.settings.countdup = true;
            else if (s == u"novalid")
                session.settings.valid_xml = false;
            else if (s == u"reload") {
                session.settings.overxml = true;
                session.settings.reload = 30;
            }
        }
        session.idList = idList;
        FakeRunControl run;
        run.defaultYesNo = true; // a file that cannot be read is deleted
        OfflineDownloader offline;
        GameSideData side;
        GameLoader loader(session, run, offline, side);
        Run r;
        r.outcome = loader.run(false);
        r.files = filesBelow(home.path());
        // The runs' folders differ; what is said in them must not.
        r.messages = run.messages.replaceInStrings(home.path(), u"HOME/"_s);
        r.questions = run.questions.replaceInStrings(home.path(), u"HOME/"_s);
        return r;
    }

private slots:
    void initTestCase()
    {
        for (int id = 1; id <= kGames; ++id)
            m_cache.write(QString::fromLatin1(padded(id) + ".xml"), gameDocument(id));
        // Not well-formed, of another root, empty, and long out of date.
        m_cache.write(u"000401.xml"_s, "<boardgames><boardgame objectid=\"401\"><name>Tr");
        m_cache.write(u"000402.xml"_s, "<html><body>Please try again later</body></html>");
        m_cache.write(u"000403.xml"_s, QByteArray());
        QFile old(m_cache.write(u"000404.xml"_s, gameDocument(404)));
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTimeUtc().addDays(-400),
                                QFileDevice::FileModificationTime));
    }

    void sameBytesOnEveryThreadCount_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addRow("defaults") << QStringList{};
        QTest::addRow("descriptions, alternate result, duplicates counted")
            << QStringList{u"descri"_s, u"alt"_s, u"countdup"_s};
        QTest::addRow("no well-formedness check") << QStringList{u"novalid"_s, u"alt"_s};
        QTest::addRow("cache renewed after 30 days") << QStringList{u"reload"_s, u"alt"_s};
    }

    void sameBytesOnEveryThreadCount()
    {
        QFETCH(QStringList, settings);
        QStringList ids;
        for (int id = 1; id <= kGames; ++id)
            ids.append(QString::fromLatin1(padded(id)));
        // Repeats (also of the broken document, which the first meeting may
        // delete), lines without an ID, and files that are not usable.
        ids.insert(10, u"000401"_s);
        ids.insert(50, u"just a note"_s);
        ids.insert(100, u"000007"_s);
        ids.insert(200, u"000401"_s);
        ids.insert(250, u"000402"_s);
        ids.insert(260, u"000403"_s);
        ids.insert(270, u"000404"_s);
        ids.insert(280, u"000405"_s); // not cached at all
        ids.append(u"000001"_s);

        const Run one = load(1, settings, ids);
        QCOMPARE(one.outcome.status, LoadOutcome::Status::Completed);
        // Not a vacuous comparison: the run wrote most games and its tables.
        QVERIFY2(one.outcome.gamesWritten >= kGames,
                 qPrintable(QString::number(one.outcome.gamesWritten)));
        QVERIFY(one.files.contains(u"result.txt"_s));
        QVERIFY(one.files.size() > 20);
        for (const int threads : {2, 5}) {
            const Run many = load(threads, settings, ids);
            QCOMPARE(many.outcome.status, one.outcome.status);
            QCOMPARE(many.outcome.gamesWritten, one.outcome.gamesWritten);
            QCOMPARE(many.messages, one.messages);
            QCOMPARE(many.questions, one.questions);
            QCOMPARE(many.files.keys(), one.files.keys());
            for (auto it = one.files.cbegin(); it != one.files.cend(); ++it)
                QVERIFY2(many.files.value(it.key()) == it.value(),
                         qPrintable(u"%1 differs with %2 threads"_s.arg(it.key()).arg(threads)));
        }
    }

    // Stop while the workers are reading ahead: nothing is written and the
    // run ends at once.
    void stopWithWorkersAhead()
    {
        TempFolder home;
        linkCache(home);
        Session session(home.path());
        session.settings.airplane_mode = true;
        session.settings.price = false;
        session.settings.load_threads = 4;
        for (int id = 1; id <= kGames; ++id)
            session.idList.append(QString::number(id));
        FakeRunControl run;
        run.stopAtProcessEvents = 40;
        OfflineDownloader offline;
        GameSideData side;
        GameLoader loader(session, run, offline, side);
        const LoadOutcome outcome = loader.run(false);
        QCOMPARE(outcome.status, LoadOutcome::Status::Stopped);
        QVERIFY(outcome.linesRead < kGames);
        QVERIFY(!QFile::exists(home.file(u"result.txt"_s)));
    }
};

QTEST_GUILESS_MAIN(TestLoaderThreads)
#include "tst_loaderthreads.moc"

/*
 * Tests the game filter: reading and writing the filter file in a home folder, and counting or
 * removing games in a result list whose first line holds the column names. It also covers the
 * per-line predicate a loader can use, and applying the session's filter with a save of the result
 * file. Each slot makes its own TempFolder, so no file carries over between slots. The apply tests
 * check that a refused filter or a failed save leaves both slResult and the result file exactly as
 * they were.
 */
#include "common/textfile.h"
#include "consumers/gamefilter.h"
#include "readonlyfolder.h"
#include "resultlines.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QLocale>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A header and four games. The last two lines are the same game 5, so every count below includes
// both copies.
const QStringList kGames = {u"id,name,yearpublished,count"_s, u"13,\"Catan\",1995,1"_s,
                            u"822,\"Carcassonne\",2000,1"_s, u"5,\"Acquire\",1964,2"_s,
                            u"5,\"Acquire\",1964,2"_s};

} // namespace

class TestGameFilter : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every slot and sets the C locale as default, so numbers in conditions such as
    // ">1990" parse and print the same on any machine.
    void init() { QLocale::setDefault(QLocale::c()); }

    void filterFile()
    {
        TempFolder home;
        QStringList conditions{u"kept"_s};
        QString message;
        // With no filter.txt yet, the load fails, leaves the caller's list as it was, and names
        // the file it looked for in the message.
        QVERIFY(!LoadGameFilter(home.path(), conditions, &message));
        QCOMPARE(conditions, QStringList{u"kept"_s});
        QVERIFY2(message.contains(home.file(u"filter.txt"_s)), qPrintable(message));

        // The check below reads the raw bytes: the saved file starts with a UTF-8 BOM, keeps the
        // accent as UTF-8 and ends lines with CRLF.
        QVERIFY(SaveGameFilter(home.path(), {u"[name]@Café"_s, u"[yearpublished]>1990"_s}, true));
        QVERIFY(home.read(u"filter.txt"_s).startsWith("\xEF\xBB\xBF[name]@Caf\xC3\xA9\r\n"));
        QVERIFY(LoadGameFilter(home.path(), conditions));
        QCOMPARE(conditions, (QStringList{u"[name]@Café"_s, u"[yearpublished]>1990"_s}));

        // Not UTF-8: read in the Windows code page.
        home.write(u"filter.txt"_s, "[name]@Caf\xE9\r\n");
        QVERIFY(LoadGameFilter(home.path(), conditions));
        QCOMPARE(conditions, QStringList{u"[name]@Café"_s});
    }

    void removeAndCount()
    {
        QStringList list = kGames;
        // The list's own header names the values, "count" included.
        QCOMPARE(CountPassingGames(list, {u"[count]=1"_s}), 2);
        // Catan is the only game passing both lines: Carcassonne fails the name condition and both
        // Acquire copies fail the year, so 3 go and the header stays.
        QCOMPARE(RemoveFilteredGames(list, {u"[yearpublished]>=1990"_s, u"[name]#Carc"_s}), 3);
        QCOMPARE(GameIds(list), QStringList{u"13"_s});
        QCOMPARE(list.first(), kGames.first());

        list = kGames;
        // No conditions remove nothing.
        QCOMPARE(RemoveFilteredGames(list, {}), 0);
        QCOMPARE(list, kGames);
        QCOMPARE(RemoveFilteredGames(list, {u""_s}), 4); // an empty line fails every game
        QCOMPARE(list, QStringList{kGames.first()});
    }

    void loaderHook()
    {
        // The condition writes ID in capitals while the names are lower case, so the name lookup
        // ignores case. 13 < 100 passes; 822 does not.
        const auto hook = GameFilterHook({u"[ID]<100"_s});
        const QStringList names{u"id"_s, u"name"_s};
        QVERIFY(hook(u"13,Catan"_s, names));
        QVERIFY(!hook(u"822,Carcassonne"_s, names));
        // Other names: the lookup is made again.
        QVERIFY(hook(u"Catan,822"_s, {u"name"_s, u"x"_s})); // no id: empty < 100 as text
    }

    void applySavesTheResult()
    {
        TempFolder home;
        Session session(home.path());
        session.settings.result = home.file(u"result.txt"_s);
        session.settings.save_unicode = false;
        session.slResult = kGames;
        session.gameFilter = {u"[yearpublished]<2000"_s};
        session.settings.filtered = false; // applying ignores the switch
        // Only Carcassonne (2000) fails "<2000". Both copies of 5 stay, so 1 game is removed.
        const ApplyFilterOutcome outcome = ApplyGameFilter(session);
        QVERIFY(outcome.saved);
        QCOMPARE(outcome.removed, 1);
        QCOMPARE(outcome.message(), u"Games removed: 1"_s);
        QCOMPARE(GameIds(session.slResult), (QStringList{u"13"_s, u"5"_s, u"5"_s}));
        // The saved file holds the filtered list line for line.
        QCOMPARE(LoadTextFile(home.file(u"result.txt"_s)), session.slResult);
    }

    // A filter with a line that does not read is not applied: the list and
    // the file stay, and the refusal names the line and the file. A load
    // refuses it only when it filters.
    void unreadableFilterIsRefused()
    {
        TempFolder home;
        const QString file = home.write(u"result.txt"_s, "id,name\r\n1,old\r\n");
        Session session(home.path());
        session.settings.result = file;
        session.slResult = kGames;
        // The first line is well formed, but the second has no operator, so the whole filter is
        // refused.
        session.gameFilter = {u"[id]>0"_s, u"[name]"_s};
        const ApplyFilterOutcome outcome = ApplyGameFilter(session);
        QVERIFY(!outcome.saved);
        QCOMPARE(outcome.removed, 0);
        QVERIFY2(
            outcome.message().startsWith(u"Line 2 of the filter "_s + home.file(u"filter.txt"_s)),
            qPrintable(outcome.message()));
        QVERIFY(outcome.message().contains(u"has no comparison operator"_s));
        QCOMPARE(session.slResult, kGames);
        QCOMPARE(home.read(u"result.txt"_s), QByteArray("id,name\r\n1,old\r\n"));

        // FilteredLoadRefusal gives nothing while the filtered switch is off. Once it is on, it
        // gives the same refusal as the apply, and it clears when the bad line is gone.
        session.settings.filtered = false;
        QVERIFY(FilteredLoadRefusal(session).isEmpty());
        session.settings.filtered = true;
        QCOMPARE(FilteredLoadRefusal(session), outcome.refusal);
        session.gameFilter = {u"[id]>0"_s};
        QVERIFY(FilteredLoadRefusal(session).isEmpty());
    }

    void failedSaveKeepsListAndFile()
    {
        TempFolder home;
        const QString old = home.write(u"out/result.txt"_s, "id,name\r\n1,old\r\n");
        Session session(home.path());
        session.settings.result = old;
        session.slResult = kGames;
        session.gameFilter = {u"[id]=13"_s};
        // Makes the result's folder read-only for the rest of the slot. The slot is skipped where
        // that does not take effect.
        ReadOnlyFolder guard(home.file(u"out"_s));
        if (!guard.effective())
            QSKIP("cannot make a folder read-only here");
        const ApplyFilterOutcome outcome = ApplyGameFilter(session);
        QVERIFY(!outcome.saved);
        // The message must not be the success text, since nothing was saved.
        QVERIFY(!outcome.message().startsWith(u"Games removed"_s));
        QCOMPARE(session.slResult, kGames);
        QCOMPARE(home.read(u"out/result.txt"_s), QByteArray("id,name\r\n1,old\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestGameFilter)
#include "tst_gamefilter.moc"

/*
 * Tests the ID list commands that act on the session's list of lines: sorting by ID, vote or
 * thumbs, filling a numeric range, dropping lines whose cache file exists, loading and saving list
 * files in several encodings, copying the game list in, and the view and count texts. Each test
 * builds its own Session, with a TempFolder as home when files are involved and a FakeRunControl
 * to collect messages, so nothing carries over from one test to the next.
 */
#include "common/textfile.h"
#include "fakerun.h"
#include "lists/idlistcommands.h"
#include "lists/listaction.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QLocale>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

// Needed so the sort key enum can be a QTest data column.
Q_DECLARE_METATYPE(tabulon::IdListSortKey)

class TestIdListCommands : public QObject
{
    Q_OBJECT
private slots:
    void sort_data()
    {
        QTest::addColumn<IdListSortKey>("key");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("sorted");
        // The number before the first comma decides, so 2 comes before 10; the line with no number
        // takes the lowest key and comes first.
        QTest::addRow("by ID") << IdListSortKey::ById
                               << QStringList{u"000010,x"_s, u"2"_s, u"a note"_s, u"000001"_s}
                               << QStringList{u"a note"_s, u"000001"_s, u"2"_s, u"000010,x"_s};
        // Unrated lines first, in their order; then by the vote as a number.
        QTest::addRow("by vote") << IdListSortKey::ByVote
                                 << QStringList{u"000001,7.25"_s, u"000002,N/A"_s, u"000003"_s,
                                                u"000004,10"_s, u"000005,6.5"_s}
                                 << QStringList{u"000002,N/A"_s, u"000003"_s, u"000005,6.5"_s,
                                                u"000001,7.25"_s, u"000004,10"_s};
        // Thumbs are read from item 9, the first extra geeklist item; a line without it ranks
        // lowest.
        QTest::addRow("by thumbs")
            << IdListSortKey::ByThumbs
            << QStringList{u"000001,N/A,,,,,,\"a\",12"_s, u"000002,N/A,,,,,,\"b\",3"_s,
                           u"000003,N/A,,,,,,\"c\""_s}
            << QStringList{u"000003,N/A,,,,,,\"c\""_s, u"000002,N/A,,,,,,\"b\",3"_s,
                           u"000001,N/A,,,,,,\"a\",12"_s};
        // Collection lines have no item 9: every key is equal, nothing moves.
        const QStringList collection = {u"000009,8,\"\",\"\",\"\",000001,\"ann\""_s,
                                        u"000003,6,\"\",\"\",\"\",000002,\"ann\""_s,
                                        u"000005,N/A,\"\",\"\",\"\",000003,\"ann\""_s};
        QTest::addRow("collection by thumbs")
            << IdListSortKey::ByThumbs << collection << collection;
    }
    // The sort works in place, and lines with equal keys keep their order, as the unrated and
    // collection rows show.
    void sort()
    {
        QFETCH(IdListSortKey, key);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, sorted);
        SortIdList(lines, key);
        QCOMPARE(lines, sorted);
    }

    // The key is the vote times 100, padded to ten digits: 7.25 gives 725 and so 0000000725; N/A
    // or a missing vote gives all zeros, and the ID key is the ID padded to ten digits.
    void sortKeys()
    {
        QCOMPARE(IdListSortKeyText(u"000001,7.25"_s, IdListSortKey::ByVote), u"0000000725"_s);
        QCOMPARE(IdListSortKeyText(u"000001,N/A"_s, IdListSortKey::ByVote), u"0000000000"_s);
        QCOMPARE(IdListSortKeyText(u"000001"_s, IdListSortKey::ByVote), u"0000000000"_s);
        QCOMPARE(IdListSortKeyText(u"000123,x"_s, IdListSortKey::ById), u"0000000123"_s);
        // The vote is read as the user's locale reads numbers.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString german = IdListSortKeyText(u"000001,6.7"_s, IdListSortKey::ByVote);
        // The default locale is restored before the compare, since a failing QCOMPARE returns at
        // once and would leave later tests with German number rules.
        QLocale::setDefault(saved);
        QCOMPARE(german, u"0000000670"_s);
    }

    // Fill writes every ID from start to end, padded to six digits, while longer IDs stay as they
    // are. A start above the end still counts as Filled, with an empty list. Text that is not an
    // integer, or an empty end, returns NotIntegers and leaves the list alone; 0 to the int
    // maximum is TooLarge.
    void fill_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("lines");
        const QStringList before = {u"old"_s};
        QTest::addRow("98 to 101")
            << u"98"_s << u"101"_s << int(FillResult::Filled)
            << QStringList{u"000098"_s, u"000099"_s, u"000100"_s, u"000101"_s};
        QTest::addRow("5 to 3") << u"5"_s << u"3"_s << int(FillResult::Filled) << QStringList{};
        QTest::addRow("long IDs") << u"1234567"_s << u"1234567"_s << int(FillResult::Filled)
                                  << QStringList{u"1234567"_s};
        QTest::addRow("not a number")
            << u"abc"_s << u"3"_s << int(FillResult::NotIntegers) << before;
        QTest::addRow("empty end") << u"1"_s << QString() << int(FillResult::NotIntegers) << before;
        QTest::addRow("whole range")
            << u"0"_s << u"2147483647"_s << int(FillResult::TooLarge) << before;
    }
    void fill()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, result);
        QFETCH(QStringList, lines);
        Session session;
        session.idList = {u"old"_s};
        session.historyUsers = {u"ann"_s};
        session.historyGeeklists = {u"Best of (1)"_s};
        session.historyFamilies = {u"Fam (2)"_s};
        session.settings.start = start;
        session.settings.end = end;
        QCOMPARE(int(FillIdList(session)), result);
        QCOMPARE(session.idList, lines);
        // The three histories are cleared only when the fill succeeds.
        const bool filled = result == int(FillResult::Filled);
        QCOMPARE(session.historyUsers.isEmpty(), filled);
        QCOMPARE(session.historyGeeklists.isEmpty(), filled);
        QCOMPARE(session.historyFamilies.isEmpty(), filled);
    }

    // A range ending at the int maximum must stop there and not wrap around: exactly two lines.
    void fillAtTheTopOfTheRange()
    {
        Session session;
        session.settings.start = u"2147483646"_s;
        session.settings.end = u"2147483647"_s;
        QCOMPARE(FillIdList(session), FillResult::Filled);
        QCOMPARE(session.idList, (QStringList{u"2147483646"_s, u"2147483647"_s}));
    }

    // A line that is a bare ID is removed when its cache file exists. "13" and "000013" both name
    // 000013.xml, so 2 are removed, while "7" has no file under the default genre.
    void removeCached()
    {
        TempFolder home;
        Session session(home.path());
        home.write(u"xml/000013.xml"_s, "<boardgames/>");
        home.write(u"xml/rpg000007.xml"_s, "<items/>");
        home.write(u"xml/000013,7.5.xml"_s, "<odd/>");
        session.idList = {u"13"_s,     u"000013"_s, u"000013,7.5,\"\""_s,
                          u"000014"_s, u"7"_s,      u"../xml/000013"_s};
        QCOMPARE(RemoveCachedLines(session), 2);
        // A line with more than the ID names no cache file; nor does a path.
        QCOMPARE(session.idList,
                 (QStringList{u"000013,7.5,\"\""_s, u"000014"_s, u"7"_s, u"../xml/000013"_s}));

        // With the RPG genre the cache file for 7 is rpg000007.xml, so that line now goes: 1
        // removed.
        session.settings.genre = Genre::RPGs; // RPGs have their own names
        QCOMPARE(RemoveCachedLines(session), 1);
        QCOMPARE(session.idList,
                 (QStringList{u"000013,7.5,\"\""_s, u"000014"_s, u"../xml/000013"_s}));
    }

    // An upper-case .CSV is read as a list file, with every line kept, including the empty last
    // one. A lower-case .csv is read as an export: the BOM and header are dropped, the text before
    // the first comma is kept, and pathGList is not changed.
    void loadFiles()
    {
        TempFolder home;
        Session session(home.path());
        const QByteArray csv = "objectid,objectname\n13,Harbour\n822,\"Tile, Town\"\n\n";

        // Capitals make it a list file: every line as it stands.
        const QString upper = home.write(u"export.CSV"_s, csv);
        QVERIFY(LoadIdListFile(session, upper));
        QCOMPARE(session.idList, (QStringList{u"objectid,objectname"_s, u"13,Harbour"_s,
                                              u"822,\"Tile, Town\""_s, QString()}));
        QCOMPARE(session.pathGList, upper);

        // The export: header gone, the text before the first comma kept,
        // and the list file name stays.
        const QString lower = home.write(u"export.csv"_s, "\xEF\xBB\xBF" + csv);
        QVERIFY(LoadIdListFile(session, lower));
        QCOMPARE(session.idList, (QStringList{u"13"_s, u"822"_s, QString()}));
        QCOMPARE(session.pathGList, upper);

        // An export that is not UTF-8 is refused; a list falls back to ANSI.
        const QString latin = home.write(u"latin.csv"_s, "id\n13,K\xF6ln\n");
        QString error;
        QVERIFY(!LoadIdListFile(session, latin, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(session.idList, (QStringList{u"13"_s, u"822"_s, QString()}));
        // The .txt list is decoded as ANSI, so F6 becomes ö, and CRLF line ends are split off.
        const QString ansi = home.write(u"list.txt"_s, "000013,\"K\xF6ln\"\r\n000014\r\n");
        QVERIFY(LoadIdListFile(session, ansi));
        QCOMPARE(session.idList, (QStringList{u"000013,\"Köln\""_s, u"000014"_s}));

        // A missing file fails and keeps the last list file name.
        QVERIFY(!LoadIdListFile(session, home.file(u"missing.txt"_s)));
        QCOMPARE(session.pathGList, ansi);
    }

    // SaveIdList needs a list file name and fails without one; SaveIdListAs sets pathGList. With
    // Unicode on, the file is a BOM plus UTF-8; with it off, ö is written as a plain o. Lines
    // always end in CRLF.
    void saveFiles()
    {
        TempFolder home;
        Session session(home.path());
        session.idList = {u"000013,\"Köln\""_s, u"000014"_s};
        QVERIFY(!SaveIdList(session)); // no list file name yet: the caller asks for one

        session.settings.save_unicode = true;
        QVERIFY(SaveIdListAs(session, home.file(u"mine.txt"_s)));
        QCOMPARE(session.pathGList, home.file(u"mine.txt"_s));
        QCOMPARE(home.read(u"mine.txt"_s), "\xEF\xBB\xBF"
                                           "000013,\"K\xC3\xB6ln\"\r\n000014\r\n");

        session.settings.save_unicode = false;
        session.idList.append(u"000015"_s);
        QVERIFY(SaveIdList(session));
        QCOMPARE(home.read(u"mine.txt"_s), "000013,\"Koln\"\r\n000014\r\n000015\r\n");

        // The game list file saved from the ID list reads back line for line.
        QVERIFY(SaveGameListFile(session));
        QCOMPARE(LoadGameListFile(session),
                 (QStringList{u"000013,\"Koln\""_s, u"000014"_s, u"000015"_s}));
    }

    // An empty game list gives a message and changes nothing. Otherwise the header is skipped,
    // lines whose first item is not a number are skipped, and the IDs are padded to six digits.
    void copyGameList()
    {
        Session session;
        FakeRunControl run;
        session.idList = {u"000001,a"_s};
        CopyGameListToIdList(session, run);
        QCOMPARE(run.messages, QStringList{u"The game list is empty"_s});
        QCOMPARE(session.idList, QStringList{u"000001,a"_s});

        session.slResult = {u"id,name"_s, u"13,\"Harbour\""_s, u"text,\"x\""_s, u"2,\"Islands\""_s};
        session.settings.action = (ListAction::Add);
        CopyGameListToIdList(session, run);
        QCOMPARE(session.idList, (QStringList{u"000001,a"_s, u"000013"_s, u"000002"_s}));

        // "Sub" takes away the last line of the game.
        session.idList = {u"13,first"_s, u"000002"_s, u"000013,last"_s};
        session.settings.action = (ListAction::Sub);
        // Game 13's last line is "000013,last", so that line goes and "13,first" stays; 000002
        // goes too.
        CopyGameListToIdList(session, run);
        QCOMPARE(session.idList, (QStringList{u"13,first"_s}));

        // A header alone is a game list, just without games.
        session.slResult = {u"id,name"_s};
        session.settings.action = (ListAction::Rep);
        // A header alone counts as a game list, so Rep empties the ID list and no second message
        // is added.
        CopyGameListToIdList(session, run);
        QVERIFY(session.idList.isEmpty());
        QCOMPARE(run.messages.size(), 1);
    }

    // An empty list gives no view text but a message; otherwise the lines are joined by newlines.
    // The count is the number of lines as text.
    void viewAndCount()
    {
        FakeRunControl run;
        QVERIFY(!IdListViewText({}, run).has_value());
        QCOMPARE(run.messages, QStringList{u"The collection list empty"_s});
        QCOMPARE(IdListViewText({u"a"_s, u"b"_s}, run).value_or(QString()), u"a\nb"_s);
        QCOMPARE(IdListCountText({}), u"0"_s);
        QCOMPARE(IdListCountText({u"a"_s, u"b"_s}), u"2"_s);
    }
};

QTEST_GUILESS_MAIN(TestIdListCommands)
#include "tst_idlistcommands.moc"

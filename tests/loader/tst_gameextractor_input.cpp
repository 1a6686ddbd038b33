/*
 * Checks two inputs of the game loader: parsing one ID-list line into items, flags and a date, and
 * reading exported collection CSV files into a PersonalCollection kept as parallel string lists,
 * one per column. Each *_data slot builds a table whose column names and types its partner slot
 * must fetch exactly, or QFETCH fails. Collection files come from a fixture or are written into a
 * TempFolder. AppendCollectionCsv, FindEntry, PersonalCollectionUsers and LoadPersonalCollection
 * are then checked on the lists they produce.
 */
#include "loader/idlistline.h"
#include "loader/personalcollection.h"
#include "settings/settings.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;

// What the game loader reads besides the game document: the ID-list line and
// the user's exported collection.
class TestGameExtractorInput : public QObject
{
    Q_OBJECT
private slots:
    void idListLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("itemCount");
        QTest::addColumn<QString>("item5");
        QTest::addColumn<QList<int>>("flags");
        QTest::addColumn<QDate>("date");
        // Expected results for lines with too few items: eight zero flags and the date 1990-01-01,
        // which the parser must leave untouched when it reads no valid date.
        const QList<int> none(8, 0);
        const QDate noDate(1990, 1, 1);
        QTest::addRow("ID only") << "013001" << 1 << "" << none << noDate;
        // Seven items: a quoted comma stays inside its item and a doubled quote reads as one, so
        // the fifth item, c, "d", is what comment() returns; the blank inside the quoted address
        // does not split it either.
        QTest::addRow("quoted texts") << R"(013001,N/A,"http://a b",,"c, ""d""",004711,"x y")" << 7
                                      << "c, \"d\"" << none << noDate;
        // The flags are read only when a fifteenth item exists: here items 8 to 14 hold seven
        // ones, yet every flag stays zero.
        QTest::addRow("14 items: no flags")
            << "13,,,,,,,1,1,1,1,1,1,1" << 14 << "" << none << noDate;
        // Items 8 to 15 become the eight flags in order; a 2 is kept as 2, not cut to 1, and the
        // non-numeric x reads as 0.
        QTest::addRow("15 items: flags, text reads 0")
            << "13,,,,,,,1,0,2,x,1,0,0,1" << 15 << "" << QList<int>{1, 0, 2, 0, 1, 0, 0, 1}
            << noDate;
        // A sixteenth item in yyyyMMdd form gives the date: 20240315 reads as 15 March 2024.
        QTest::addRow("16 items: date") << "13,,,,,,,1,0,0,0,0,0,0,0,20240315" << 16 << ""
                                        << QList<int>{1, 0, 0, 0, 0, 0, 0, 0} << QDate(2024, 3, 15);
        // 30 February does not exist, so the date keeps its default; the next row shows that a
        // hyphenated date is refused as well.
        QTest::addRow("impossible date")
            << "13,,,,,,,0,0,0,0,0,0,0,0,20240230" << 16 << "" << none << noDate;
        QTest::addRow("date with hyphens")
            << "13,,,,,,,0,0,0,0,0,0,0,0,2024-1-5" << 16 << "" << none << noDate;
    }
    void idListLine()
    {
        QFETCH(QString, line);
        QFETCH(int, itemCount);
        QFETCH(QString, item5);
        QFETCH(QList<int>, flags);
        QFETCH(QDate, date);
        const IdListLine parsed = ParseIdListLine(line);
        QCOMPARE(parsed.itemCount, itemCount);
        // items has 13 entries for every row here, for the one-item line as for the 16-item lines,
        // while itemCount reports how many the line really had.
        QCOMPARE(parsed.items.size(), 13);
        QCOMPARE(parsed.comment(), item5);
        // The flags are copied into a QList<int> so they compare with the table's eight expected
        // values.
        QCOMPARE(QList<int>(parsed.flags.begin(), parsed.flags.end()), flags);
        QCOMPARE(parsed.date, date);
    }

    // The export holds a comment with a line break before the columns we
    // need and a private comment with one after them; both records must
    // come out whole and the tail of the second must not become a record.
    void collectionCsv()
    {
        PersonalCollection c;
        AppendCollectionCsv(c, fixturePath(QStringLiteral("loader/collection.csv")));
        // Three records, not more: line breaks inside quoted comments are read as part of their
        // field.
        QCOMPARE(c.size(), 3);
        QCOMPARE(c.collid, (QStringList{"4711", "4712", "4713"}));
        QCOMPARE(c.name, (QStringList{"Meine große Reise", "Islands, my copy", "Crowded Table"}));
        QCOMPARE(c.numplays, (QStringList{"7", "0", "12"}));
        // Values stay text exactly as exported: player counts with commas, a parenthesised remark
        // and an empty weight are stored verbatim, an empty string keeping the lists aligned.
        QCOMPARE(c.recplayers, (QStringList{"morethan2", "2,3,4,5", "3, 4"}));
        QCOMPARE(c.bestplayers, (QStringList{"3", "(Not best with any number)", "4"}));
        QCOMPARE(c.weight, (QStringList{"3.5", "", "1"}));
        QCOMPARE(c.wishpriority, (QStringList{"", "2", "3"}));

        // A second file appends; a missing one adds nothing.
        AppendCollectionCsv(c, fixturePath(QStringLiteral("loader/collection.csv")));
        AppendCollectionCsv(c, fixturePath(QStringLiteral("loader/no-such-file.csv")));
        // 3 + 3 + 0: the records read a second time are kept as duplicates, not merged.
        QCOMPARE(c.size(), 6);
    }

    void collectionColumnsByName()
    {
        // Another column order, a missing column, blanks around values.
        TempFolder tmp;
        // Columns are found by header name, so numplays before objectname and an unknown other
        // column change nothing; weight has no column at all.
        const QString file =
            tmp.write(QStringLiteral("c.csv"), "collid,numplays,objectname,other\n"
                                               "\"77\",\" 3 \",\"Short\",\"\"\n"
                                               "\"78\",\"1\",\"Two\nLines\",\"\"\n");
        PersonalCollection c;
        AppendCollectionCsv(c, file);
        QCOMPARE(c.collid, (QStringList{"77", "78"}));
        // Blanks inside the quotes around 3 are trimmed.
        QCOMPARE(c.numplays, (QStringList{"3", "1"}));
        // The line break inside the quoted name is dropped without a blank in its place: Two +
        // Lines gives TwoLines.
        QCOMPARE(c.name, (QStringList{"Short", "TwoLines"}));
        // A column missing from the header still gets one empty entry per record, so all lists
        // keep the same length.
        QCOMPARE(c.weight, (QStringList{"", ""}));
    }

    // Records spread over lines in every way the comma-text rule allows;
    // an unclosed quote swallows the rest of the file (no record), and the
    // reading can be stopped.
    void collectionRecordsOverLines()
    {
        TempFolder tmp;
        // Expected records: A's doubled quotes become single quotes and the break before " name"
        // vanishes; B continues on the line after its trailing separator; the unquoted C D splits
        // at the blank into name C and collid D, so numplays takes 5 and 6 is lost; E has no third
        // value and the lone comma line makes no record of its own; F's quote never closes, so F
        // and the plain line after it yield nothing.
        const QString file =
            tmp.write(QStringLiteral("c.csv"),
                      "objectname,collid,numplays\n"
                      "\"A \"\"quoted\"\"\n name\",\"1\",\"2\"\n" // doubled quotes, a break
                      "\"B\",\n\"3\",\"4\"\n"                     // a break after a separator
                      "C D,5,6\n"                                 // a blank ends an item
                      "\"E\",\"7\"\n,\n"                          // a lone separator line
                      "\"G\",\"11\",\"12\"\n"
                      "\"F unclosed,9,10\nplain,line,here\n");
        PersonalCollection c;
        // An unclosed quote at the end still counts as a completed read: the call returns true.
        QVERIFY(AppendCollectionCsv(c, file));
        QCOMPARE(c.name, (QStringList{"A \"quoted\" name", "B", "C", "E", "G"}));
        QCOMPARE(c.collid, (QStringList{"1", "3", "D", "7", "11"}));
        QCOMPARE(c.numplays, (QStringList{"2", "4", "5", "", "12"}));

        // One unclosed quote followed by 2000 lines, all swallowed into one unfinished item; the
        // same file then serves to test stopping.
        QByteArray many = "objectname,collid,numplays\n\"unclosed\n";
        for (int i = 0; i < 2000; ++i)
            many += "x,1,2\n";
        const QString big = tmp.write(QStringLiteral("big.csv"), many);
        PersonalCollection none;
        QVERIFY(AppendCollectionCsv(none, big));
        QVERIFY(none.isEmpty());
        int asked = 0;
        // The callback is asked during the read; when it returns true on its second call, reading
        // stops and the call returns false, and asked staying at 2 shows it is not asked again.
        QVERIFY(!AppendCollectionCsv(none, big, [&] { return ++asked >= 2; }));
        QCOMPARE(asked, 2);
    }

    // Checked against the list built in findEntry: 4711, 4712, 4713, AB-9, 4711 and an empty ID at
    // positions 0 to 5. The entry at lineIndex wins if its ID matches; otherwise the list is
    // searched from the start for the first match ignoring case, and -1 means no match.
    void findEntry_data()
    {
        QTest::addColumn<QString>("collid");
        QTest::addColumn<int>("lineIndex");
        QTest::addColumn<int>("entry");
        QTest::addRow("same position") << "4711" << 0 << 0;
        QTest::addRow("found by search") << "4713" << 0 << 2;
        QTest::addRow("index beyond the list") << "4712" << 99 << 1;
        // Position 5 holds the empty ID, so the search finds AB-9 at 3 despite the different case.
        QTest::addRow("ignoring case") << "ab-9" << 5 << 3;
        // Position 1 holds 4712, so the search stops at the first 4711, at 0, not the later one at
        // 4.
        QTest::addRow("duplicates: search finds the first") << "4711" << 1 << 0;
        QTest::addRow("same position beats the search") << "4711" << 4 << 4;
        QTest::addRow("not present") << "9999" << 0 << -1;
        // Position 5 holds an empty ID too, yet no entry is returned.
        QTest::addRow("empty ID never matches") << "" << 5 << -1;
    }
    void findEntry()
    {
        QFETCH(QString, collid);
        QFETCH(int, lineIndex);
        QFETCH(int, entry);
        PersonalCollection c;
        // Only collid, the first argument, is filled; the six other fields stay empty.
        for (const char *id : {"4711", "4712", "4713", "AB-9", "4711", ""})
            c.append(QString::fromLatin1(id), QString(), QString(), QString(), QString(), QString(),
                     QString());
        QCOMPARE(c.FindEntry(collid, lineIndex), entry);
    }

    // The box is split at + and - into names; blanks around the signs are trimmed, blanks inside a
    // name kept.
    void users_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("users");
        QTest::addRow("one") << "alice" << QStringList{"alice"};
        QTest::addRow("plus and minus")
            << "alice + bob - carol" << QStringList{"alice", "bob", "carol"};
        QTest::addRow("blank inside a name") << "Jo Ann + x" << QStringList{"Jo Ann", "x"};
        // An empty box gives a list with one empty name, not an empty list.
        QTest::addRow("empty") << "" << QStringList{""};
    }
    void users()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, users);
        QCOMPARE(PersonalCollectionUsers(box), users);
    }

    void loadForUsers()
    {
        TempFolder tmp;
        // The fixture becomes the collection of the first user named in the box, whose name holds
        // a slash.
        tmp.write(QStringLiteral("user/ali_ce.csv"),
                  fixture(QStringLiteral("loader/collection.csv")));
        tmp.write(QStringLiteral("user/bob.csv"), "objectname,collid\n\"Bob's game\",\"1\"\n");
        Settings s = Settings::defaults(tmp.path());
        // A user name cannot reach outside the user-files folder.
        s.user = QStringLiteral("ali/ce + nobody - bob");
        const PersonalCollection c = LoadPersonalCollection(s);
        // 3 records from the first user's file plus 1 from the third; files are appended in the
        // order the names appear, so the third user's game comes last.
        QCOMPARE(c.size(), 4);
        QCOMPARE(c.name.last(), QStringLiteral("Bob's game"));
        // Position 0 holds a fixture ID, so the search finds ID 1 at index 3.
        QCOMPARE(c.FindEntry(QStringLiteral("1"), 0), 3);
    }
};

QTEST_GUILESS_MAIN(TestGameExtractorInput)
#include "tst_gameextractor_input.moc"

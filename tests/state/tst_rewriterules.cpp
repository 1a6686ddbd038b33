/*
 * Tests the loading of modify rules and substitution lists, and how ApplyModifyRules rewrites a
 * small comma-separated result list in place. Rule files are written into a TempFolder and read
 * with LoadModifyRules, then applied to sampleResult. The return value counts changed lines. Each
 * test compares the two game lines and checks that the header, the empty line and the short line
 * keep their exact bytes. LoadChanges is tested on find=replace lines, including blank and
 * malformed ones.
 */
#include "state/rewriterules.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A small result list: odd spacing in the Carcassonne line shows that
// untouched lines keep their bytes; the short line has no name field.
QStringList sampleResult()
{
    return {u"id,name,designer,exp"_s, u"13,\"Die Siedler von Catan\",\"Klaus Teuber\",N"_s,
            u"822, \"Carcassonne\",\"Klaus-Jürgen Wrede\",N"_s, QString(), u"500"_s};
}

} // namespace

class TestRewriteRules : public QObject
{
    Q_OBJECT
private slots:
    // A rule is id, field, new value and optional old text. Three items set the whole field. Four
    // replace the old text inside the field, ignoring case. An empty id matches every game. Later
    // rules see what earlier ones wrote.
    void apply_data()
    {
        QTest::addColumn<QByteArray>("modifyFile");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QStringList>("lines"); // expected lines 1 and 2
        const QString siedler = u"13,\"Die Siedler von Catan\",\"Klaus Teuber\",N"_s;
        const QString carc = u"822, \"Carcassonne\",\"Klaus-Jürgen Wrede\",N"_s;

        QTest::addRow("three items set the field")
            << QByteArray("13, name, Catan\r\n") << 1
            << QStringList{u"13,Catan,\"Klaus Teuber\",N"_s, carc};
        // A changed line is written out again field by field, so the Carcassonne line loses its
        // stray space and quotes while unchanged fields are requoted as needed.
        QTest::addRow("empty id applies to every game")
            << QByteArray(",exp,Y\n") << 2
            << QStringList{u"13,\"Die Siedler von Catan\",\"Klaus Teuber\",Y"_s,
                           u"822,Carcassonne,\"Klaus-Jürgen Wrede\",Y"_s};
        QTest::addRow("four items replace ignoring case")
            << QByteArray("13,name,Settlers,SIEDLER\n") << 1
            << QStringList{u"13,\"Die Settlers von Catan\",\"Klaus Teuber\",N"_s, carc};
        QTest::addRow("field name ignoring case")
            << QByteArray("822,NAME,\"Carcassonne: Big Box\"\n") << 1
            << QStringList{siedler, u"822,\"Carcassonne: Big Box\",\"Klaus-Jürgen Wrede\",N"_s};
        QTest::addRow("value written by the comma-text writing rule")
            << QByteArray("13,name,\"Catan, \"\"Base\"\"\"\n") << 1
            << QStringList{u"13,\"Catan, \"\"Base\"\"\",\"Klaus Teuber\",N"_s, carc};
        // The second rule finds "Alpha", written by the first, ignoring case; two rules on one
        // line still count as one changed line.
        QTest::addRow("rules in file order")
            << QByteArray("13,name,Alpha\n13,name,Beta,alpha\n") << 1
            << QStringList{u"13,Beta,\"Klaus Teuber\",N"_s, carc};
        QTest::addRow("unknown field")
            << QByteArray("13,publisher,Kosmos\n") << 0 << QStringList{siedler, carc};
        QTest::addRow("unknown id")
            << QByteArray("99,name,Other\n") << 0 << QStringList{siedler, carc};
        // Ids are compared as text, so "013" does not match "13".
        QTest::addRow("id compared exactly")
            << QByteArray("013,name,Other\n") << 0 << QStringList{siedler, carc};
        QTest::addRow("old text absent")
            << QByteArray("13,name,X,Carcassonne\n") << 0 << QStringList{siedler, carc};
        // The field's value is compared after unquoting, so setting the same name leaves even the
        // oddly spaced original bytes untouched.
        QTest::addRow("same value keeps the line")
            << QByteArray("822,name,Carcassonne\n") << 0 << QStringList{siedler, carc};
    }
    void apply()
    {
        QFETCH(QByteArray, modifyFile);
        QFETCH(int, changed);
        QFETCH(QStringList, lines);
        TempFolder tmp;
        const ModifyRules rules = LoadModifyRules(tmp.write(u"modify.txt"_s, modifyFile));
        QStringList result = sampleResult();
        // The count is of lines changed, not of rules applied.
        QCOMPARE(ApplyModifyRules(result, rules), changed);
        const QStringList original = sampleResult();
        QCOMPARE(result.size(), original.size());
        QCOMPARE(result[0], original[0]);
        QCOMPARE(result[1], lines[0]);
        QCOMPARE(result[2], lines[1]);
        // The empty line and the line too short for any rule stay as they were.
        QCOMPARE(result[3], original[3]);
        QCOMPARE(result[4], original[4]);
    }

    // Without an id column in the header no rule can match, so nothing changes; an empty list is
    // also left alone and gives 0.
    void noIdColumn()
    {
        QStringList result{u"name,exp"_s, u"Catan,N"_s};
        const QStringList before = result;
        QCOMPARE(ApplyModifyRules(result, {{QString(), u"exp"_s, u"Y"_s, QString()}}), 0);
        QCOMPARE(result, before);
        QStringList empty;
        QCOMPARE(ApplyModifyRules(empty, {{QString(), u"exp"_s, u"Y"_s, QString()}}), 0);
        QVERIFY(empty.isEmpty());
    }

    // Empty lines and lines with fewer than three items are dropped. Items may be split by blanks
    // as well as commas, items past the fourth are ignored, and quotes around a value are removed.
    void loadModifyRules()
    {
        TempFolder tmp;
        QVERIFY(LoadModifyRules(tmp.file(u"missing.txt"_s)).isEmpty());
        const QString file = tmp.write(u"modify.txt"_s,
                                       "13,name\n"                 // too few: ignored
                                       "\n"                        // empty: ignored
                                       "13,name,Catan\n"           // three items
                                       "13 name Catan Siedler x\n" // five: first four
                                       ",exp,\"Y\"\n");            // empty id
        const ModifyRules rules = LoadModifyRules(file);
        QCOMPARE(rules.size(), 3);
        QCOMPARE(rules[0].id, u"13"_s);
        QCOMPARE(rules[0].field, u"name"_s);
        QCOMPARE(rules[0].newValue, u"Catan"_s);
        QVERIFY(rules[0].oldText.isEmpty());
        QCOMPARE(rules[1].newValue, u"Catan"_s);
        QCOMPARE(rules[1].oldText, u"Siedler"_s);
        QVERIFY(rules[2].id.isEmpty());
        QCOMPARE(rules[2].field, u"exp"_s);
        QCOMPARE(rules[2].newValue, u"Y"_s);
    }

    // Each line splits at its first equals sign, so "a=b=c" keeps "b=c" as the replacement; lines
    // without one, or with an empty find text, are dropped.
    void loadChanges()
    {
        TempFolder tmp;
        QVERIFY(LoadChanges(tmp.file(u"missing.txt"_s)).isEmpty());
        const QString file = tmp.write(u"changes.txt"_s,
                                       "Kickstarter Edition=(KS)\r\n"
                                       "no equals sign\r\n"
                                       "=empty find\r\n"
                                       "a=b=c\r\n"
                                       " Deluxe =\r\n"
                                       "Caf\xE9=Cafe\r\n"); // not UTF-8: Windows-1252
        const SubstitutionList subs = LoadChanges(file);
        QCOMPARE(subs.size(), 4);
        QCOMPARE(subs[0].find, u"Kickstarter Edition"_s);
        QCOMPARE(subs[0].replace, u"(KS)"_s);
        QCOMPARE(subs[1].find, u"a"_s);
        QCOMPARE(subs[1].replace, u"b=c"_s);
        // Blanks belong to the texts; an empty replacement deletes.
        QCOMPARE(subs[2].find, u" Deluxe "_s);
        QVERIFY(subs[2].replace.isEmpty());
        // A line that is not valid UTF-8 is read as Windows-1252, as the expected find text shows.
        QCOMPARE(subs[3].find, u"Café"_s);
    }
};

QTEST_GUILESS_MAIN(TestRewriteRules)
#include "tst_rewriterules.moc"

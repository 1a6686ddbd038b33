/*
 * Table-driven checks of the comma-separated text reader and writer. For each split row,
 * SplitCommaText, FirstCommaItem and CommaTextItem must agree on the same items. For each join
 * row, JoinCommaText must give the expected line, and splitting that line must give the items
 * back.
 */
#include "common/commatext.h"

#include <QTest>

using namespace tabulon;

class TestCommaText : public QObject
{
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("items");
        // A blank after a comma is dropped, while a blank between two words separates items as a
        // comma does.
        QTest::addRow("blanks after commas")
            << "13, name, Catan" << QStringList{"13", "name", "Catan"};
        QTest::addRow("blank separates") << "a b" << QStringList{"a", "b"};
        QTest::addRow("empty middle") << "a,,b" << QStringList{"a", "", "b"};
        QTest::addRow("trailing comma") << "a," << QStringList{"a", ""};
        // A closing quote ends the item, so text that follows it right away starts the next item.
        QTest::addRow("quote then text") << "\"ab\"cd" << QStringList{"ab", "cd"};
        QTest::addRow("doubled quote") << "\"say \"\"hi\"\"\",x" << QStringList{"say \"hi\"", "x"};
        QTest::addRow("quoted comma") << "1,\"a, b\",2" << QStringList{"1", "a, b", "2"};
        QTest::addRow("leading blanks") << "  \t7" << QStringList{"7"};
        // An empty or all-blank line gives no items at all, not one empty item.
        QTest::addRow("empty line") << "" << QStringList{};
        QTest::addRow("only blanks") << "   " << QStringList{};
        // An unclosed quote takes the rest of the line as its item.
        QTest::addRow("unterminated quote") << "1,\"abc" << QStringList{"1", "abc"};
        QTest::addRow("leading comma") << ",a" << QStringList{"", "a"};
    }
    void split()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, items);
        QCOMPARE(SplitCommaText(line), items);
        QCOMPARE(FirstCommaItem(line), items.value(0));
        // Runs from -1 to two past the last item, where value() yields an empty string, so
        // CommaTextItem must also give an empty string for out-of-range indexes.
        for (qsizetype i = -1; i <= items.size() + 1; ++i)
            QCOMPARE(CommaTextItem(line, i), items.value(i));
    }

    void join_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("line");
        QTest::addRow("plain") << QStringList{"13", "Catan"} << "13,Catan";
        // Items holding a blank, quote, comma or control character are quoted, with inner quotes
        // doubled; the reader splits on blanks, so a bare blank would break the item.
        QTest::addRow("blank quoted") << QStringList{"13", "Die Siedler"} << "13,\"Die Siedler\"";
        QTest::addRow("quote doubled") << QStringList{"a\"b"} << "\"a\"\"b\"";
        QTest::addRow("comma quoted") << QStringList{"a,b"} << "\"a,b\"";
        QTest::addRow("empty item") << QStringList{"1", "", "2"} << "1,,2";
        QTest::addRow("control char") << QStringList{"a\tb"} << "\"a\tb\"";
    }
    void join()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, line);
        QCOMPARE(JoinCommaText(items), line);
        // Whatever the writer produces, the reader gives back.
        QCOMPARE(SplitCommaText(line), items);
    }
};

QTEST_GUILESS_MAIN(TestCommaText)
#include "tst_commatext.moc"

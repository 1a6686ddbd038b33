/*
 * Covers the text helpers with table-driven cases. These include integer parsing with hex prefixes
 * and the exact int range, padding, quoting and unescaping, and trimmed joining and splitting.
 * Further cases check character counts, three-letter list action codes, bracket matching,
 * half-to-even rounding, decimal formatting that ignores the locale, a random URL parameter,
 * unique padded IDs taken from list lines, and colours read from hex text. Several _data functions
 * call the helper themselves and store its result, so the matching test only compares strings.
 */
#include "common/color.h"
#include "common/textutil.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using namespace tabulon;

using IntPair = QPair<int, int>;

class TestTextUtil : public QObject
{
    Q_OBJECT
private slots:
    void integerRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        // Leading spaces are skipped, but a tab is not a blank (see the last row), and any
        // trailing character fails the parse.
        QTest::addRow("decimal") << "42" << true << 42;
        QTest::addRow("leading blanks") << "  42" << true << 42;
        QTest::addRow("plus") << "+7" << true << 7;
        QTest::addRow("minus") << "-13" << true << -13;
        // $, x, X, 0x and 0X all introduce hex, with digits in either case.
        QTest::addRow("dollar hex") << "$1F" << true << 31;
        QTest::addRow("x hex") << "x1F" << true << 31;
        QTest::addRow("X hex lower digits") << "X1f" << true << 31;
        QTest::addRow("0x hex") << "0x1F" << true << 31;
        QTest::addRow("0X hex") << "0X1f" << true << 31;
        // The sign comes before the prefix, so -$10 is minus sixteen.
        QTest::addRow("signed hex") << "-$10" << true << -16;
        QTest::addRow("zero") << "0" << true << 0;
        QTest::addRow("max") << "2147483647" << true << 2147483647;
        // The whole int range is accepted, -2147483648 included.
        QTest::addRow("min") << "-2147483648" << true << int(-2147483648LL);
        // Nineteen digits still parse, because only the value, here 42, has to fit.
        QTest::addRow("many leading zeros") << "0000000000000000042" << true << 42;
        QTest::addRow("trailing blank") << "42 " << false << 0;
        QTest::addRow("decimal point") << "1.5" << false << 0;
        QTest::addRow("empty") << "" << false << 0;
        QTest::addRow("only blanks") << "   " << false << 0;
        QTest::addRow("sign alone") << "+" << false << 0;
        QTest::addRow("prefix alone") << "0x" << false << 0;
        // Without a prefix, letters are not digits.
        QTest::addRow("hex digits without prefix") << "1F" << false << 0;
        QTest::addRow("overflow") << "2147483648" << false << 0;
        QTest::addRow("far overflow") << "99999999999999999999" << false << 0;
        // Hex beyond the int range fails too; $100000000 is 2^32.
        QTest::addRow("hex overflow") << "$100000000" << false << 0;
        QTest::addRow("exponent") << "1e3" << false << 0;
        QTest::addRow("tab is no blank") << "\t5" << false << 0;
    }
    void integerRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        const auto parsed = ParseInteger(text);
        QCOMPARE(parsed.has_value(), ok);
        if (ok)
            QCOMPARE(*parsed, value);
        // IntegerOr returns the parsed value, or the fallback (-99 here) when parsing fails.
        QCOMPARE(IntegerOr(text, -99), ok ? value : -99);
    }

    void padding_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        // PadLeft never shortens text that is already longer than the width.
        QTest::addRow("longer stays") << PadLeft("1234567", 6, "0") << "1234567";
        QTest::addRow("empty padded") << PadLeft("", 6, "0") << "000000";
        // PaddedId pads to six places with zeros, from a number or from text.
        QTest::addRow("padded ID") << PaddedId(123) << "000123";
        QTest::addRow("padded ID text") << PaddedId("7") << "000007";
        // The fill is prepended whole until the length reaches the width, so it can overshoot: "7"
        // becomes "ab7" (3), then "abab7" (5).
        QTest::addRow("fill longer than one") << PadLeft("7", 4, "ab") << "abab7";
        // An empty fill returns the text unchanged rather than looping forever.
        QTest::addRow("empty fill does not loop") << PadLeft("7", 4, "") << "7";
        QTest::addRow("pad right") << PadRight("x", 3, "-") << "x--";
        QTest::addRow("pad right empty fill") << PadRight("x", 3, "") << "x";
    }
    void padding()
    {
        QFETCH(QString, result);
        QFETCH(QString, expected);
        QCOMPARE(result, expected);
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        // QuotedForm turns inner double quotes into single ones and wraps the result in double
        // quotes.
        QTest::addRow("quoted form") << QuotedForm("say \"hi\"") << "\"say 'hi'\"";
        QTest::addRow("quoted form empty") << QuotedForm("") << "\"\"";
        // Unquote removes at most one quote at each end, whichever are present; a lone quote is
        // removed entirely.
        QTest::addRow("unquote both") << Unquote("\"abc\"") << "abc";
        QTest::addRow("unquote one char") << Unquote("\"") << "";
        QTest::addRow("unquote trailing only") << Unquote("abc\"") << "abc";
        QTest::addRow("unquote only one each") << Unquote("\"\"a\"\"") << "\"a\"";
        // EnsureQuoted adds whichever end quote is missing. A lone quote counts as both ends, yet
        // empty text gets only one quote.
        QTest::addRow("ensure on empty") << EnsureQuoted("") << "\"";
        QTest::addRow("ensure both") << EnsureQuoted("abc") << "\"abc\"";
        QTest::addRow("ensure end") << EnsureQuoted("\"abc") << "\"abc\"";
        QTest::addRow("ensure start") << EnsureQuoted("abc\"") << "\"abc\"";
        QTest::addRow("ensure lone quote") << EnsureQuoted("\"") << "\"";
        // Each ampersand is doubled, so && becomes &&&&.
        QTest::addRow("double ampersands") << DoubleAmpersands("A & B && C") << "A && B &&&& C";
        QTest::addRow("unescape codes") << UnescapeCodes("a\\34\\b\\13\\c") << "a\"b, c";
        // The quote code is replaced first, so this leaves the line code.
        QTest::addRow("unescape order") << UnescapeCodes("\\13\\34\\") << "\\13\"";
        // Every blank becomes %20, so two blanks give two codes.
        QTest::addRow("url blanks") << UrlBlanks("John  Smith") << "John%20%20Smith";
        // CommaChoice returns its third argument when the text holds a comma, and its second
        // otherwise.
        QTest::addRow("comma choice with") << CommaChoice("1,5", "a", "b") << "b";
        QTest::addRow("comma choice without") << CommaChoice("1.5", "a", "b") << "a";
        QTest::addRow("iif") << Iif(false, u"yes", u"no") << "no";
    }
    void quoting()
    {
        QFETCH(QString, result);
        QFETCH(QString, expected);
        QCOMPARE(result, expected);
    }

    void joinTrimmed_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expected");
        // Each item is trimmed before joining.
        QTest::addRow("trimmed") << QStringList{" Klaus Teuber ", "\tUwe"} << "Klaus Teuber, Uwe";
        // Items that are empty after trimming add nothing until the first non-empty one. After
        // that they keep their separator, which gives the ", , " in the result.
        QTest::addRow("empty first items add nothing")
            << QStringList{"", "  ", "a", "", "b"} << "a, , b";
        QTest::addRow("trailing empty item keeps its separator") << QStringList{"a", " "} << "a, ";
        QTest::addRow("none") << QStringList{} << "";
        // The no-break space is not trimmed away.
        QTest::addRow("no-break space is content") << QStringList{"\u00A0a"} << "\u00A0a";
    }
    void joinTrimmed()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, expected);
        QCOMPARE(JoinTrimmed(items, ", "), expected);
    }

    void splitByText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // Back-to-back separators yield an empty piece between them.
        QTest::addRow("pieces") << "a--b----c" << QStringList{"a", "b", "", "c"};
        QTest::addRow("no separator") << "abc" << QStringList{"abc"};
        // Empty text gives one empty piece, not an empty list.
        QTest::addRow("empty text") << "" << QStringList{""};
        QTest::addRow("separator last") << "a--" << QStringList{"a", ""};
        QTest::addRow("case matters") << "a--B--b" << QStringList{"a", "B", "b"};
    }
    void splitByText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(SplitByText(text, "--"), pieces);
    }

    void counting()
    {
        QCOMPARE(CountChar(u'a', "banana"), 3);
        QCOMPARE(CountChar(u'z', ""), 0);
        // CountTwoChars returns the counts of both characters as a pair, first character first:
        // three openers and two closers here.
        QCOMPARE(CountTwoChars("((a)(b)", u'(', u')'), IntPair(3, 2));
        // Only digits, blanks and dots count as number characters. Empty text, commas and minus
        // signs fail.
        QVERIFY(AllNumberChars("12 345.6"));
        QVERIFY(!AllNumberChars(""));
        QVERIFY(!AllNumberChars("12,5"));
        QVERIFY(!AllNumberChars("-1"));
    }

    void listActionCode_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("code");
        // Each known three-letter word maps to its code regardless of case; anything else, longer
        // words and surrounding blanks included, gives 0.
        QTest::addRow("rep") << "rep" << 1;
        QTest::addRow("Add") << "Add" << 2;
        QTest::addRow("SUB") << "SUB" << 3;
        QTest::addRow("and") << "and" << 4;
        QTest::addRow("mis") << "mIs" << 5;
        QTest::addRow("mer") << "mer" << 6;
        QTest::addRow("merge") << "merge" << 0;
        QTest::addRow("empty") << "" << 0;
        QTest::addRow("blank around") << " add" << 0;
    }
    void listActionCode()
    {
        QFETCH(QString, word);
        QFETCH(int, code);
        QCOMPARE(ListActionCode(word), code);
    }

    void brackets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("close");
        QTest::addColumn<bool>("balanced");
        // FindBracketPair gives the 1-based positions of the last outermost pair: 4 and 6 in
        // "(a)(b)", and for "x(a(b))" the outer pair at 2 and 7.
        QTest::addRow("last group") << "(a)(b)" << 4 << 6 << true;
        QTest::addRow("nested") << "x(a(b))" << 2 << 7 << true;
        QTest::addRow("none") << "abc" << 0 << 0 << true;
        // An opener that is never closed gives its own position and 0 for the closer.
        QTest::addRow("unclosed") << "(a" << 1 << 0 << false;
        // A stray closer leaves the depth one lower for the rest.
        QTest::addRow("stray closer first") << "a)(b)" << 0 << 0 << false;
        // The stray closer after "(a)" drops the depth below zero, so "(b)" never counts and the
        // first pair, 1 and 3, stays.
        QTest::addRow("stray closer later") << "(a))(b)" << 1 << 3 << false;
        // BracketsBalanced compares only how many openers and closers there are, not their order.
        QTest::addRow("reversed counts as balanced") << ")(" << 0 << 0 << true;
    }
    void brackets()
    {
        QFETCH(QString, text);
        QFETCH(int, open);
        QFETCH(int, close);
        QFETCH(bool, balanced);
        QCOMPARE(FindBracketPair(u'(', u')', text), IntPair(open, close));
        QCOMPARE(BracketsBalanced(text, u'(', u')'), balanced);
    }

    void round_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        // Halves round to the even neighbour on both sides of zero, so 0.5 and -0.5 both give 0.
        QTest::addRow("2.5") << 2.5 << 2;
        QTest::addRow("3.5") << 3.5 << 4;
        QTest::addRow("-2.5") << -2.5 << -2;
        QTest::addRow("-3.5") << -3.5 << -4;
        QTest::addRow("0.5") << 0.5 << 0;
        QTest::addRow("-0.5") << -0.5 << 0;
        QTest::addRow("below half") << 2.4999999 << 2;
        QTest::addRow("above half") << 2.5000001 << 3;
        QTest::addRow("negative above half") << -2.6 << -3;
        // Values beyond the int range saturate at its bound, and NaN gives 0.
        QTest::addRow("saturates") << 1e12 << 2147483647;
        QTest::addRow("nan") << qQNaN() << 0;
    }
    void round()
    {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(Round(value), rounded);
    }

    void decimals_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        // FixedPoint2 always shows two decimals with no grouping, and a value that rounds to zero
        // loses its minus sign.
        QTest::addRow("fixed whole") << FixedPoint2(1) << "1.00";
        QTest::addRow("fixed no grouping") << FixedPoint2(1234567.891) << "1234567.89";
        QTest::addRow("fixed negative") << FixedPoint2(-1.5) << "-1.50";
        QTest::addRow("fixed no negative zero") << FixedPoint2(-0.001) << "0.00";
        // ShortestDecimal keeps at most fifteen significant digits, which hides the error in 0.1 +
        // 0.2, and drops a zero fraction.
        QTest::addRow("shortest 29/3") << ShortestDecimal(29.0 / 3) << "9.66666666666667";
        QTest::addRow("shortest sum") << ShortestDecimal(0.1 + 0.2) << "0.3";
        QTest::addRow("shortest whole") << ShortestDecimal(100) << "100";
        QTest::addRow("shortest half") << ShortestDecimal(-2.5) << "-2.5";
    }
    void decimals()
    {
        QFETCH(QString, result);
        QFETCH(QString, expected);
        QCOMPARE(result, expected);
    }

    void decimalsIgnoreTheLocale()
    {
        const QLocale saved;
        // A German default would otherwise bring a decimal comma. The old default is restored
        // before the comparisons, so a failing check cannot leave it set.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString fixed = FixedPoint2(1234.5);
        const QString shortest = ShortestDecimal(2.25);
        QLocale::setDefault(saved);
        QCOMPARE(fixed, "1234.50");
        QCOMPARE(shortest, "2.25");
    }

    void addRandomParam()
    {
        static const QRegularExpression numberAtEnd(QStringLiteral("random=(\\d+)$"));
        // AddRandomParam starts a query with ?, or continues an existing one with &.
        const QString plain = AddRandomParam("https://h/xmlapi2/thing");
        QVERIFY2(plain.startsWith("https://h/xmlapi2/thing?random="), qPrintable(plain));
        const QString more = AddRandomParam("https://h/xmlapi2/thing?id=13");
        QVERIFY2(more.startsWith("https://h/xmlapi2/thing?id=13&random="), qPrintable(more));
        // Over fifty calls the number always comes last and is never above 999999.
        for (int i = 0; i < 50; ++i) {
            const auto m = numberAtEnd.match(AddRandomParam("u"));
            QVERIFY(m.hasMatch());
            QVERIFY(m.captured(1).toInt() <= 999999);
        }
    }

    void uniqueFirstItems()
    {
        // UniqueFirstItems takes each line's first item, ending at a comma or blank, drops
        // surrounding quotes, and pads it to the width given. It keeps each ID once, in order of
        // first appearance. Empty items are skipped, and longer IDs stay as they are.
        const QStringList lines{"12,Catan", "000012, again", " 13 Carcassonne",
                                "",         ",no id",        "\"14\",quoted",
                                "13",       "1234567,long"};
        QCOMPARE(UniqueFirstItems(lines, 6),
                 (QStringList{"000012", "000013", "000014", "1234567"}));
    }

    void colorFromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // Characters two to seven are read as three hex pairs. The first character is skipped
        // whatever it is, and anything after the sixth digit is ignored.
        QTest::addRow("upper") << "#FF8000" << QColor(255, 128, 0);
        QTest::addRow("lower") << "#0a0b0c" << QColor(10, 11, 12);
        QTest::addRow("first character not examined") << "x102030" << QColor(16, 32, 48);
        QTest::addRow("extra text ignored") << "#102030ff" << QColor(16, 32, 48);
        // Too few digits, a non-hex digit, a sign, or empty text all give black.
        QTest::addRow("too short") << "#12345" << QColor(Qt::black);
        QTest::addRow("not hex") << "#GG0000" << QColor(Qt::black);
        QTest::addRow("sign inside") << "#+10000" << QColor(Qt::black);
        QTest::addRow("empty") << "" << QColor(Qt::black);
    }
    void colorFromHex()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QCOMPARE(ColorFromHex(text), color);
    }
};

QTEST_GUILESS_MAIN(TestTextUtil)
#include "tst_textutil.moc"

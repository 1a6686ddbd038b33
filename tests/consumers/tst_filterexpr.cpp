/*
 * Tests the filter-expression functions with Qt's data-driven tests: each _data slot adds named
 * rows, and its partner slot fetches one row, calls one function and compares the result. Game
 * lines are CSV rows made by line() and matched against conditions using the column names in
 * kFields. LocaleGuard pins the default locale, because whether a comma reads as a decimal
 * separator depends on it. Other slots check report conditions against a lookup function, number
 * reading with a given separator, the reason text for lines that do not read, and that very large
 * or deeply nested input still ends with an answer.
 */
#include "consumers/filterexpr.h"

#include <QLocale>
#include <QTest>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {

// Column names in CSV order, so a reference such as [yearpublished] picks the third
// comma-separated value of a line.
const QStringList kFields = {u"id"_s, u"name"_s, u"yearpublished"_s, u"average"_s, u"designer"_s};

// A result line with the given name, year and average.
QString line(const QString &name, const QString &year = u"1995"_s,
             const QString &average = u"7.1"_s)
{
    // line("Catan") gives 13,"Catan",1995,7.1 and a quoted designer: five columns matching
    // kFields, with name and designer quoted.
    return u"13,\""_s + name + u"\","_s + year + u',' + average + u",\"Klaus Teuber\""_s;
}

// Pins the default locale for one case and puts the old one back.
class LocaleGuard
{
public:
    // m_before is built before this body runs, and a default-constructed QLocale is the current
    // default, so it holds the locale in force before this one.
    explicit LocaleGuard(const QString &name) { QLocale::setDefault(QLocale(name)); }
    // Runs on any return from the test function, including the early return a failing QCOMPARE
    // makes, so one row's locale never leaks into the next.
    ~LocaleGuard() { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

} // namespace

class TestFilterExpr : public QObject
{
    Q_OBJECT
private slots:
    void gameFilter_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("passes");

        const QString catan = line(u"Catan"_s);
        // The row name doubles as the data tag, and rows that name no locale run under "C".
        auto row = [&](const char *name, const QStringList &conditions, const QString &l,
                       bool passes, const QString &locale = u"C"_s) {
            QTest::addRow("%s", name) << locale << conditions << l << passes;
        };
        // An empty list passes, yet a list holding one empty string fails, as the next row shows.
        row("no conditions pass every line", {}, catan, true);
        row("an empty condition fails every line", {u""_s}, catan, false);
        row("a blank condition too", {u"   "_s}, catan, false);
        row("every condition must hold", {u"[id]=13"_s, u"[name]@Cat"_s}, catan, true);
        row("one failing condition fails", {u"[id]=13"_s, u"[name]@Dog"_s}, catan, false);
        row("TRUE literal", {u"TRUE"_s}, catan, true);
        row("FALSE literal", {u"FALSE"_s}, catan, false);
        row("literals are upper case", {u"true"_s}, catan, false);
        row("no operator", {u"[name]"_s}, catan, false);

        row("@ contains", {u"[name]@Catan"_s}, line(u"Catan: Seafarers"_s), true);
        row("@ is case-sensitive", {u"[name]@catan"_s}, catan, false);
        row("@ with nothing on the right", {u"[name]@"_s}, catan, false);
        row("# does not contain", {u"[name]#Ticket"_s}, catan, true);
        row("# with nothing on the right", {u"[name]#"_s}, catan, true);
        row("@ compares numbers as text", {u"[average]@7."_s}, catan, true);

        // An unknown reference becomes empty text, so "=" compares empty with empty and holds.
        row("unknown field disappears", {u"[nosuch]="_s}, catan, true);
        row("name trimmed and case ignored", {u"[ NAME ]=Catan"_s}, catan, true);
        // This line has only two columns and designer is the fifth, so it reads as empty.
        row("a line too short for the field", {u"[designer]="_s}, u"13,Catan"_s, true);
        row("blanks removed from values too", {u"[name]=Ticket to Ride"_s}, line(u"TickettoRide"_s),
            true);

        // As numbers, 999 < 2000 fails; compared as text, "999" would sort after "2000" and pass.
        row("numbers compare as numbers", {u"[yearpublished]>=2000"_s}, line(u"X"_s, u"999"_s),
            false);
        row("year above", {u"[yearpublished]>=2000"_s}, line(u"X"_s, u"2004"_s), true);
        row("text compares ordinally", {u"[name]>=M"_s}, catan, false);
        // Ordinal order: 'c' (0x63) is above 'M' (0x4D), while 'C' (0x43) is below it.
        row("lower case sorts after upper", {u"[name]>=M"_s}, line(u"catan"_s), true);
        row("number against text is text", {u"[yearpublished]<A"_s}, catan, true);
        row("exponent", {u"1e3=1000"_s}, catan, true);
        row("signed number", {u"+5=5.0"_s}, catan, true);
        row("hexadecimal is text", {u"0x10=16"_s}, catan, false);

        // Splitting at = gives "a<>b" against "c", which differ; splitting at <> first would give
        // "a" against "b=c" and pass.
        row("= before <>", {u"a<>b=c"_s}, catan, false);
        // Splitting at = would compare "2>" with "1" and fail; >= is found first and 2 >= 1 holds.
        row(">= before =", {u"2>=1"_s}, catan, true);
        row("<> alone", {u"1<>2"_s}, catan, true);
        row("<= alone", {u"1<=2"_s}, catan, true);

        // Read as 1=1 || (1=2 && 1=3), this is true; left to right it would be false.
        row("&& before ||", {u"1=1||1=2&&1=3"_s}, catan, true);
        row("group first", {u"(1=1||1=2)&&1=3"_s}, catan, false);
        row("|| after &&", {u"1=2&&1=1||1=1"_s}, catan, true);
        row("&& chain", {u"1=1&&2=2&&3=4"_s}, catan, false);
        row("nested groups", {u"((1=2||2=2)&&(3=3))||4=5"_s}, catan, true);
        row("&& with an empty right side", {u"1=1&&"_s}, catan, false);
        // The ) stays part of the right operand, so "1" is compared with "1)".
        row("stray closing parenthesis is text", {u"1=1)"_s}, catan, false);
        row("unmatched opening ends grouping", {u"(1=1)&&(2=2"_s}, catan, false);

        // Substituted values take part in the expression as written.
        row("value holding a reference", {u"[name]=Foo1995"_s}, line(u"Foo [yearpublished]"_s),
            true);
        // After substitution the condition reads 1=1||z=z, which holds.
        row("value holding operators", {u"[name]=z"_s}, line(u"1=1||z"_s), true);
        // Substitution gives (x(=x), whose parentheses no longer pair up.
        row("value holding a parenthesis", {u"([name]=x)"_s}, line(u"x("_s), false);
        // The substituted text is not expanded again, so "[name]" is compared with "x".
        row("value referring to itself", {u"[name]=x"_s}, line(u"[name]"_s), false);
        row("value doubling itself", {u"[name]=x"_s}, line(u"[name][name]"_s), false);

        // Under de_DE both "7,10" and the line's "7.1" read as 7.1.
        row("comma locale reads a dot", {u"[average]=7,10"_s}, catan, true, u"de_DE"_s);
        // Under "C" the comma is not a separator, so "7,10" stays text and differs from "7.1".
        row("dot locale does not read a comma", {u"[average]=7,10"_s}, catan, false);
        row("comma locale: 1.5 and 1,5 agree", {u"1.5=1,5"_s}, catan, true, u"de_DE"_s);
        // Mixing both separators in one number makes it text.
        row("comma locale: two separators is text", {u"1.5,0=1.5"_s}, catan, false, u"de_DE"_s);
    }
    void gameFilter()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, conditions);
        QFETCH(QString, line);
        QFETCH(bool, passes);
        // Set before the call so the row's locale governs number reading inside it.
        LocaleGuard guard(locale);
        QCOMPARE(GameFilter_Match(line, conditions, kFields), passes);
    }

    void reportCondition_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("holds");
        QTest::addRow("numeric with blanks") << u"[average] > 7"_s << true;
        // Blanks around operands are kept, so "Catan " is compared with " Catan"; the numeric row
        // above still holds because number reading trims blanks.
        QTest::addRow("operand blanks are kept") << u"[name] = Catan"_s << false;
        QTest::addRow("equal") << u"[name]=Catan"_s << true;
        QTest::addRow("column name ignores case") << u"[NAME]=Catan"_s << true;
        QTest::addRow("unknown column is empty") << u"[nosuch]="_s << true;
        QTest::addRow("TRUE has no operator") << u"TRUE"_s << false;
        QTest::addRow("no @ operator") << u"[name]@Cat"_s << false;
        // Split at <> first, "Catan" differs from "Catan&&1=1", so the condition holds; && is not
        // a joiner here.
        QTest::addRow("<> first") << u"[name]<>Catan&&1=1"_s << true;
        QTest::addRow("operators in values stay values") << u"[designer]=a>b"_s << true;
        // Adjacent references join: "Catan" followed by "7.1" gives "Catan7.1".
        QTest::addRow("two references") << u"[name][average]=Catan7.1"_s << true;
    }
    void reportCondition()
    {
        QFETCH(QString, condition);
        QFETCH(bool, holds);
        const QHash<QString, QString> game = {
            {u"name"_s, u"Catan"_s}, {u"average"_s, u"7.1"_s}, {u"designer"_s, u"a>b"_s}};
        // Lower-cases the name to match the hash keys; an unknown name gives an empty string.
        const auto value = [&](QStringView name) { return game.value(name.toString().toLower()); };
        QCOMPARE(ReportConditionHolds(condition, value), holds);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::addRow("integer") << u"42"_s << u"."_s << true << 42.0;
        QTest::addRow("blanks around") << u"  -1.5 "_s << u"."_s << true << -1.5;
        QTest::addRow("no digits") << u"."_s << u"."_s << false << 0.0;
        QTest::addRow("leading separator") << u".5"_s << u"."_s << true << 0.5;
        QTest::addRow("exponent") << u"2.5E-1"_s << u"."_s << true << 0.25;
        QTest::addRow("exponent without digits") << u"2e"_s << u"."_s << false << 0.0;
        // A grouping separator is not accepted, so "1,000" is not a number under a dot separator.
        QTest::addRow("grouping") << u"1,000"_s << u"."_s << false << 0.0;
        QTest::addRow("comma separator") << u"1,5"_s << u","_s << true << 1.5;
        QTest::addRow("dot under a comma locale") << u"1.5"_s << u","_s << true << 1.5;
        QTest::addRow("blank after the sign") << u"- 1"_s << u"."_s << false << 0.0;
        // 1e999 is beyond the range of a double, so no value is returned.
        QTest::addRow("overflow is not a number") << u"1e999"_s << u"."_s << false << 0.0;
        QTest::addRow("words") << u"inf"_s << u"."_s << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, decimal);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        // The separator is passed in, so this check does not depend on the default locale.
        const std::optional<double> n = FilterNumber(text, decimal);
        QCOMPARE(n.has_value(), isNumber);
        if (n)
            QCOMPARE(*n, value);
    }

    void evalAndCompare()
    {
        LocaleGuard guard(u"C"_s);
        QVERIFY(GameFilter_Eval(u"( 1 = 1 ) && 2 = 2"_s));
        QVERIFY(!GameFilter_Eval(u""_s));
        QVERIFY(GameFilter_Compare(u"TRUE"_s));
        // A leading blank stops TRUE from being read as the literal, while blanks around the
        // operands of a = a do not stop them comparing equal.
        QVERIFY(!GameFilter_Compare(u" TRUE"_s));
        QVERIFY(GameFilter_Compare(u" a = a "_s));
        // The file name is appended to the given directory text as it is.
        QCOMPARE(GameFilter_Name(u"/prog/"_s), u"/prog/filter.txt"_s);
    }

    // Which lines read as conditions, and the reason given for one that
    // does not. An empty reason: the line reads.
    void lineProblems_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("reason");
        // Rows that should read carry a null reason, which lineProblems() takes to mean no problem
        // is expected.
        const auto reads = [](const char *name, const QString &condition) {
            QTest::addRow("reads: %s", name) << condition << QString();
        };
        const auto fails = [](const char *name, const QString &condition, const QString &reason) {
            QTest::addRow("fails: %s", name) << condition << reason;
        };
        reads("contains", u"[name]@Catan"_s);
        reads("blanks in a value", u"[name]=Ticket to Ride"_s);
        reads("empty right side", u"[nosuch]="_s);
        reads("reference name with blanks", u"[ NAME ]<>Catan"_s);
        reads("numbers", u"[yearpublished]>=2000"_s);
        reads("&& before ||", u"x=1||y=2&&z=3"_s);
        reads("groups", u"((1=2 || [id]<>2) && ([name]#x)) || [average]<=7.5"_s);
        reads("literals", u"TRUE && (FALSE || [id]>0)"_s);
        // A single & or | is not an operator, so it stays inside the value.
        reads("one & or | in a value", u"[publisher]@Smith & Co|Ltd"_s);
        reads("10,000 nested groups", QString(10000, u'(') + u"[id]>0"_s + QString(10000, u')'));
        reads("Windows code page text", u"[name]@Café"_s);

        fails("empty", QString(), u"it is empty"_s);
        fails("blanks only", u"   "_s, u"it is empty"_s);
        fails("a control character", u"[id]=1\u0001"_s, u"not text (U+0001)"_s);
        fails("a tab", u"[id]\t=1"_s, u"not text (U+0009)"_s);
        fails("a replacement character", u"[name]=\uFFFD"_s, u"not text (U+FFFD)"_s);
        fails("a word", u"Catan"_s, u"\"Catan\" has no comparison operator"_s);
        fails("lower-case literal", u"true"_s, u"has no comparison operator"_s);
        fails("a reference alone", u"[name]"_s, u"\"[name]\" has no comparison operator"_s);
        fails("two operators", u"[yearpublished]=>2000"_s, u"more than one comparison operator"_s);
        // A single & joins nothing, so the whole line is one comparison holding two = signs.
        fails("single & joins nothing", u"[id]=1 & [id]=2"_s, u"more than one comparison"_s);
        fails("nothing before the operator", u"=5"_s, u"nothing before its operator"_s);
        fails("unclosed reference", u"[name@Catan"_s, u"a [ without its ]"_s);
        fails("stray ]", u"name]@Catan"_s, u"a ] without its ["_s);
        fails("reference in a reference", u"[[name]]=[name]"_s,
              u"a [ inside the field reference"_s);
        fails("empty reference", u"[ ]=1"_s, u"an empty field reference"_s);
        // 100,000 opening parentheses must still yield a reason rather than exhaust the stack.
        fails("unclosed group", QString(100000, u'(') + u"[id]>0"_s, u"a ( without its )"_s);
        fails("stray )", u"[id]>0)"_s, u"a ) without its ("_s);
        fails("empty group", u"()"_s, u"nothing inside ( )"_s);
        fails("&& at the end", u"[id]>0 &&"_s, u"&& with nothing after it"_s);
        fails("|| at the start", u"|| [id]>0"_s, u"|| with nothing before it"_s);
        fails("&& before )", u"([id]>0 &&)"_s, u"&& with nothing after it"_s);
        fails("group after a comparison", u"[id]>0 ([id]<9)"_s, u"a ( right after a condition"_s);
        fails("text after a group", u"([id]>0) [id]<9"_s, u"\"[id]<9\" right after a )"_s);
    }
    void lineProblems()
    {
        QFETCH(QString, condition);
        QFETCH(QString, reason);
        const std::optional<QString> problem = GameFilterLineProblem(condition);
        if (reason.isEmpty()) {
            // On failure, prints the problem that was reported for a line that should read.
            QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
            return;
        }
        QVERIFY(problem);
        // Only a substring is checked, so rows may give just the fixed part of a longer message.
        QVERIFY2(problem->contains(reason), qPrintable(*problem));
    }

    void checkNamesTheFirstBadLine()
    {
        QVERIFY(!CheckGameFilter({}));
        QVERIFY(!CheckGameFilter({u"[id]>0"_s, u"TRUE"_s}));
        const std::optional<GameFilterProblem> problem =
            CheckGameFilter({u"[id]>0"_s, u"[name]@a"_s, u"oops"_s, u""_s});
        QVERIFY(problem);
        QCOMPARE(problem->line, qsizetype(3));
        QCOMPARE(problem->text, u"oops"_s);
        QVERIFY(problem->reason.contains(u"no comparison operator"_s));
    }

    // Outside input of any size ends in a plain answer: no recursion, no
    // quadratic rescans, no expansion without end.
    void hostileInput_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("passes");
        QString chain;
        // 100,000 copies of a 12-character condition come to 1.2 million characters.
        for (int i = 0; i < 100000; ++i)
            chain += u"[name]@Cat&&"_s;
        QTest::addRow("1 MB of conditions") << chain + u"1=1"_s << u"Catan"_s << true;
        QTest::addRow("10,000 nested groups")
            << QString(10000, u'(') + u"1=1"_s + QString(10000, u')') << u"Catan"_s << true;
        QTest::addRow("10,000 unclosed groups")
            << QString(10000, u'(') + u"1=1"_s << u"Catan"_s << false;
        QTest::addRow("bracket storm") << QString(1000000, u'[') + u']' << u"Catan"_s << false;
        QTest::addRow("brackets never closed")
            << QString(1000000, u'[') + u"=" << u"Catan"_s << false;
        QString refs;
        for (int i = 0; i < 300000; ++i)
            refs += u"[x]"_s;
        // Each of the 300,000 unknown references becomes empty, leaving "=" with two empty sides,
        // which holds.
        QTest::addRow("many unknown references") << refs + u"=" << u"Catan"_s << true;
        // The value is 100,000 x's, so "[name]=[name]" compares that long value with itself.
        QTest::addRow("100,000-character value")
            << u"[name]@xxxx&&[name]=[name]"_s << QString(100000, u'x') << true;
        // The value's own "[name]" is not substituted again, so it never equals "x".
        QTest::addRow("long value of brackets")
            << u"[name]=x"_s << QString(50000, u'[') + u"[name]"_s << false;
    }
    void hostileInput()
    {
        QFETCH(QString, condition);
        QFETCH(QString, name);
        QFETCH(bool, passes);
        LocaleGuard guard(u"C"_s);
        QCOMPARE(GameFilter_Match(line(name), {condition}, kFields), passes);
    }
};

// Runs the test object under a console application without a GUI; the moc include that follows
// supplies the Q_OBJECT code for this class.
QTEST_GUILESS_MAIN(TestFilterExpr)
#include "tst_filterexpr.moc"

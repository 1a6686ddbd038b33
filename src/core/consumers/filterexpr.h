#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace tabulon {

// Two small expression languages decide which games take part in an
// operation. Both work by text substitution: a field reference in square
// brackets is replaced by the game's value before anything is parsed, so a
// value takes part in the expression exactly as written in the result file
// (brackets, operators and parentheses inside a value change the
// expression's structure). No parse tree is built and evaluation never
// reports an error: anything malformed is simply false (GameFilterLineProblem
// below tells a filter line that does not read beforehand).
//
// The game filter: a list of conditions, one per line of "filter.txt"; a
// game passes when every condition holds for its result line. A condition
// compares with = <> > < >= <= (numbers when both sides read as numbers in
// the user's locale, else text), @ (contains) and # (does not contain),
// joins comparisons with && and || ("&&" binds first) and groups them with
// parentheses. "TRUE" and "FALSE" are literals.
//
// The element condition of a printed report: one comparison, without @, #,
// && or || and without literals, whose two sides have their references
// replaced separately.

// The filter file: the program folder (ending with a separator) + "filter.txt".
QString GameFilter_Name(const QString &programFolder);

// Whether a result line passes every condition; fieldNames name the line's
// values by position (matched ignoring case). An empty condition list passes
// every line; an empty condition fails every line.
bool GameFilter_Match(const QString &line, const QStringList &conditions,
                      const QStringList &fieldNames);
// One condition after field substitution: blanks removed, groups, "&&" before
// "||", both left to right.
bool GameFilter_Eval(const QString &condition);
// One comparison, or one of the literals "TRUE" and "FALSE".
bool GameFilter_Compare(const QString &comparison);

// GameFilter_Match prepared once for many lines of the same header: the
// conditions and the name lookup are kept, and the locale's decimal
// separator is read once.
class GameFilterMatcher
{
public:
    GameFilterMatcher(const QStringList &conditions, const QStringList &fieldNames);

    bool matches(const QString &line) const;
    bool isEmpty() const { return m_conditions.isEmpty(); }

private:
    QStringList m_conditions;
    QHash<QString, qsizetype> m_fieldIndex; // case-folded name -> first position
    bool m_needsValues = false;             // some condition holds a "["
    QString m_decimal;
};

// Why a condition line does not read as a condition, or nothing when it
// does. Evaluation never fails (anything malformed is false), so a filter
// file of garbage would quietly fail every game: the commands that use the
// filter read every line first and refuse a filter with a line that does
// not read. A line reads when, with its field references taken as values
// and its blanks removed, it is conditions joined by && and ||, each
// "TRUE", "FALSE", a parenthesised group of the same, or one comparison:
// something, one operator, then anything (an empty right side asks for an
// empty value). Field references are "[" name "]" with a name of their own.
std::optional<QString> GameFilterLineProblem(QStringView condition);

// The first line of a filter that does not read: its number from 1, the
// reason and the line as written.
struct GameFilterProblem
{
    qsizetype line = 0;
    QString reason;
    QString text;
};
std::optional<GameFilterProblem> CheckGameFilter(const QStringList &conditions);

// The element condition, with value giving the current game's value of a
// column named as written between the brackets (untrimmed; the lookup
// ignores case; an unknown name gives an empty value).
bool ReportConditionHolds(const QString &condition,
                          const std::function<QString(QStringView name)> &value);

// --- the pieces, for the table of the report and for tests ---------------------

// Replaces field references: repeatedly the first "[" and the first "]"
// after it enclose a name (trimmed of blanks when asked) whose value, from
// lookup, takes the reference's place; substituted values are scanned
// again. Returns nothing when values keep expanding into further references
// beyond any sensible size (a value that refers to itself would otherwise
// never end).
std::optional<QString>
SubstituteFieldReferences(QStringView text, const std::function<QString(QStringView name)> &lookup,
                          bool trimNames);

// The number rule of the comparisons: optional blanks, an optional sign,
// digits with at most one decimal separator and at least one digit, an
// optional exponent, optional blanks. "." in the text counts as the
// separator too. Nothing when the text is not such a number.
std::optional<double> FilterNumber(QStringView text, QStringView decimalSeparator);

} // namespace tabulon

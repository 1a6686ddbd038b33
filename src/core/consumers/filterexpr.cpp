#include "consumers/filterexpr.h"

#include "common/commatext.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// A value that refers to itself ("[name]" in the name) would expand for
// ever, and one that refers to itself twice would double each time. Real
// values hold no references at all, so a small budget for what values bring
// in only ever stops such loops, and stops them within a millisecond or so:
// at most this many references found inside substituted values, and at most
// this many characters substituted for them. The condition's own references
// grow the text only as far as the condition is long; they have a larger
// budget of their own, against memory running out.
constexpr qsizetype kMaxNestedReferences = 1000;
constexpr qsizetype kMaxNestedChars = 1024 * 1024;
constexpr qsizetype kMaxSubstitutedChars = 16 * 1024 * 1024;

inline bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

QStringView trimBlanksAndControls(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlankOrControl(text[start]))
        ++start;
    while (end > start && isBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

QStringView trimSpaces(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.sliced(start, end - start);
}

QString localeDecimal()
{
    return QLocale().decimalPoint();
}

enum class Op { Eq, Ne, Gt, Lt, Ge, Le, Contains, NotContains };

struct OpText
{
    QStringView text;
    Op op;
};

// Numbers or text, with the six comparison meanings.
bool compareOperands(QStringView left, QStringView right, Op op, QStringView decimal)
{
    const std::optional<double> a = FilterNumber(left, decimal);
    const std::optional<double> b = a ? FilterNumber(right, decimal) : std::nullopt;
    int order;
    if (a && b)
        order = *a < *b ? -1 : (*a > *b ? 1 : 0);
    else
        order = left.compare(right, Qt::CaseSensitive);
    switch (op) {
    case Op::Eq:
        return order == 0;
    case Op::Ne:
        return order != 0;
    case Op::Gt:
        return order > 0;
    case Op::Lt:
        return order < 0;
    case Op::Ge:
        return order >= 0;
    case Op::Le:
        return order <= 0;
    case Op::Contains:
    case Op::NotContains:
        break;
    }
    return false;
}

// The operator that decides: the first of the list, in its order, that occurs
// anywhere; the split is at its first occurrence.
template <size_t N>
std::optional<std::pair<Op, qsizetype>> findOperator(QStringView text, const OpText (&ops)[N],
                                                     qsizetype *length)
{
    for (const OpText &o : ops) {
        const qsizetype at = text.indexOf(o.text);
        if (at >= 0) {
            *length = o.text.size();
            return std::make_pair(o.op, at);
        }
    }
    return std::nullopt;
}

constexpr OpText kFilterOps[] = {
    {u">=", Op::Ge}, {u"<=", Op::Le}, {u"=", Op::Eq},       {u"<>", Op::Ne},
    {u">", Op::Gt},  {u"<", Op::Lt},  {u"@", Op::Contains}, {u"#", Op::NotContains},
};
constexpr OpText kReportOps[] = {
    {u"<>", Op::Ne}, {u">=", Op::Ge}, {u"<=", Op::Le},
    {u"=", Op::Eq},  {u">", Op::Gt},  {u"<", Op::Lt},
};

bool compare(QStringView text, QStringView decimal)
{
    if (text == u"TRUE")
        return true;
    if (text == u"FALSE")
        return false;
    qsizetype length = 0;
    const auto found = findOperator(text, kFilterOps, &length);
    if (!found)
        return false;
    const auto [op, at] = *found;
    const QStringView left = trimBlanksAndControls(text.first(at));
    const QStringView right = trimBlanksAndControls(text.sliced(at + length));
    if (op == Op::Contains)
        return !right.isEmpty() && left.contains(right);
    if (op == Op::NotContains)
        return right.isEmpty() || !left.contains(right);
    return compareOperands(left, right, op, decimal);
}

inline QStringView literal(bool value)
{
    return value ? u"TRUE" : u"FALSE";
}

// Text without parentheses: the "&&" step, then the "||" step, then the
// comparison of what is left. Each step, as written, takes the first
// operator, evaluates its two operands and puts TRUE or FALSE in their
// place; done in one pass from the left, which gives the same operands.
bool evalFlat(QStringView t, QStringView decimal)
{
    QString rest; // the text after the "&&" step
    const qsizetype n = t.size();
    qsizetype pos = 0;
    int carry = -1; // the result just put in place of the last "&&", if any
    // The next "||" is looked for again only once it lies behind: a long
    // chain of "&&" without any "||" would otherwise be searched to its end
    // for every operand.
    qsizetype nextOr = -2;
    for (;;) {
        const qsizetype a = t.indexOf(u"&&", pos);
        if (a < 0)
            break;
        bool left;
        if (carry >= 0 && a == pos) {
            left = carry == 1;
        } else {
            // A result followed by "||": it stays in the text; the left
            // operand starts after the nearest "||" before the "&&".
            if (carry >= 0)
                rest += literal(carry == 1);
            carry = -1;
            qsizetype leftStart = pos;
            if (a - 2 >= pos) {
                const qsizetype bar = t.lastIndexOf(u"||", a - 2);
                if (bar >= pos)
                    leftStart = bar + 2;
            }
            rest += t.sliced(pos, leftStart - pos);
            left = compare(t.sliced(leftStart, a - leftStart), decimal);
        }
        const qsizetype nextAnd = t.indexOf(u"&&", a + 2);
        if (nextOr == -2 || (nextOr >= 0 && nextOr < a + 2))
            nextOr = t.indexOf(u"||", a + 2);
        qsizetype end = n;
        if (nextAnd >= 0)
            end = nextAnd;
        if (nextOr >= 0 && nextOr < end)
            end = nextOr;
        const bool right = compare(t.sliced(a + 2, end - a - 2), decimal);
        carry = left && right ? 1 : 0;
        pos = end;
    }
    if (carry >= 0)
        rest += literal(carry == 1);
    rest += t.sliced(pos);

    const QStringView u = rest;
    qsizetype bar = u.indexOf(u"||");
    if (bar < 0)
        return compare(u, decimal);
    bool value = compare(u.first(bar), decimal);
    for (qsizetype from = bar + 2;; from = bar + 2) {
        bar = u.indexOf(u"||", from);
        const QStringView operand = bar < 0 ? u.sliced(from) : u.sliced(from, bar - from);
        const bool right = compare(operand, decimal);
        value = value || right;
        if (bar < 0)
            return value;
    }
}

// Text whose parentheses all match (as inside a group): the innermost groups
// first, each replaced by its value, without recursion so that any depth of
// nesting is fine.
bool evalBalanced(QStringView t, QStringView decimal)
{
    std::vector<QString> open(1);
    qsizetype pos = 0;
    for (;;) {
        qsizetype next = pos;
        while (next < t.size() && t[next] != u'(' && t[next] != u')')
            ++next;
        open.back() += t.sliced(pos, next - pos);
        if (next == t.size())
            break;
        if (t[next] == u'(') {
            open.emplace_back();
        } else {
            const bool value = evalFlat(open.back(), decimal);
            open.pop_back();
            open.back() += literal(value);
        }
        pos = next + 1;
    }
    return evalFlat(open.back(), decimal);
}

bool eval(QStringView condition, QStringView decimal)
{
    QString t;
    t.reserve(condition.size());
    for (QChar c : condition) {
        if (c != u' ')
            t += c;
    }
    // The groups that count: counting depth from the left, an opening
    // parenthesis at depth 0 opens one and the closing one that brings the
    // depth back to 0 closes it; a stray closing parenthesis only lowers the
    // depth. Groups are taken from the right, and taking them ends at an
    // opening parenthesis without its closing one, which, being the
    // rightmost, leaves no group at all.
    struct Group
    {
        qsizetype open, close;
    };
    std::vector<Group> groups;
    qsizetype depth = 0;
    qsizetype opener = -1;
    bool openerClosed = true;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'(') {
            if (depth == 0) {
                opener = i;
                openerClosed = false;
            }
            ++depth;
        } else if (t[i] == u')') {
            if (depth == 1) {
                groups.push_back({opener, i});
                openerClosed = true;
            }
            --depth;
        }
    }
    if (groups.empty() || !openerClosed)
        return evalFlat(t, decimal);
    QString flat;
    qsizetype pos = 0;
    const QStringView tv = t;
    for (const Group &g : groups) {
        flat += tv.sliced(pos, g.open - pos);
        flat += literal(evalBalanced(tv.sliced(g.open + 1, g.close - g.open - 1), decimal));
        pos = g.close + 1;
    }
    flat += tv.sliced(pos);
    return evalFlat(flat, decimal);
}

} // namespace

std::optional<double> FilterNumber(QStringView text, QStringView decimal)
{
    // Reads the text as written, with both "." and the locale's separator
    // standing for the decimal point, into a plain buffer for from_chars.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlankOrControl(text[i]))
        ++i;
    std::string buffer;
    buffer.reserve(32);
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool separator = false;
    int digits = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            buffer += char(c.unicode());
            ++digits;
            ++i;
        } else if (!separator &&
                   (c == u'.' || (!decimal.isEmpty() && text.sliced(i).startsWith(decimal)))) {
            separator = true;
            buffer += '.';
            i += c == u'.' ? 1 : decimal.size();
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        buffer += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            buffer += char(text[i++].unicode());
        int exponentDigits = 0;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            buffer += char(text[i++].unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    while (i < n && isBlankOrControl(text[i]))
        ++i;
    if (i != n)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc() || end != buffer.data() + buffer.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<QString>
SubstituteFieldReferences(QStringView text, const std::function<QString(QStringView name)> &lookup,
                          bool trimNames)
{
    // Done as written (replace, then search again from the start) each step
    // would copy the whole text, which a long line with many references
    // cannot afford. Everything before the first "[" never changes again, so
    // it goes to the output at once; a substituted value is scanned next,
    // in front of what followed its reference: a stack of pieces, the top
    // being read first.
    if (!text.contains(u'['))
        return text.toString();
    struct Piece
    {
        QString text;
        qsizetype pos;
        bool isValue;
    };
    std::vector<Piece> pieces;
    pieces.push_back({text.toString(), 0, false});
    QString out;
    out.reserve(text.size());
    qsizetype nested = 0;
    qsizetype substituted = 0;
    qsizetype nestedChars = 0;
    auto flushAll = [&] {
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
            out += QStringView(it->text).sliced(it->pos);
        pieces.clear();
    };
    while (!pieces.empty()) {
        Piece &top = pieces.back();
        const qsizetype open = top.text.indexOf(u'[', top.pos);
        if (open < 0) {
            out += QStringView(top.text).sliced(top.pos);
            pieces.pop_back();
            continue;
        }
        // The first "]" after the "[", in this piece or the ones below.
        QString name;
        qsizetype closePiece = -1;
        qsizetype close = -1;
        for (qsizetype k = qsizetype(pieces.size()) - 1; k >= 0; --k) {
            const Piece &p = pieces[size_t(k)];
            const qsizetype from = k == qsizetype(pieces.size()) - 1 ? open + 1 : p.pos;
            const qsizetype at = p.text.indexOf(u']', from);
            if (at >= 0) {
                name += QStringView(p.text).sliced(from, at - from);
                closePiece = k;
                close = at;
                break;
            }
            name += QStringView(p.text).sliced(from);
        }
        if (closePiece < 0) {
            // No reference is complete any more: the rest stays as it is.
            flushAll();
            break;
        }
        const bool insideValue = top.isValue;
        out += QStringView(top.text).sliced(top.pos, open - top.pos);
        pieces.resize(size_t(closePiece) + 1);
        pieces.back().pos = close + 1;
        if (pieces.back().pos == pieces.back().text.size())
            pieces.pop_back();
        const QString value = lookup(trimNames ? trimSpaces(name) : QStringView(name));
        if (value.isEmpty())
            continue;
        if (insideValue) {
            nestedChars += value.size();
            if (++nested > kMaxNestedReferences || nestedChars > kMaxNestedChars)
                return std::nullopt;
        }
        substituted += value.size();
        if (substituted > kMaxSubstitutedChars)
            return std::nullopt;
        pieces.push_back({value, 0, true});
    }
    return out;
}

namespace {

// What a filter line's reasons quote of it, kept short.
QString quoted(QStringView text)
{
    constexpr qsizetype kShown = 60;
    return u"\""_s + text.first(qMin(text.size(), kShown)) +
           (text.size() > kShown ? u"…\""_s : u"\""_s);
}

// Characters no filter is written with: controls (a tab included, since
// evaluation takes it for part of a value) and the marks of text that was
// not text.
bool isNotText(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD || c == 0xFFFE || c == 0xFFFF;
}

// The comparison operator at pos, longest first: its length, 0 for none.
qsizetype operatorAt(QStringView text, qsizetype pos)
{
    const QChar c = text[pos];
    const QChar next = pos + 1 < text.size() ? text[pos + 1] : QChar();
    if ((c == u'<' && (next == u'=' || next == u'>')) || (c == u'>' && next == u'='))
        return 2;
    return c == u'<' || c == u'>' || c == u'=' || c == u'@' || c == u'#' ? 1 : 0;
}

// One operand of the && and || chain: a literal or a single comparison.
std::optional<QString> comparisonProblem(QStringView text, QStringView shown)
{
    if (text == u"TRUE" || text == u"FALSE")
        return std::nullopt;
    qsizetype operators = 0;
    qsizetype first = -1;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = operatorAt(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        if (operators++ == 0)
            first = i;
        i += length;
    }
    if (operators == 0)
        return quoted(shown) + u" has no comparison operator (=, <>, <, >, <=, >=, @ or #)"_s;
    if (operators > 1)
        return quoted(shown) +
               u" holds more than one comparison operator (comparisons are joined with && or ||)"_s;
    if (first == 0)
        return quoted(shown) + u" has nothing before its operator"_s;
    return std::nullopt;
}

} // namespace

std::optional<QString> GameFilterLineProblem(QStringView condition)
{
    // The line as evaluation reads it: each field reference one character
    // standing for its value, blanks gone. Where each character came from is
    // kept, so that a reason can quote the line as written.
    constexpr QChar kValue = QChar(0xE000);
    QString t;
    std::vector<qsizetype> from; // the first character written for each of t
    std::vector<qsizetype> to;   // one past the last
    t.reserve(condition.size());
    from.reserve(size_t(condition.size()));
    to.reserve(size_t(condition.size()));
    for (const QChar c : condition) {
        if (isNotText(c.unicode()))
            return u"it holds a character that is not text (U+%1)"_s.arg(
                QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition[i];
        if (c == u']')
            return u"a ] without its ["_s;
        if (c == u'[') {
            qsizetype close = i + 1;
            while (close < condition.size() && condition[close] != u']') {
                if (condition[close] == u'[')
                    return u"a [ inside the field reference "_s +
                           quoted(condition.sliced(i, close + 1 - i));
                ++close;
            }
            if (close == condition.size())
                return u"a [ without its ]"_s;
            if (trimSpaces(condition.sliced(i + 1, close - i - 1)).isEmpty())
                return u"an empty field reference []"_s;
            t += kValue;
            from.push_back(i);
            to.push_back(close + 1);
            i = close;
            continue;
        }
        if (c == u' ')
            continue;
        t += c;
        from.push_back(i);
        to.push_back(i + 1);
    }
    if (t.isEmpty())
        return u"it is empty"_s;
    const auto shown = [&](qsizetype start, qsizetype end) {
        return condition.sliced(from[size_t(start)], to[size_t(end - 1)] - from[size_t(start)]);
    };

    // Conditions joined by && and ||, any of them a group; read from the left
    // with a count of open groups, so that no depth of nesting is too deep.
    enum class Last { Start, Open, Joiner, Close, Comparison };
    Last last = Last::Start;
    QStringView joiner;
    qsizetype depth = 0;
    const QStringView tv = t;
    const auto joinerAt = [&tv](qsizetype i) {
        return tv.sliced(i).startsWith(u"&&") || tv.sliced(i).startsWith(u"||");
    };
    for (qsizetype i = 0; i < tv.size();) {
        const bool wantsCondition =
            last == Last::Start || last == Last::Open || last == Last::Joiner;
        if (tv[i] == u'(') {
            if (!wantsCondition)
                return u"a ( right after a condition: join them with && or ||"_s;
            ++depth;
            last = Last::Open;
            ++i;
        } else if (tv[i] == u')') {
            if (last == Last::Open)
                return u"nothing inside ( )"_s;
            if (last == Last::Joiner)
                return joiner.toString() + u" with nothing after it"_s;
            if (depth == 0)
                return u"a ) without its ("_s;
            --depth;
            last = Last::Close;
            ++i;
        } else if (joinerAt(i)) {
            joiner = tv.sliced(i, 2);
            if (wantsCondition)
                return joiner.toString() + u" with nothing before it"_s;
            last = Last::Joiner;
            i += 2;
        } else {
            qsizetype end = i;
            while (end < tv.size() && tv[end] != u'(' && tv[end] != u')' && !joinerAt(end))
                ++end;
            if (!wantsCondition)
                return quoted(shown(i, end)) + u" right after a ): join them with && or ||"_s;
            if (auto problem = comparisonProblem(tv.sliced(i, end - i), shown(i, end)))
                return problem;
            last = Last::Comparison;
            i = end;
        }
    }
    if (last == Last::Joiner)
        return joiner.toString() + u" with nothing after it"_s;
    if (depth > 0)
        return u"a ( without its )"_s;
    return std::nullopt;
}

std::optional<GameFilterProblem> CheckGameFilter(const QStringList &conditions)
{
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        if (std::optional<QString> reason = GameFilterLineProblem(conditions.at(i)))
            return GameFilterProblem{i + 1, *std::move(reason), conditions.at(i)};
    }
    return std::nullopt;
}

QString GameFilter_Name(const QString &programFolder)
{
    return programFolder + u"filter.txt"_s;
}

bool GameFilter_Compare(const QString &comparison)
{
    return compare(comparison, localeDecimal());
}

bool GameFilter_Eval(const QString &condition)
{
    return eval(condition, localeDecimal());
}

GameFilterMatcher::GameFilterMatcher(const QStringList &conditions, const QStringList &fieldNames)
    : m_conditions(conditions), m_decimal(localeDecimal())
{
    // A name that occurs twice refers to its first position.
    for (qsizetype k = 0; k < fieldNames.size(); ++k)
        if (const QString folded = fieldNames[k].toCaseFolded(); !m_fieldIndex.contains(folded))
            m_fieldIndex.insert(folded, k);
    for (const QString &c : conditions)
        m_needsValues = m_needsValues || c.contains(u'[');
}

bool GameFilterMatcher::matches(const QString &line) const
{
    if (m_conditions.isEmpty())
        return true;
    const QStringList values = m_needsValues ? SplitCommaText(line) : QStringList();
    const auto lookup = [&](QStringView name) -> QString {
        const auto it = m_fieldIndex.constFind(name.toString().toCaseFolded());
        return it == m_fieldIndex.cend() ? QString() : values.value(*it);
    };
    // No condition has side effects, so the first that fails decides.
    for (const QString &condition : m_conditions) {
        const std::optional<QString> text = SubstituteFieldReferences(condition, lookup, true);
        if (!text || !eval(*text, m_decimal))
            return false;
    }
    return true;
}

bool GameFilter_Match(const QString &line, const QStringList &conditions,
                      const QStringList &fieldNames)
{
    return GameFilterMatcher(conditions, fieldNames).matches(line);
}

bool ReportConditionHolds(const QString &condition,
                          const std::function<QString(QStringView name)> &value)
{
    qsizetype length = 0;
    const auto found = findOperator(QStringView(condition), kReportOps, &length);
    if (!found)
        return false;
    const auto [op, at] = *found;
    const std::optional<QString> left =
        SubstituteFieldReferences(QStringView(condition).first(at), value, false);
    const std::optional<QString> right =
        SubstituteFieldReferences(QStringView(condition).sliced(at + length), value, false);
    if (!left || !right)
        return false;
    return compareOperands(*left, *right, op, localeDecimal());
}

} // namespace tabulon

/*
 * String and number helpers that follow fixed rules. ParseInteger feeds IntegerOr, PadLeft
 * underlies PaddedId and UniqueFirstItems, and UnescapeCodes runs UnescapeCodesInPlace on a copy.
 * The number readers give an empty optional, not a default, for malformed or non-finite text.
 * PointNumber checks the shape of the text itself before the C locale converts it.
 */
#include "common/textutil.h"

#include "common/commatext.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>

#include <QSet>

#include <cmath>
#include <limits>

namespace tabulon {

// Takes leading blanks, one sign, an optional hex prefix ($, x or 0x), then digits only; any
// trailing character, blanks included, rejects the text. Example: "-$7F" gives -127, while " 12 "
// gives nothing.
std::optional<int> ParseInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // An empty text, or a sign or prefix with no digits after it, is no number.
    if (i >= n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // This bound keeps the next multiply well inside qint64. The exact 32-bit range is checked
        // after the sign, so -2147483648 is accepted and 2147483648 is not.
        if (value > qint64(1) << 32) // already too large for 32 bits
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

int IntegerOr(QStringView text, int fallback)
{
    return ParseInteger(text).value_or(fallback);
}

// The whole fill is prepended each time, so a longer fill can overshoot: PadLeft("7", 4, "ab")
// gives "abab7". An empty fill would never grow the text, hence the early return.
QString PadLeft(const QString &text, int length, const QString &fill)
{
    if (fill.isEmpty())
        return text;
    QString out = text;
    while (out.size() < length)
        out.prepend(fill);
    return out;
}

QString PadRight(const QString &text, int length, const QString &fill)
{
    if (fill.isEmpty())
        return text;
    QString out = text;
    while (out.size() < length)
        out.append(fill);
    return out;
}

QString PaddedId(qint64 id)
{
    return PadLeft(QString::number(id), 6, QStringLiteral("0"));
}

QString PaddedId(const QString &id)
{
    return PadLeft(id, 6, QStringLiteral("0"));
}

QString QuotedForm(const QString &text)
{
    QString inner = text;
    // Inner double quotes become single quotes, so the result holds exactly two double quotes.
    inner.replace(u'"', u'\'');
    return u'"' + inner + u'"';
}

// At most one quote goes from each end. A lone quote loses it at the start and comes back empty.
QString Unquote(const QString &text)
{
    QString out = text;
    if (out.startsWith(u'"'))
        out.remove(0, 1);
    if (out.endsWith(u'"'))
        out.chop(1);
    return out;
}

// An empty text becomes two quotes. A lone quote already starts and ends with one, so it stays as
// it is.
QString EnsureQuoted(const QString &text)
{
    QString out = text;
    if (!out.startsWith(u'"'))
        out.prepend(u'"');
    if (!out.endsWith(u'"'))
        out.append(u'"');
    return out;
}

QString DoubleAmpersands(const QString &text)
{
    QString out = text;
    return out.replace(u'&', QStringLiteral("&&"));
}

void UnescapeCodesInPlace(QString &text)
{
    text.replace(QStringLiteral("\\34\\"), QStringLiteral("\""));
    // Example: a\13\b gives "a, b".
    text.replace(QStringLiteral("\\13\\"), QStringLiteral(", "));
}

QString UnescapeCodes(const QString &text)
{
    QString out = text;
    UnescapeCodesInPlace(out);
    return out;
}

namespace {
// Blanks here are the blank and the control characters, as in the comma-text
// rule; a no-break space inside a site name is content, not padding.
QString trimBlanks(const QString &text)
{
    // Code units up to 32 are cut from both ends; an all-blank text gives an empty string.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 32)
        ++start;
    while (end > start && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}
} // namespace

QString JoinTrimmed(const QStringList &items, const QString &separator)
{
    QString out;
    for (const QString &item : items) {
        const QString trimmed = trimBlanks(item);
        // The separator goes in only once out is non-empty, so an empty leading item vanishes. {"
        // ", "a"} with ", " gives "a", while {"a", " "} gives "a, ".
        if (out.isEmpty())
            out = trimmed;
        else
            out += separator + trimmed;
    }
    return out;
}

QStringList SplitByText(const QString &text, const QString &separator)
{
    // With an empty separator the text comes back whole, as a single item.
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

int CountChar(QChar c, const QString &text)
{
    return int(text.count(c));
}

QString CommaChoice(const QString &text, const QString &a, const QString &b)
{
    return text.contains(u',') ? b : a;
}

QPair<int, int> CountTwoChars(const QString &text, QChar first, QChar second)
{
    return {CountChar(first, text), CountChar(second, text)};
}

// Only the characters are checked, not their order: "1..2 3" passes, as does a lone blank.
bool AllNumberChars(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u' '))
            return false;
    return true;
}

// The match ignores case through toUpper. The code is the word's 1-based place in the table (REP 1
// to MER 6), and 0 for any other word.
int ListActionCode(const QString &word)
{
    static const char16_t *const codes[] = {u"REP", u"ADD", u"SUB", u"AND", u"MIS", u"MER"};
    const QString upper = word.toUpper();
    for (int i = 0; i < 6; ++i)
        if (upper == QStringView(codes[i]))
            return i + 1;
    return 0;
}

// Positions are 1-based and 0 means none, so the last top-level pair wins: "(a)(b)" gives {4, 6}.
// A stray close first drives depth below zero, and then no pair is found: ")(a)" gives {0, 0}.
QPair<int, int> FindBracketPair(QChar open, QChar close, const QString &text)
{
    int depth = 0;
    int first = 0;
    int last = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == open) {
            if (depth == 0)
                first = int(i + 1);
            ++depth;
        } else if (c == close) {
            if (depth == 1)
                last = int(i + 1);
            --depth;
        }
    }
    return {first, last};
}

// Only the counts are compared, so ")(" counts as balanced.
bool BracketsBalanced(const QString &text, QChar open, QChar close)
{
    return text.count(open) == text.count(close);
}

// Halves round to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. NaN gives 0, and infinities
// saturate through the checks below.
int Round(double value)
{
    if (std::isnan(value))
        return 0;
    double r = std::floor(value);
    const double fraction = value - r;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    // Out-of-range values saturate rather than invoke an undefined conversion.
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

QString FixedPoint2(double value)
{
    QString out = QString::number(value, 'f', 2);
    // A small negative value such as -0.004 would show as "-0.00"; the sign is dropped.
    if (out == u"-0.00")
        out = QStringLiteral("0.00");
    return out;
}

std::optional<double> DottedNumber(const QString &text, const QLocale &locale)
{
    QString local = text;
    // Every point becomes the locale's decimal mark first, so "1.5" reads as one and a half in a
    // comma-decimal locale too.
    local.replace(u'.', locale.decimalPoint());
    bool ok = false;
    const double value = locale.toDouble(local, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> PointNumber(QStringView text)
{
    // Checked here character by character: the locale's reader lets some
    // texts through (a blank inside the digits) that are no number.
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    // isDigit alone would also accept non-ASCII digits, hence the test below 128.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // Digits on either side of the point count, so ".5" and "5." pass and a bare "." does not.
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype exponent = 0;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            ++exponent;
        }
        // An exponent mark needs a digit: "1e" and "1e+" are refused.
        if (exponent == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // A well-shaped text can still overflow, such as "1e999"; it is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Fifteen significant digits, in fixed or exponent form: 0.1 gives "0.1" and 1e20 gives "1e+20".
QString ShortestDecimal(double value)
{
    // QString::number ignores the locale, so the mark is always ".".
    return QString::number(value, 'g', 15);
}

QString UrlBlanks(const QString &text)
{
    QString out = text;
    // Only blanks are escaped; every other character, % included, passes through.
    return out.replace(u' ', QStringLiteral("%20"));
}

QString UrlQueryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString AddRandomParam(const QString &url)
{
    // The value lies in 0..999999; "?" starts a query when the url has none, and "&" adds to an
    // existing one.
    const quint32 n = QRandomGenerator::global()->bounded(1000000u);
    return url + (url.contains(u'?') ? u'&' : u'?') + QStringLiteral("random=") +
           QString::number(n);
}

QStringList UniqueFirstItems(const QStringList &lines, int length)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &line : lines) {
        const QString first = FirstCommaItem(line);
        // A line without a first item names no game.
        if (first.isEmpty())
            continue;
        // Items are padded before the duplicate check, so with length 4 "7" and "0007" are one
        // entry, kept in padded form.
        const QString padded = PadLeft(first, length, QStringLiteral("0"));
        if (!seen.contains(padded)) {
            seen.insert(padded);
            out.append(padded);
        }
    }
    return out;
}

} // namespace tabulon

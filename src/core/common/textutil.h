#pragma once

#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tabulon {

// --- integers --------------------------------------------------------------
// The integer text rule: optional leading blanks, optional sign, then decimal
// digits or hexadecimal digits after "$", "x"/"X" or "0x"/"0X"; nothing may
// follow and the value must fit 32 bits. Empty text is not an integer.
std::optional<int> ParseInteger(QStringView text);
inline bool IsInteger(QStringView text)
{
    return ParseInteger(text).has_value();
}
// The value, or fallback when the text is not an integer.
int IntegerOr(QStringView text, int fallback);

// --- padding and quoting ------------------------------------------------------
QString PadLeft(const QString &text, int length, const QString &fill);
QString PadRight(const QString &text, int length, const QString &fill);
// The padded ID: at least six characters, "0" in front.
QString PaddedId(qint64 id);
QString PaddedId(const QString &id);
// A double quote, the text with every double quote turned into an
// apostrophe, a double quote.
QString QuotedForm(const QString &text);
QString Unquote(const QString &text);
QString EnsureQuoted(const QString &text);
QString DoubleAmpersands(const QString &text);
// The result file's codes back to their characters: "\34\" a double
// quote, then "\13\" a comma and a blank.
QString UnescapeCodes(const QString &text);
// The same, in place (no new string when the text is not shared).
void UnescapeCodesInPlace(QString &text);
QString JoinTrimmed(const QStringList &items, const QString &separator);
QStringList SplitByText(const QString &text, const QString &separator);
int CountChar(QChar c, const QString &text);
QString CommaChoice(const QString &text, const QString &a, const QString &b);
QPair<int, int> CountTwoChars(const QString &text, QChar first, QChar second);
bool AllNumberChars(const QString &text);
// "REP" 1 … "MER" 6 (any case), else 0.
int ListActionCode(const QString &word);
// Positions (from 1, 0 when none) of the last top-level bracket group.
QPair<int, int> FindBracketPair(QChar open, QChar close, const QString &text);
bool BracketsBalanced(const QString &text, QChar open, QChar close);

template <typename T> inline T Iif(bool condition, const T &a, const T &b)
{
    return condition ? a : b;
}
inline QString Iif(bool condition, const char16_t *a, const char16_t *b)
{
    return QString::fromUtf16(condition ? a : b);
}

// --- numbers -------------------------------------------------------------------
// Nearest integer, halves to the even neighbour.
int Round(double value);
// Fixed two decimals with "." as decimal mark and no grouping ("0.00").
QString FixedPoint2(double value);
// Shortest decimal text with up to 15 significant digits, "." as mark.
QString ShortestDecimal(double value);
// A finite number written with "." as decimal point (blanks around it
// allowed, no thousands separators); none otherwise.
std::optional<double> PointNumber(QStringView text);
// A finite number written with "." or the locale's decimal separator, read
// in the locale (the result file's numbers and what people type alike).
std::optional<double> DottedNumber(const QString &text, const QLocale &locale);

// --- URL and site texts ----------------------------------------------------------
QString UrlBlanks(const QString &text);
// A value for an address's query, percent-encoded so that no character of
// it (such as "&" or "#") can change the request; blanks become "%20".
QString UrlQueryValue(const QString &text);
QString AddRandomParam(const QString &url);
// The first items of the lines (comma-text rule), each padded to length with
// "0", each once in line order; a line without a first item is skipped.
QStringList UniqueFirstItems(const QStringList &lines, int length);

} // namespace tabulon

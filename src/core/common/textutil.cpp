#include "common/textutil.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace tabulon {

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
    inner.replace(u'"', u'\'');
    return u'"' + inner + u'"';
}

QString Unquote(const QString &text)
{
    QString out = text;
    if (out.startsWith(u'"'))
        out.remove(0, 1);
    if (out.endsWith(u'"'))
        out.chop(1);
    return out;
}

QString EnsureQuoted(const QString &text)
{
    QString out = text;
    if (!out.startsWith(u'"'))
        out.prepend(u'"');
    if (!out.endsWith(u'"'))
        out.append(u'"');
    return out;
}

} // namespace tabulon

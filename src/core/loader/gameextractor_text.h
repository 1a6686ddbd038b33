#pragma once

// Text helpers shared by the game extractor's two halves (reading the
// document, assembling the line). Not for use elsewhere.

#include "loader/sanitise.h"

#include <QString>

namespace tabulon::extractor {

// A plain field must stay one item for readers that split at blanks and
// commas; text that is not a number would not, and means nothing there.
// Decimal notation only (sign, digits, point, exponent), checked by hand:
// this runs for every numeric field of every game.
inline QString NumberOrZero(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype n = trimmed.size();
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && trimmed[i] >= u'0' && trimmed[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && trimmed[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    bool ok = mantissa > 0;
    if (ok && i < n && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        ++i;
        if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            ++i;
        ok = digits() > 0;
    }
    return ok && i == n ? trimmed : QStringLiteral("0");
}

inline QString PlainQuotes(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    out += text;
    out += u'"';
    return out;
}

// Decoding numeric entities runs after the sanitiser, so "&#10;" in a site
// text would put a raw line break into the line and split it in two for
// every reader. Decoded breaks get the sanitiser's escape; other control
// characters go.
inline QString SettleDecoded(QString text, const SanitiseOptions &options)
{
    bool needed = false;
    for (QChar c : std::as_const(text)) {
        if (c.unicode() < 32) {
            needed = true;
            break;
        }
    }
    if (!needed)
        return text;
    text.replace(QStringLiteral("\r\n"), options.newLineReplacement);
    text.replace(u'\r', options.newLineReplacement);
    text.replace(u'\n', options.newLineReplacement);
    text.removeIf([](QChar c) { return c.unicode() < 32; });
    return text;
}

// Plain quotes around a site text: a double quote that entity decoding let
// through would end the item early, so it takes the sanitiser's escape.
inline QString PlainQuotesEscaped(const QString &text, const SanitiseOptions &options)
{
    if (!text.contains(u'"'))
        return PlainQuotes(text);
    QString inner = text;
    inner.replace(u'"', options.quoteReplacement);
    return PlainQuotes(inner);
}

} // namespace tabulon::extractor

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

// A double quote inside is doubled, as the comma-text rule reads it back:
// a list line edited by hand may carry one into the item.
inline QString PlainQuotes(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    if (text.contains(u'"'))
        out += QString(text).replace(u'"', QStringLiteral("\"\""));
    else
        out += text;
    out += u'"';
    return out;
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

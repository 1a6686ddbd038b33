/*
 * Reads "#RRGGBB" text into a QColor by turning each pair of characters after the first into one
 * channel, using a per-character hexadecimal lookup; text that is short or holds any
 * non-hexadecimal digit gives black.
 */
#include "common/color.h"

namespace tabulon {

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
} // namespace

QColor ColorFromHex(const QString &text)
{
    if (text.size() < 7)
        return QColor(Qt::black);
    int parts[3];
    for (int k = 0; k < 3; ++k) {
        const int high = hexDigit(text[1 + 2 * k]);
        const int low = hexDigit(text[2 + 2 * k]);
        if (high < 0 || low < 0)
            return QColor(Qt::black);
        // For "#1A2B3C" the first pass reads '1' and 'A' as 1 and 10, so red is 1 * 16 + 10 = 26.
        parts[k] = high * 16 + low;
    }
    return QColor(parts[0], parts[1], parts[2]);
}

} // namespace tabulon

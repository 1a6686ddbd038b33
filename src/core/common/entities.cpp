#include "common/entities.h"

#include "common/textutil.h"

namespace tabulon {

// Codes of the supplementary planes are how the site writes emoji.
QString NumericEntityCharacter(int code)
{
    if (code >= 0x10000 && code <= 0x10FFFF) {
        const char32_t c = char32_t(code);
        return QString::fromUcs4(&c, 1);
    }
    return QString(QChar(char16_t(quint32(code) & 0xFFFF)));
}

QString DecodeNumericEntities(const QString &text)
{
    // Same result as repeatedly decoding the first "&#…;" of the whole text,
    // but in one pass: `out` is the settled prefix and never holds "&#", and
    // a decoded character is put back in front of the unread rest so that it
    // can still start or complete a later entity.
    QString rest = text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = rest.size();
    while (i < n) {
        qsizetype digits;
        if (out.endsWith(u'&') && rest[i] == u'#') {
            out.chop(1);
            digits = i + 1;
        } else {
            const qsizetype amp = rest.indexOf(QStringLiteral("&#"), i);
            if (amp < 0)
                break;
            out += QStringView(rest).mid(i, amp - i);
            i = amp;
            digits = amp + 2;
        }
        const qsizetype semicolon = rest.indexOf(u';', digits);
        if (semicolon < 0) {
            // No entity can be completed any more: the text stays as it is.
            if (digits == i + 1)
                out += u'&';
            break;
        }
        const auto code = ParseInteger(QStringView(rest).mid(digits, semicolon - digits));
        i = semicolon + 1;
        if (code) {
            const QString c = NumericEntityCharacter(*code);
            // Re-read the decoded character(s) as part of the rest.
            i -= c.size();
            for (qsizetype k = 0; k < c.size(); ++k)
                rest[i + k] = c[k];
        }
    }
    out += QStringView(rest).mid(i);
    return out;
}

QString DecodeForTable(const QString &text, bool doubleQuotes)
{
    QString out = text;
    out.replace(QString::fromUtf16(kAmpMarker), QStringLiteral("&"));
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    out = DecodeNumericEntities(out);
    if (doubleQuotes)
        out.replace(u'"', QStringLiteral("\"\""));
    return out;
}

QString DecodeNamedEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    struct Named
    {
        const char16_t *name;
        char16_t code;
    };
    static const Named common[] = {
        {u"&lt;", u'<'},    {u"&gt;", u'>'},      {u"&amp;", u'&'},
        {u"&quot;", u'"'},  {u"&apos;", u'\''},   {u"&copy;", 0x00A9},
        {u"&reg;", 0x00AE}, {u"&laquo;", 0x00AB}, {u"&raquo;", 0x00BB},
    };
    // The HTML names of U+00C0..U+00FF; the multiplication and division signs
    // (empty here) are not letters and stay out.
    static const char16_t *const latin1[64] = {
        u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig", u"Ccedil",
        u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc", u"Iuml",
        u"ETH",    u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",  u"",
        u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",   u"Yacute", u"THORN", u"szlig",
        u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig", u"ccedil",
        u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc", u"iuml",
        u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",  u"",
        u"oslash", u"ugrave", u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn", u"yuml",
    };
    // One replacement after the other, so "&amp;eacute;" ends as "é".
    QString out = text;
    for (const Named &e : common)
        out.replace(QString::fromUtf16(e.name), QString(QChar(e.code)), Qt::CaseSensitive);
    for (int i = 0; i < 64; ++i) {
        const QStringView name(latin1[i]);
        if (name.isEmpty())
            continue;
        const QString entity = u'&' + name.toString() + u';';
        const QChar c(char16_t(0x00C0 + i));
        out.replace(entity, QString(c), Qt::CaseSensitive);
    }
    return out;
}

} // namespace tabulon

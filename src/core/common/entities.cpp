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

namespace {

struct NamedEntity
{
    QStringView name;
    char16_t code;
};

// The names decoded before "&amp;" and with it, so "&amp;lt;" ends as "&lt;".
constexpr NamedEntity kFirstEntities[] = {{u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}};
constexpr NamedEntity kAmpOnly[] = {{u"amp", u'&'}};

// The names decoded after "&amp;" (so "&amp;eacute;" ends as "é"): the common
// ones and the HTML names of the letters U+00C0..U+00FF (the multiplication and
// division signs are not letters and have none here).
const QList<NamedEntity> &laterEntities()
{
    static const QList<NamedEntity> entities = [] {
        // Punctuation and signs the site's texts use among the common ones.
        QList<NamedEntity> list = {{u"quot", u'"'},    {u"apos", u'\''},   {u"copy", 0x00A9},
                                   {u"reg", 0x00AE},   {u"laquo", 0x00AB}, {u"raquo", 0x00BB},
                                   {u"nbsp", u' '},    {u"ndash", 0x2013}, {u"mdash", 0x2014},
                                   {u"lsquo", 0x2018}, {u"rsquo", 0x2019}, {u"ldquo", 0x201C},
                                   {u"rdquo", 0x201D}, {u"bull", 0x2022},  {u"hellip", 0x2026},
                                   {u"euro", 0x20AC},  {u"trade", 0x2122}, {u"deg", 0x00B0}};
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
        for (int i = 0; i < 64; ++i) {
            if (*latin1[i])
                list.append({QStringView(latin1[i]), char16_t(0x00C0 + i)});
        }
        return list;
    }();
    return entities;
}

// Replaces every "&name;" whose name the list holds, left to right, in one
// pass. A name holds neither "&" nor ";", so two references never overlap,
// and the characters put in (none is a letter of a name, only "&" starts
// one) cannot make a new reference for the same list: one pass does what
// replacing the names one after the other does.
template <typename Entities> QString replaceEntities(const QString &text, const Entities &entities)
{
    constexpr qsizetype kLongestName = 6;
    const QStringView in(text);
    QString out;
    out.reserve(in.size());
    qsizetype from = 0;
    for (qsizetype amp = in.indexOf(u'&'); amp >= 0; amp = in.indexOf(u'&', amp + 1)) {
        if (amp < from)
            continue;
        const qsizetype limit = qMin(in.size(), amp + 2 + kLongestName);
        qsizetype semi = amp + 1;
        while (semi < limit && in[semi] != u';' && in[semi] != u'&')
            ++semi;
        if (semi >= limit || in[semi] != u';')
            continue;
        const QStringView name = in.sliced(amp + 1, semi - amp - 1);
        for (const NamedEntity &e : entities) {
            if (e.name == name) {
                out.append(in.sliced(from, amp - from));
                out.append(QChar(e.code));
                from = semi + 1;
                break;
            }
        }
    }
    if (from == 0)
        return text;
    out.append(in.sliced(from));
    return out;
}

} // namespace

QString DecodeNamedEntities(const QString &text, bool angleBrackets)
{
    if (!text.contains(u'&'))
        return text;
    const QString first =
        angleBrackets ? replaceEntities(text, kFirstEntities) : replaceEntities(text, kAmpOnly);
    return first.contains(u'&') ? replaceEntities(first, laterEntities()) : first;
}

QString DecodeDoubleEscaped(const QString &text)
{
    if (!text.contains(u'&') && !text.contains(u'_'))
        return text;
    QString out = text;
    out.replace(QString::fromUtf16(kAmpMarker), QStringLiteral("&"));
    if (!out.contains(u'&'))
        return out;
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    if (out.contains(QStringLiteral("&#")))
        out = DecodeNumericEntities(out);
    return DecodeNamedEntities(out);
}

} // namespace tabulon

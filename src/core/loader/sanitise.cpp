#include "loader/sanitise.h"

#include "common/entities.h"
#include "common/textutil.h"
#include "settings/settings.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>

namespace tabulon {

using namespace Qt::StringLiterals;

SanitiseOptions SanitiseOptions::from(const Settings &settings,
                                      const SubstitutionList &substitutions)
{
    SanitiseOptions o;
    o.substitutions = substitutions;
    o.quoteReplacement = settings.qu_separator;
    o.newLineReplacement = settings.nl_separator;
    o.bracketReplacement = settings.field_char_replace;
    o.unicode = settings.save_unicode;
    return o;
}

namespace {

constexpr char16_t kEnDash = 0x2013;

inline bool dropped(char16_t c, bool unicode)
{
    return c < 32 || (!unicode && c > 255);
}

// True when the character is touched by the character-level steps (line
// breaks, control characters, quotes, brackets, en dash).
inline bool special(char16_t c, const SanitiseOptions &o)
{
    return dropped(c, o.unicode) || c == u'"' || c == kEnDash ||
           (o.bracketReplacement && (c == u'[' || c == u']'));
}

// The late steps for one character that is not a line break. `quote` is
// the quote replacement already passed through the bracket and dash steps,
// since those come after it.
inline void appendLate(QString &out, QChar ch, const SanitiseOptions &o, const QString &quote)
{
    const char16_t c = ch.unicode();
    // The en dash is turned into "-" before the drop: in ASCII mode the drop
    // would otherwise swallow it first and "2–4" would come out as "24".
    if (c == kEnDash)
        out += u'-';
    else if (dropped(c, o.unicode))
        return;
    else if (c == u'"')
        out += quote;
    else if (o.bracketReplacement && c == u'[')
        out += u"\\91\\"_s;
    else if (o.bracketReplacement && c == u']')
        out += u"\\93\\"_s;
    else
        out += ch;
}

QString lateSteps(const QString &text, const SanitiseOptions &o, const QString &quote)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text)
        appendLate(out, ch, o, quote);
    return out;
}

// The replacement texts inserted by a step are themselves subject to every
// later step; working that out up front keeps the main loop a single pass. The
// quote replacement only meets the bracket and dash steps: control
// characters were dropped before it went in, and quotes are not rescanned.
QString processedQuote(const SanitiseOptions &o)
{
    const bool touched =
        std::any_of(o.quoteReplacement.begin(), o.quoteReplacement.end(), [&](QChar ch) {
            return ch.unicode() == kEnDash || (o.bracketReplacement && (ch == u'[' || ch == u']'));
        });
    if (!touched)
        return o.quoteReplacement; // shared, no copy
    QString out;
    out.reserve(o.quoteReplacement.size() + 8);
    for (QChar ch : o.quoteReplacement) {
        if (o.bracketReplacement && ch == u'[')
            out += u"\\91\\"_s;
        else if (o.bracketReplacement && ch == u']')
            out += u"\\93\\"_s;
        else if (ch.unicode() == kEnDash)
            out += u'-';
        else
            out += ch;
    }
    return out;
}

// Whether the markup between "<" and ">" is a line break or a block, which
// parts the words around it.
bool isSpacingTag(QStringView inside)
{
    qsizetype i = 0;
    if (i < inside.size() && inside[i] == u'/')
        ++i;
    qsizetype end = i;
    while (end < inside.size() && inside[end].isLetterOrNumber())
        ++end;
    const QString name = inside.sliced(i, end - i).toString().toLower();
    static const QStringList kSpacing = {
        u"br"_s, u"p"_s,  u"div"_s, u"li"_s, u"ul"_s,  u"ol"_s,        u"h1"_s, u"h2"_s,
        u"h3"_s, u"h4"_s, u"h5"_s,  u"h6"_s, u"tr"_s,  u"td"_s,        u"th"_s, u"table"_s,
        u"hr"_s, u"dd"_s, u"dt"_s,  u"dl"_s, u"pre"_s, u"blockquote"_s};
    return kSpacing.contains(name);
}

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The sanitiser's first steps, which work on the whole text: the ampersand
// marker and the substitutions.
void replaceMarkerAndSubstitute(QString &s, const SanitiseOptions &options)
{
    if (s.contains(u'_')) {
        const QStringView marker(kAmpMarker);
        const QChar amp(u'&');
        s.replace(marker.data(), marker.size(), &amp, 1);
    }
    for (const Substitution &sub : options.substitutions)
        if (!sub.find.isEmpty())
            s.replace(sub.find, sub.replace);
}

} // namespace

QString SanitiseField(const QString &text, const SanitiseOptions &options)
{
    QString s = text;
    replaceMarkerAndSubstitute(s, options);
    if (s.contains(u'&'))
        s.replace(u"&amp;"_s, u"&"_s);

    qsizetype first = 0;
    while (first < s.size() && !special(s.at(first).unicode(), options))
        ++first;
    if (first == s.size())
        return s; // nothing for the character steps: no copy at all

    const QString quote = processedQuote(options);
    QString newLine; // computed on the first line break only
    bool newLineReady = false;

    QString out;
    out.reserve(s.size() + 16);
    out.append(QStringView(s).first(first));
    const qsizetype n = s.size();
    for (qsizetype i = first; i < n; ++i) {
        const QChar ch = s.at(i);
        if (ch == u'\r' || ch == u'\n') {
            if (!newLineReady) {
                newLine = lateSteps(options.newLineReplacement, options, quote);
                newLineReady = true;
            }
            out += newLine;
            if (ch == u'\r' && i + 1 < n && s.at(i + 1) == u'\n')
                ++i;
            continue;
        }
        appendLate(out, ch, options, quote);
    }
    return out;
}

QString SanitiseSiteText(const QString &text, const SanitiseOptions &options)
{
    return SanitiseField(DecodeDoubleEscaped(text), options);
}

QString StripTagsAndDecode(const QString &text)
{
    QString s = text;
    if (s.contains(u'<') || s.contains(u'>')) {
        QString out;
        out.reserve(s.size());
        bool inTag = false;
        bool blankDue = false;
        qsizetype tagStart = 0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar ch = s.at(i);
            if (inTag) {
                if (ch == u'>') {
                    inTag = false;
                    blankDue =
                        blankDue || isSpacingTag(QStringView(s).sliced(tagStart, i - tagStart));
                }
            } else if (ch == u'<') {
                inTag = true;
                tagStart = i + 1;
            } else if (ch != u'>') {
                if (blankDue && !out.isEmpty() && !isBlank(out.back()) && !isBlank(ch))
                    out += u' ';
                blankDue = false;
                out += ch;
            }
        }
        s = out;
    }
    if (s.contains(u"&#"))
        s = DecodeNumericEntities(s);
    return s;
}

QString CleanText(const QString &text, const SanitiseOptions &options)
{
    return StripTagsAndDecode(SanitiseField(text, options));
}

QString SettleDecoded(QString text, const SanitiseOptions &options)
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

namespace {

// The description's way through the sanitiser's character steps,
// StripTagsAndDecode, the line feed removal and SettleDecoded, one character
// at a time. Every stage passes on only what no later character can change
// any more, so the text built so far is always the start of the finished
// one. That lets a description with a limit stop as soon as it holds one
// character more than the limit, however long the site's text is; an
// unclosed "<" or an "&#" still waiting for its ";" simply holds everything
// back until the text says how it ends.
class DescriptionStream
{
public:
    DescriptionStream(const SanitiseOptions &options, bool dropLineFeeds, QString &out)
        : m_options(options), m_quote(processedQuote(options)), m_dropLineFeeds(dropLineFeeds),
          m_out(out)
    {
    }

    // A line break of the sanitiser's input (CR LF counts as one).
    void lineBreak()
    {
        if (!m_newLineReady) {
            m_newLine = lateSteps(m_options.newLineReplacement, m_options, m_quote);
            m_newLineReady = true;
        }
        for (QChar ch : std::as_const(m_newLine))
            strip(ch);
    }

    // Any other character of the sanitiser's input, after "&amp;" became "&".
    void character(QChar ch)
    {
        const char16_t c = ch.unicode();
        if (c == kEnDash) {
            strip(u'-');
        } else if (dropped(c, m_options.unicode)) {
            // control characters, and above 255 when saving as ASCII
        } else if (c == u'"') {
            for (QChar q : m_quote)
                strip(q);
        } else if (m_options.bracketReplacement && (c == u'[' || c == u']')) {
            const QStringView code = c == u'[' ? QStringView(u"\\91\\") : QStringView(u"\\93\\");
            for (QChar b : code)
                strip(b);
        } else {
            strip(ch);
        }
    }

    // Most of a description is plain text that no stage changes. While no
    // stage holds anything back, the longest such run at the start of the
    // text goes straight to the output; returns its length. The "_" stays
    // out of it, since it may start the ampersand marker.
    qsizetype plainRun(QStringView text)
    {
        if (m_inTag || m_blankDue || m_inEntity || m_heldAmpersands > 0 || m_crHeld)
            return 0;
        qsizetype length = 0;
        while (length < text.size() && isPlain(text[length].unicode()))
            ++length;
        m_out.append(text.first(length));
        if (length > 0) {
            m_passedAny = true;
            m_lastPassed = text[length - 1];
        }
        return length;
    }

    // The end of the text: whatever was held back is settled now.
    void finish()
    {
        if (m_inEntity) {
            // No ";" follows the first "&#": decoding ends and the rest stays.
            m_inEntity = false;
            settleHeldAmpersands();
            settle(u'&');
            settle(u'#');
            for (QChar ch : std::as_const(m_entity))
                settle(ch);
        }
        settleHeldAmpersands();
        if (m_crHeld) {
            m_crHeld = false;
            m_out += m_options.newLineReplacement;
        }
    }

private:
    bool isPlain(char16_t c) const
    {
        switch (c) {
        case u'&':
        case u'<':
        case u'>':
        case u'"':
        case u'[':
        case u']':
        case u'_':
        case kEnDash:
            return false;
        default:
            return c >= 32 && (m_options.unicode || c <= 255);
        }
    }

    // Markup: "<…>" goes, a stray ">" too, an unclosed "<" takes the rest;
    // a line break or block between two characters that are not blanks
    // leaves one blank.
    void strip(QChar ch)
    {
        if (m_inTag) {
            if (ch == u'>') {
                m_inTag = false;
                m_blankDue = m_blankDue || isSpacingTag(m_tag);
            } else {
                m_tag += ch;
            }
        } else if (ch == u'<') {
            m_inTag = true;
            m_tag.truncate(0);
        } else if (ch != u'>') {
            if (m_blankDue && m_passedAny && !isBlank(m_lastPassed) && !isBlank(ch))
                pass(u' ');
            m_blankDue = false;
            pass(ch);
        }
    }

    void pass(QChar ch)
    {
        m_passedAny = true;
        m_lastPassed = ch;
        decode(ch);
    }

    // Numeric entities, as DecodeNumericEntities reads them: the first "&#"
    // runs to the first ";" after it, and its character is read again as if
    // it came next, so it can start or complete another entity. A trailing
    // run of "&" is held back, since a "#" decoded later could still join
    // the last of them.
    void decode(QChar ch)
    {
        if (m_inEntity) {
            if (ch != u';') {
                m_entity += ch;
                return;
            }
            m_inEntity = false;
            const std::optional<int> code = ParseInteger(m_entity);
            m_entity.truncate(0);
            if (code) {
                const QString decoded = NumericEntityCharacter(*code);
                for (QChar c : decoded)
                    decode(c);
            }
            return;
        }
        if (ch == u'#' && m_heldAmpersands > 0) {
            --m_heldAmpersands;
            m_inEntity = true;
        } else if (ch == u'&') {
            ++m_heldAmpersands;
        } else {
            settleHeldAmpersands();
            settle(ch);
        }
    }

    void settleHeldAmpersands()
    {
        for (; m_heldAmpersands > 0; --m_heldAmpersands)
            settle(u'&');
    }

    // Line feeds removed when asked, then SettleDecoded: CR LF, CR and LF
    // become the line break's replacement, other control characters go.
    void settle(QChar ch)
    {
        const char16_t c = ch.unicode();
        if (m_dropLineFeeds && c == u'\n')
            return;
        if (m_crHeld) {
            m_crHeld = false;
            m_out += m_options.newLineReplacement;
            if (c == u'\n')
                return;
        }
        if (c == u'\r')
            m_crHeld = true;
        else if (c == u'\n')
            m_out += m_options.newLineReplacement;
        else if (c >= 32)
            m_out += ch;
    }

    const SanitiseOptions &m_options;
    const QString m_quote;
    QString m_newLine;
    bool m_newLineReady = false;
    const bool m_dropLineFeeds;
    bool m_inTag = false;
    QString m_tag; // what follows the "<" so far
    // A spacing tag was removed; a blank goes out before the next character
    // unless a blank is on either side.
    bool m_blankDue = false;
    bool m_passedAny = false;
    QChar m_lastPassed;
    bool m_inEntity = false;
    QString m_entity; // what follows the "&#" so far
    int m_heldAmpersands = 0;
    bool m_crHeld = false;
    QString &m_out;
};

// Runs the text through the stream until the output holds `wanted`
// characters; true when it got there. The text is the sanitiser's input
// after the substitutions; with replaceMarker the ampersand marker is
// replaced here too, which is the same as replacing it first since the
// substitutions come in between only when there are any.
//
// `whole` says that the text is complete. Otherwise it is only the start of
// a longer text, and reading stops where looking ahead (at most a marker
// and an "amp;") could reach beyond it; the result then counts only when
// it got to `wanted`.
bool streamDescription(QStringView text, bool replaceMarker, bool whole, qsizetype wanted,
                       DescriptionStream &stream, const QString &out)
{
    // Pointer and length: finding the end of the array in a constant
    // expression is refused by GCC's undefined-behaviour checks.
    static constexpr QStringView marker(kAmpMarker, std::size(kAmpMarker) - 1);
    static constexpr qsizetype kLookAhead = marker.size() + 4;
    const qsizetype n = text.size();
    const qsizetype end = whole ? n : n - kLookAhead;
    qsizetype i = 0;
    while (i < end && out.size() < wanted) {
        if (const qsizetype run = stream.plainRun(text.sliced(i, end - i))) {
            i += run;
            continue;
        }
        QChar c = text[i];
        qsizetype length = 1;
        if (replaceMarker && c == u'_' && text.sliced(i).startsWith(marker)) {
            c = u'&';
            length = marker.size();
        }
        if (c == u'&' && text.sliced(i + length).startsWith(u"amp;")) {
            stream.character(c);
            i += length + 4;
        } else if (c == u'\r' || c == u'\n') {
            stream.lineBreak();
            i += c == u'\r' && i + 1 < n && text[i + 1] == u'\n' ? 2 : 1;
        } else {
            stream.character(c);
            i += length;
        }
    }
    if (whole && i >= n)
        stream.finish();
    return out.size() >= wanted;
}

bool controlInNewLine(const SanitiseOptions &options)
{
    const QString &newLine = options.newLineReplacement;
    return std::any_of(newLine.begin(), newLine.end(), [](QChar c) { return c.unicode() < 32; });
}

// One character beyond the limit shows that the text is longer.
qsizetype wantedFor(int limit)
{
    return limit < 0 ? std::numeric_limits<qsizetype>::max() : qsizetype(limit) + 1;
}

QString cutToLimit(QString text, int limit)
{
    if (limit >= 0 && text.size() > limit) {
        qsizetype cut = limit;
        // Never leave half of a surrogate pair behind.
        if (cut > 0 && text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
        text += QStringLiteral("...");
    }
    return text;
}

} // namespace

QString DescriptionText(const QString &text, const SanitiseOptions &options, bool dropLineFeeds,
                        int limit)
{
    QString out;
    // With control characters in the line break's replacement, the steps of
    // SettleDecoded act on each other's output; those rare settings take the
    // steps one after the other.
    if (controlInNewLine(options)) {
        out = CleanText(text, options);
        if (dropLineFeeds)
            out.remove(u'\n');
        out = SettleDecoded(out, options);
        return cutToLimit(out, limit);
    }
    const qsizetype wanted = wantedFor(limit);
    out.reserve(std::min(text.size(), wanted) + 16);
    DescriptionStream stream(options, dropLineFeeds, out);
    if (options.substitutions.isEmpty()) {
        streamDescription(text, true, true, wanted, stream, out);
    } else {
        QString s = text;
        replaceMarkerAndSubstitute(s, options);
        streamDescription(s, false, true, wanted, stream, out);
    }
    return cutToLimit(out, limit);
}

QString DescriptionTextUtf8(QByteArrayView utf8, const SanitiseOptions &options, bool dropLineFeeds,
                            int limit)
{
    // A limited description needs only the start of a long site text, so
    // only the start is decoded, with room for markup and entities that
    // come out shorter than they are written. The cut is made after an
    // ASCII byte: every character before it is then complete, and decoding
    // up to there gives exactly the start of decoding everything (also for
    // bytes that are not valid UTF-8). Should the start not be enough, the
    // whole text is done after all.
    const qsizetype window = 2 * qsizetype(limit) + 256;
    if (limit >= 0 && utf8.size() > window && options.substitutions.isEmpty() &&
        !controlInNewLine(options)) {
        qsizetype cut = window;
        while (cut < utf8.size() && uchar(utf8[cut - 1]) >= 0x80)
            ++cut;
        if (cut < utf8.size()) {
            const QString start = QString::fromUtf8(utf8.first(cut));
            const qsizetype wanted = wantedFor(limit);
            QString out;
            out.reserve(wanted + 16);
            DescriptionStream stream(options, dropLineFeeds, out);
            if (streamDescription(start, true, false, wanted, stream, out))
                return cutToLimit(out, limit);
        }
    }
    return DescriptionText(QString::fromUtf8(utf8), options, dropLineFeeds, limit);
}

QString SiteDescriptionText(QByteArrayView utf8, const SanitiseOptions &options, bool dropLineFeeds,
                            int limit)
{
    // Most descriptions hold no named entity: they keep the quick way from
    // the bytes.
    static const QByteArray marker = QStringView(kAmpMarker).toLatin1();
    bool named = false;
    for (qsizetype i = utf8.indexOf('&'); i >= 0 && !named; i = utf8.indexOf('&', i + 1))
        named = i + 1 < utf8.size() && std::isalpha(uchar(utf8[i + 1]));
    for (qsizetype i = utf8.indexOf(marker); i >= 0 && !named; i = utf8.indexOf(marker, i + 1)) {
        const qsizetype next = i + marker.size();
        named = next < utf8.size() && std::isalpha(uchar(utf8[next]));
    }
    if (!named)
        return DescriptionTextUtf8(utf8, options, dropLineFeeds, limit);
    QString text = QString::fromUtf8(utf8);
    text.replace(QString::fromUtf16(kAmpMarker), QStringLiteral("&"));
    return DescriptionText(DecodeNamedEntities(text, false), options, dropLineFeeds, limit);
}

QString BlankOutSeparator(const QString &name, const QString &separator)
{
    if (separator.isEmpty())
        return name;
    // Case folding only ever gives letters, so a separator of ASCII
    // characters that are not letters (", " and the like) is found ignoring
    // case exactly where it is found as written; that search is the quicker
    // one, and it runs for every person of every game.
    const bool caseless = std::all_of(separator.begin(), separator.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 128 && !((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'));
    });
    if (!name.contains(separator, caseless ? Qt::CaseSensitive : Qt::CaseInsensitive))
        return name;
    QString out = name;
    out.replace(separator, u" "_s, Qt::CaseInsensitive);
    return out;
}

} // namespace tabulon

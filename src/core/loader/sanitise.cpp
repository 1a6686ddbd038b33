#include "loader/sanitise.h"

#include "common/entities.h"
#include "settings/settings.h"

#include <algorithm>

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

} // namespace

QString SanitiseField(const QString &text, const SanitiseOptions &options)
{
    QString s = text;
    if (s.contains(u'_')) {
        const QStringView marker(kAmpMarker);
        const QChar amp(u'&');
        s.replace(marker.data(), marker.size(), &amp, 1);
    }
    for (const Substitution &sub : options.substitutions)
        if (!sub.find.isEmpty())
            s.replace(sub.find, sub.replace);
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

QString StripTagsAndDecode(const QString &text)
{
    QString s = text;
    if (s.contains(u'<') || s.contains(u'>')) {
        QString out;
        out.reserve(s.size());
        bool inTag = false;
        for (QChar ch : std::as_const(s)) {
            if (inTag) {
                if (ch == u'>')
                    inTag = false;
            } else if (ch == u'<') {
                inTag = true;
            } else if (ch != u'>') {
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

QString BlankOutSeparator(const QString &name, const QString &separator)
{
    if (separator.isEmpty() || !name.contains(separator, Qt::CaseInsensitive))
        return name;
    QString out = name;
    out.replace(separator, u" "_s, Qt::CaseInsensitive);
    return out;
}

} // namespace tabulon

#pragma once

#include "state/rewriterules.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tabulon {

struct Settings;

// What the field sanitiser needs: the substitution list and the special
// characters in force.
struct SanitiseOptions
{
    SubstitutionList substitutions;
    QString quoteReplacement = QStringLiteral("\\34\\");
    QString newLineReplacement = QStringLiteral("\\13\\");
    bool bracketReplacement = true;
    bool unicode = true; // "Save as unicode": keeps characters above 255

    static SanitiseOptions from(const Settings &settings, const SubstitutionList &substitutions);
};

// Cleans a text taken from the site before it enters a file: ampersand
// marker, substitutions, "&amp;", line breaks, control characters, double
// quotes, brackets and the en dash, in that order.
QString SanitiseField(const QString &text, const SanitiseOptions &options);
// A text of a site document that escapes its entities twice (collection
// comments, geeklist and family texts): DecodeDoubleEscaped, then
// SanitiseField.
QString SanitiseSiteText(const QString &text, const SanitiseOptions &options);
// Removes markup ("<…>"; a stray ">" too; an unclosed "<" drops the rest)
// and decodes numeric entities. A line break or block tag ("<br/>", "<p>",
// "</li>" ...) between two characters that are not blanks leaves one blank,
// so the words it parted stay apart.
QString StripTagsAndDecode(const QString &text);
// SanitiseField followed by StripTagsAndDecode.
QString CleanText(const QString &text, const SanitiseOptions &options);
// Decoding numeric entities runs after the sanitiser, so "&#10;" in a site
// text would put a raw line break into the line and split it in two for
// every reader. Decoded breaks get the sanitiser's escape; other control
// characters go.
QString SettleDecoded(QString text, const SanitiseOptions &options);
// The description as the site's game document holds it (entities escaped
// twice): the named entities of the second layer decoded first ("&quot;",
// "&mdash;", "&eacute;"; "&lt;" and "&gt;" stay text), then
// DescriptionTextUtf8.
QString SiteDescriptionText(QByteArrayView utf8, const SanitiseOptions &options, bool dropLineFeeds,
                            int limit);
// A game's description as its result field holds it: CleanText, line feeds
// removed when dropLineFeeds, SettleDecoded, and then, when limit is not
// negative and the text is longer, cut to limit characters (never between
// the halves of a surrogate pair) followed by "...".
QString DescriptionText(const QString &text, const SanitiseOptions &options, bool dropLineFeeds,
                        int limit);
// The same for the site's text as UTF-8 bytes, decoding no more of them than
// the limit needs.
QString DescriptionTextUtf8(QByteArrayView utf8, const SanitiseOptions &options, bool dropLineFeeds,
                            int limit);
// Replaces every occurrence of the separator (ignoring case) by a blank, so
// a name never holds its own list's separator.
QString BlankOutSeparator(const QString &name, const QString &separator);

} // namespace tabulon

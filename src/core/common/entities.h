#pragma once

#include <QString>

namespace tabulon {

// The ampersand marker that survives XML parsing of a cleaned download.
inline constexpr char16_t kAmpMarker[] = u"_T_E_M_P_T_A_G_";

// The character(s) a numeric entity's code stands for: a surrogate pair for
// the supplementary planes, otherwise the code modulo 65536.
QString NumericEntityCharacter(int code);
// Repeatedly replaces the first "&#…;" entity by its character (the code by
// the integer text rule, modulo 65536) or deletes it when the code is not an
// integer.
QString DecodeNumericEntities(const QString &text);
// Marker and "&amp;" to "&", numeric entities decoded, then double quotes
// doubled when asked.
QString DecodeForTable(const QString &text, bool doubleQuotes);
// The common named entities (punctuation and signs the site's texts use
// among them) and the Latin-1 letters, only when "&" occurs.
// Without angleBrackets "&lt;" and "&gt;" stay: a text that markup is
// stripped from later must not grow tags (or an unclosed "<") of its own.
QString DecodeNamedEntities(const QString &text, bool angleBrackets = true);
// The site escapes the entities of some texts twice (collection comments,
// geeklist texts, descriptions), so after the XML parse they still read
// "&#039;", "&quot;" or "&eacute;". Decodes that second layer: the
// ampersand marker and "&amp;" to "&", then the numeric and the named
// entities.
QString DecodeDoubleEscaped(const QString &text);

} // namespace tabulon

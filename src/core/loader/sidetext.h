#pragma once

// Text helpers shared by the vote, play, language and tag downloads.

#include "state/rewriterules.h"

#include <QString>

#include <pugixml.hpp>

namespace tabulon::side {

// An attribute's value as a text; empty when missing.
inline QString attr(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// A text of the site that goes between the double quotes of a
// semicolon-separated file: the ampersand marker of a cleaned download and
// the entities (numeric and named) are decoded, the substitution list is
// applied (when given), and what would break the line for the readers goes:
// a double quote becomes an apostrophe, a line break or other control
// character a blank.
QString FileText(const QString &raw, const SubstitutionList *substitutions = nullptr);
inline QString FileText(pugi::xml_node node, const char *name,
                        const SubstitutionList *substitutions = nullptr)
{
    return FileText(attr(node, name), substitutions);
}

// What would break a line of the files goes: a double quote becomes an
// apostrophe, a line break or other control character a blank.
QString LineSafe(QString text);

// A value written without quotes (a rating, a date): FileText, and no ";".
QString PlainFileText(const QString &raw);

// The attribute read by the integer text rule; fallback when it is not one.
int IntAttr(pugi::xml_node node, const char *name, int fallback = 0);

} // namespace tabulon::side

/*
 * Turns site texts into values for the semicolon-separated side files: FileText decodes,
 * substitutes and makes the text line-safe, PlainFileText also drops semicolons, and IntAttr reads
 * integer attributes.
 */
#include "loader/sidetext.h"

#include "common/entities.h"
#include "common/textutil.h"

namespace tabulon::side {

QString FileText(const QString &raw, const SubstitutionList *substitutions)
{
    QString text = raw;
    if (raw.contains(u'&') || raw.contains(u'_'))
        text = DecodeNamedEntities(DecodeForTable(raw, false));
    if (substitutions) {
        // Substitutions see the decoded text; an empty find is skipped, since QString::replace
        // would insert at every position.
        for (const Substitution &sub : *substitutions)
            if (!sub.find.isEmpty())
                text.replace(sub.find, sub.replace);
    }
    // Last, so neither decoding nor a substitution can put a quote or line break back.
    return LineSafe(text);
}

QString LineSafe(QString text)
{
    for (QChar &c : text) {
        if (c == u'"')
            c = u'\'';
        else if (c.unicode() < 32 || c.unicode() == 0x7F)
            c = u' ';
    }
    return text;
}

QString PlainFileText(const QString &raw)
{
    QString text = FileText(raw);
    text.remove(u';');
    return text;
}

int IntAttr(pugi::xml_node node, const char *name, int fallback)
{
    return IntegerOr(attr(node, name), fallback);
}

} // namespace tabulon::side

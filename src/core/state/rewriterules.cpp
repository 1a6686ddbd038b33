#include "state/rewriterules.h"

#include "common/commatext.h"
#include "common/textfile.h"

namespace tabulon {

SubstitutionList LoadChanges(const QString &fileName)
{
    SubstitutionList list;
    const QStringList lines = LoadTextFile(fileName);
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // An empty find text would match between every two characters.
        if (eq <= 0)
            continue;
        list.append({line.left(eq), line.mid(eq + 1)});
    }
    return list;
}

ModifyRules LoadModifyRules(const QString &fileName)
{
    ModifyRules rules;
    const QStringList lines = LoadTextFile(fileName);
    for (const QString &line : lines) {
        const QStringList items = SplitCommaText(line);
        if (items.size() == 3)
            rules.append({items[0], items[1], items[2], QString()});
        else if (items.size() >= 4)
            rules.append({items[0], items[1], items[2], items[3]});
    }
    return rules;
}

int ApplyModifyRules(QStringList &slResult, const ModifyRules &rules)
{
    if (slResult.isEmpty() || rules.isEmpty())
        return 0;
    const QStringList header = SplitCommaText(slResult.first());
    const qsizetype idPos = header.indexOf(QStringLiteral("id"));
    if (idPos < 0)
        return 0;

    // Field positions are the same for every line: look them up once.
    QList<qsizetype> fieldPos;
    fieldPos.reserve(rules.size());
    for (const ModifyRule &rule : rules) {
        qsizetype pos = -1;
        for (qsizetype k = 0; k < header.size(); ++k) {
            if (header[k].compare(rule.field, Qt::CaseInsensitive) == 0) {
                pos = k;
                break;
            }
        }
        fieldPos.append(pos);
    }

    int changedLines = 0;
    for (qsizetype i = 1; i < slResult.size(); ++i) {
        if (slResult[i].isEmpty())
            continue;
        QStringList items = SplitCommaText(slResult[i]);
        const QString id = items.value(idPos);
        bool changed = false;
        for (qsizetype r = 0; r < rules.size(); ++r) {
            const ModifyRule &rule = rules[r];
            const qsizetype k = fieldPos[r];
            if (k < 0 || (!rule.id.isEmpty() && rule.id != id))
                continue;
            // A short line has no such field; growing it would shift the
            // line out of step with the header.
            if (k >= items.size())
                continue;
            QString value = items[k];
            if (rule.oldText.isEmpty())
                value = rule.newValue;
            else
                value.replace(rule.oldText, rule.newValue, Qt::CaseInsensitive);
            if (value != items[k]) {
                items[k] = value;
                changed = true;
            }
        }
        // Only a real change rewrites the line, so every other line keeps its
        // original quoting byte for byte.
        if (changed) {
            slResult[i] = JoinCommaText(items);
            ++changedLines;
        }
    }
    return changedLines;
}

} // namespace tabulon

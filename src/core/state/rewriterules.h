#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tabulon {

// One line of the changes file: every occurrence of find becomes replace in
// every sanitised text.
struct Substitution
{
    QString find;
    QString replace;
};
using SubstitutionList = QList<Substitution>;

// One line of the modify file: in the game with this id (empty: every game),
// set the field to newValue, or replace oldText by newValue inside it.
struct ModifyRule
{
    QString id;
    QString field;
    QString newValue;
    QString oldText;
};
using ModifyRules = QList<ModifyRule>;

// Reads the changes file; a missing file gives an empty list.
SubstitutionList LoadChanges(const QString &fileName);
// Reads the modify file; a missing file gives no rules.
ModifyRules LoadModifyRules(const QString &fileName);
// Rewrites the lines of the result list that a rule changes; returns the
// number of lines changed. Unchanged lines stay exactly as they were.
int ApplyModifyRules(QStringList &slResult, const ModifyRules &rules);

} // namespace tabulon

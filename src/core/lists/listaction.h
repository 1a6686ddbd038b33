#pragma once

#include <QString>

namespace tabulon {

// How a source's games are combined with the ID list; the values are the
// item indexes of the action choice and of the settings key "action".
enum class ListAction { Rep = 0, Add = 1, Sub = 2, And = 3, Mis = 4, Mer = 5 };

// The action of a settings index; an index out of range gives "Rep".
ListAction ListActionFromIndex(int index);
// "Rep", "Add", "Sub", "And", "Mis", "Mer".
QString ListActionCaption(ListAction action);
// The action named by its caption (any case); false when the word names none.
bool ParseListAction(const QString &word, ListAction *action);

} // namespace tabulon

#pragma once

#include "settings/settings.h"

#include <QString>

namespace tabulon {

// The action a stored value stands for; one out of range gives "Rep".
ListAction KnownListAction(ListAction stored);
// "Rep", "Add", "Sub", "And", "Mis", "Mer".
QString ListActionCaption(ListAction action);
// The action named by its caption (any case); false when the word names none.
bool ParseListAction(const QString &word, ListAction *action);

} // namespace tabulon

#pragma once

#include "state/session.h"

#include <QString>
#include <QStringList>

namespace tabulon {

// The history lists of the pickers, each kept in a file of the program folder.
enum class HistoryList { Users, Geeklists, Families, Scripts, Templates };
QString HistoryFileName(HistoryList list); // "history.txt" ...
QStringList &HistoryOf(Session &session, HistoryList list);
const QStringList &HistoryOf(const Session &session, HistoryList list);
// Reads the list from its file in the program folder, sorted. A missing file
// leaves the list as it is, except for scripts and templates, which are then
// filled from the program folder's "vivudiv*.txt" or "report*.txt".
void LoadHistory(Session &session, HistoryList list);
// Writes a non-empty list to its file (encoding by "Save as unicode"); an
// empty list leaves the file alone. False when the file could not be written.
bool SaveHistory(const Session &session, HistoryList list, QString *error = nullptr);
// Adds the entry in sorted place unless it is there already.
void AddHistoryEntry(QStringList &list, const QString &entry);
// Sorted ascending ignoring case; equal entries keep their order.
void SortHistory(QStringList &list);

} // namespace tabulon

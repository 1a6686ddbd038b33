/*
 * Maps each history list to its file name and to its member of the Session, and loads, sorts,
 * extends and saves those lists. LoadHistory fills a list from its file in the program folder, or
 * fills scripts and templates from matching files when there is no file, and then sorts it.
 * AddHistoryEntry relies on that case-insensitive order to find the insertion point by binary
 * search. SaveHistory writes each list back under the same file name.
 */
#include "state/history.h"

#include "common/paths.h"
#include "common/textfile.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon {

QString HistoryFileName(HistoryList list)
{
    switch (list) {
    case HistoryList::Users:
        return u"history.txt"_s;
    case HistoryList::Geeklists:
        return u"geeklist.txt"_s;
    case HistoryList::Families:
        return u"family.txt"_s;
    case HistoryList::Scripts:
        return u"scripts.txt"_s;
    case HistoryList::Templates:
        return u"templates.txt"_s;
    }
    // Only a value outside the enum reaches this line; it gets an empty file name.
    return QString();
}

QStringList &HistoryOf(Session &session, HistoryList list)
{
    // This casts away const from the const overload's reference, which is valid here because the
    // session passed in is itself non-const, and it keeps a single switch for both overloads.
    return const_cast<QStringList &>(HistoryOf(std::as_const(session), list));
}

const QStringList &HistoryOf(const Session &session, HistoryList list)
{
    switch (list) {
    case HistoryList::Users:
        return session.historyUsers;
    case HistoryList::Geeklists:
        return session.historyGeeklists;
    case HistoryList::Families:
        return session.historyFamilies;
    case HistoryList::Scripts:
        return session.historyScripts;
    case HistoryList::Templates:
        break;
    }
    // Templates breaks out of the switch, so a value outside the enum also yields historyTemplates
    // rather than reaching the end with no return.
    return session.historyTemplates;
}

void SortHistory(QStringList &list)
{
    // A stable sort keeps entries that are equal ignoring case, such as "Abc" and "abc", in the
    // order they already had.
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

void AddHistoryEntry(QStringList &list, const QString &entry)
{
    // The duplicate test is case-sensitive, so "abc" is still added when "ABC" is present.
    if (entry.isEmpty() || list.contains(entry))
        return;
    // upper_bound needs the list already sorted by this same comparison. It places the entry after
    // any that compare equal; for example, "banana" goes into [apple, Cherry] at index 1.
    const auto at =
        std::upper_bound(list.begin(), list.end(), entry, [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    list.insert(at, entry);
}

void LoadHistory(Session &session, HistoryList list)
{
    QStringList &entries = HistoryOf(session, list);
    const QString file = session.programFolder + HistoryFileName(list);
    if (QFileInfo(file).isFile()) {
        // An existing file replaces the whole list. Blank lines are dropped, and every other line
        // is kept untrimmed.
        entries.clear();
        for (const QString &line : LoadTextFile(file))
            if (!line.trimmed().isEmpty())
                entries.append(line);
    } else if (list == HistoryList::Scripts || list == HistoryList::Templates) {
        entries.clear();
        ListFiles(session.programFolder,
                  list == HistoryList::Scripts ? u"vivudiv*.txt"_s : u"report*.txt"_s, entries);
    }
    // The list is sorted even when the file was missing and the list was left as it was.
    SortHistory(entries);
}

bool SaveHistory(const Session &session, HistoryList list, QString *error)
{
    const QStringList &entries = HistoryOf(session, list);
    // An empty list counts as success and leaves the file untouched, so it never erases a stored
    // history.
    if (entries.isEmpty())
        return true;
    return SaveTextFile(entries, session.programFolder + HistoryFileName(list),
                        session.settings.save_unicode, error);
}

} // namespace tabulon

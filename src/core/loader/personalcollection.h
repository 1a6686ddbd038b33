#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace tabulon {

struct Settings;

// The user's own data for the games of their exported collection(s): seven
// parallel lists, one entry per CSV record, in file order.
struct PersonalCollection
{
    QStringList collid;
    QStringList name; // the user's own name for the game
    QStringList numplays;
    QStringList recplayers;  // "bggrecplayers", e.g. "2,3,4"
    QStringList bestplayers; // "bggbestplayers"
    QStringList weight;
    QStringList wishpriority;

    int size() const { return int(collid.size()); }
    bool isEmpty() const { return collid.isEmpty(); }

    // The entry of the collection ID: the one at lineIndex when it matches
    // exactly (collections are usually loaded in ID-list order), else the
    // first one equal ignoring case; -1 when none or collid is empty.
    int FindEntry(const QString &collid, int lineIndex) const;

    // Appends one entry; keeps the search index up to date.
    void append(const QString &collid, const QString &name, const QString &numplays,
                const QString &recplayers, const QString &bestplayers, const QString &weight,
                const QString &wishpriority);

private:
    QHash<QString, int> m_index; // case-folded collid -> first entry
};

// Reads a collection CSV export and appends its records. The header names
// the columns; a record may span several lines when a quoted value holds
// line breaks. A missing or unreadable file appends nothing. Reading time
// grows with the file's size alone; stopped() is asked now and then, and
// false is returned once it says so.
bool AppendCollectionCsv(PersonalCollection &collection, const QString &csvFile,
                         const std::function<bool()> &stopped = {});

// The user names of the user box: "alice + bob - carol" gives alice, bob and
// carol (the operator does not matter here).
QStringList PersonalCollectionUsers(const QString &userBox);

// The collections of every user of the user box whose CSV file exists in the
// user-files folder, appended in order; reading ends early once stopped()
// says so.
PersonalCollection LoadPersonalCollection(const Settings &settings,
                                          const std::function<bool()> &stopped = {});

} // namespace tabulon

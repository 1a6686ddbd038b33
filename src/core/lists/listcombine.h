#pragma once

#include "lists/idlistmatch.h"
#include "lists/listaction.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

namespace tabulon {

// One game of a source that combines item by item (geeklist, family, the
// copy of the game list).
struct SourceGame
{
    QString paddedId;
    QString line; // what the ID list receives for the game
    // A geeklist item's data, which "And" writes into the lines it keeps
    // (items 8 to 13); empty for other sources.
    QString text;
    QString thumbs;
    QString sold;
    QString price;
    QString currency;
    QString poster;
};

// Combines a source with the ID list one game at a time, by the list action:
// construct (the "before" step), add() every game in source order, then
// finish() (the "And" filter) which writes the result into the list.
class PerItemCombine
{
public:
    // Prefix match for geeklists and families, field match for the copy of
    // the game list.
    enum class Match { Prefix, Field };

    PerItemCombine(QStringList &list, ListAction action, bool removeDup, Match match);
    void add(const SourceGame &game);
    void finish();

private:
    QStringList &m_list;
    ListAction m_action;
    bool m_removeDup;
    IndexedLines m_lines;
    QSet<QString> m_keep;
    QList<SourceGame> m_recorded;
    QHash<QString, int> m_firstRecord; // padded ID -> first record
    bool m_finished = false;
};

// Combines the full list of a paged source (each padded ID once) with the ID
// list by the list action.
void PageCombine(QStringList &list, ListAction action, bool removeDup,
                 const QStringList &sourceIds);

// How a collection's items go into the ID list.
enum class CombineMode { Add, Remove, KeepOnly, MissingOnly, Merge };

// The "before" step of the collection loaders: "Rep" empties the list, "And"
// and "Mis" take the keep list and then empty it. Returns the mode.
CombineMode PrepareCollectionCombine(QStringList &list, ListAction action, QStringList *keep);

// What an item that is already listed adds to the line it matches: its user
// name, and with exported statuses its flags as counts.
struct CollectionUpdate
{
    QString user;
    std::array<bool, 8> flags{};
    bool exportStatus = false;
};

// Combines the items of one collection with the ID list (integer match).
class CollectionCombine
{
public:
    CollectionCombine(QStringList &list, CombineMode mode, const QStringList &keep, bool removeDup);
    // objectId is the item's ID as the site gives it; line is what a new item
    // adds. An item found in the list with "Remove dup." updates the line it
    // matches by update, or is skipped when update is null (bare IDs).
    void add(const QString &objectId, const QString &line, const CollectionUpdate *update);
    void finish();

private:
    QStringList &m_list;
    CombineMode m_mode;
    bool m_removeDup;
    IndexedLines m_lines;
    QSet<QString> m_keep;
    bool m_finished = false;
};

// The line an already listed collection item leaves: item 7 lists the user
// names joined by ", ", and with exported statuses items 8 to 15 count the
// users with each status.
QString UpdatedCollectionLine(const QString &line, const CollectionUpdate &update);

} // namespace tabulon

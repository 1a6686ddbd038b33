/*
 * Merges a source's games into the ID list by a list action, in three ways. PerItemCombine is
 * built once, fed each game through add() and closed with finish(); it works on an IndexedLines
 * copy and writes back into the referenced list only in finish(). PageCombine does the same in one
 * call for a paged source's padded IDs. For collections, PrepareCollectionCombine first empties
 * the list where the action needs it and picks a CombineMode. CollectionCombine then matches items
 * by integer key, and UpdatedCollectionLine folds an already listed item's user and status flags
 * into its line.
 */
#include "lists/listcombine.h"

#include "common/commatext.h"
#include "common/textutil.h"
#include "loader/idlistline.h"

namespace tabulon {

namespace {

QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

bool hasGeeklistData(const SourceGame &game)
{
    return !game.text.isEmpty() || !game.thumbs.isEmpty() || !game.sold.isEmpty() ||
           !game.price.isEmpty() || !game.currency.isEmpty() || !game.poster.isEmpty();
}

// A kept line takes the geeklist item's data into items 8 to 13; lines that
// do not have the geeklist layout's length are left as they are.
QString withGeeklistData(const QString &line, const SourceGame &game)
{
    QStringList items = SplitCommaText(line);
    const qsizetype last = IndexOf(IdListItem::Poster);
    // Only lines with more items than the Users index and at most Poster index + 1 items are
    // filled. The resize pads shorter ones with empty items up to Poster, so a line that ends at
    // Users gets all six geeklist items.
    if (items.size() <= IndexOf(IdListItem::Users) || items.size() > last + 1)
        return line;
    items.resize(last + 1);
    items[IndexOf(IdListItem::GeeklistText)] = game.text;
    items[IndexOf(IdListItem::Thumbs)] = game.thumbs;
    items[IndexOf(IdListItem::Sold)] = game.sold;
    items[IndexOf(IdListItem::Price)] = game.price;
    items[IndexOf(IdListItem::Currency)] = game.currency;
    items[IndexOf(IdListItem::Poster)] = game.poster;
    return JoinCommaText(items);
}

} // namespace

// --- per item ------------------------------------------------------------------

PerItemCombine::PerItemCombine(QStringList &list, ListAction action, bool removeDup, Match match)
    : m_list(list), m_action(action), m_removeDup(removeDup),
      m_lines(action == ListAction::Rep || action == ListAction::Mis ? QStringList() : list,
              match == Match::Prefix ? &PrefixMatchKey : &FieldMatchKey)
{
    // "Rep" and "Mis" start m_lines empty, so only source lines reach the list. "And" and "Mis"
    // read the keep list from the old lines here; for "And", m_lines still holds those old lines,
    // which finish() filters.
    if (action == ListAction::And || action == ListAction::Mis)
        m_keep = toSet(KeepList(list));
}

void PerItemCombine::add(const SourceGame &game)
{
    // The index of the last line whose key matches the padded ID, or negative when none matches.
    const int match = m_lines.last(game.paddedId);
    const bool duplicate = m_removeDup && match >= 0;
    switch (m_action) {
    case ListAction::Rep:
    case ListAction::Add:
    case ListAction::Mer:
        if (!duplicate)
            m_lines.append(game.line);
        break;
    case ListAction::Sub:
        // Only the last of several lines of the game goes.
        if (match >= 0)
            m_lines.remove(match);
        break;
    case ListAction::And:
        // "And" only records the source's games here and filters the list in finish(). A game may
        // come several times, and only its first record supplies the written data.
        if (m_keep.contains(game.paddedId)) {
            if (!m_firstRecord.contains(game.paddedId))
                m_firstRecord.insert(game.paddedId, int(m_recorded.size()));
            m_recorded.append(game);
        }
        break;
    case ListAction::Mis:
        // The keep set comes from the old list, because m_lines starts empty for "Mis".
        if (!duplicate && !m_keep.contains(game.paddedId))
            m_lines.append(game.line);
        break;
    }
}

void PerItemCombine::finish()
{
    // Later calls return at once, so the list is written only once.
    if (m_finished)
        return;
    m_finished = true;
    if (m_action != ListAction::And) {
        m_list = m_lines.lines();
        return;
    }
    QStringList kept;
    // Lines keep the old list's order and its duplicates. A line stays when its prefix key names a
    // recorded game, and it takes that game's first record's geeklist data only when that record
    // has some.
    for (const QString &line : m_lines.lines()) {
        const auto record = m_firstRecord.constFind(PrefixMatchKey(line));
        if (record == m_firstRecord.cend())
            continue;
        const SourceGame &game = m_recorded.at(*record);
        kept.append(hasGeeklistData(game) ? withGeeklistData(line, game) : line);
    }
    m_list = kept;
}

// --- paged sources -------------------------------------------------------------

void PageCombine(QStringList &list, ListAction action, bool removeDup, const QStringList &sourceIds)
{
    switch (action) {
    case ListAction::Rep:
        list = sourceIds;
        return;
    case ListAction::Add:
    case ListAction::Mer: {
        QSet<QString> present;
        // present holds the prefix keys of the old lines and of each ID appended. With "Remove
        // dup.", an ID already listed or repeated in the source therefore goes in once.
        if (removeDup) {
            for (const QString &line : std::as_const(list))
                present.insert(PrefixMatchKey(line));
        }
        for (const QString &id : sourceIds) {
            if (removeDup && present.contains(id))
                continue;
            list.append(id);
            if (removeDup)
                present.insert(PrefixMatchKey(id));
        }
        return;
    }
    case ListAction::Sub: {
        const QSet<QString> source = toSet(sourceIds);
        QStringList kept;
        for (const QString &line : std::as_const(list)) {
            // A line goes when its field key equals one of the source IDs.
            if (!source.contains(FieldMatchKey(line)))
                kept.append(line);
        }
        list = kept;
        return;
    }
    case ListAction::And: {
        const QSet<QString> source = toSet(sourceIds);
        QStringList kept;
        QSet<QString> seen;
        for (const QString &line : std::as_const(list)) {
            if (!source.contains(FieldMatchKey(line)))
                continue;
            // Duplicates are judged by the whole line text, not by the key, so two different lines
            // of one game both stay.
            if (removeDup) {
                if (seen.contains(line))
                    continue;
                seen.insert(line);
            }
            kept.append(line);
        }
        list = kept;
        return;
    }
    case ListAction::Mis: {
        QSet<QString> present;
        for (const QString &line : std::as_const(list))
            present.insert(FieldMatchKey(line));
        // "Mis" ignores removeDup: the list becomes the source IDs that no old line's field key
        // names, in source order. For example, old lines of games A and B with source IDs B and C
        // leave only C.
        list.clear();
        for (const QString &id : sourceIds) {
            if (!present.contains(id))
                list.append(id);
        }
        return;
    }
    }
}

// --- collections ---------------------------------------------------------------

CombineMode PrepareCollectionCombine(QStringList &list, ListAction action, QStringList *keep)
{
    switch (action) {
    case ListAction::Rep:
        list.clear();
        return CombineMode::Add;
    case ListAction::Add:
        return CombineMode::Add;
    case ListAction::Sub:
        return CombineMode::Remove;
    case ListAction::And:
        *keep = KeepList(list);
        list.clear();
        return CombineMode::KeepOnly;
    case ListAction::Mis:
        *keep = KeepList(list);
        list.clear();
        return CombineMode::MissingOnly;
    case ListAction::Mer:
        return CombineMode::Merge;
    }
    // A value outside the enum falls back to adding.
    return CombineMode::Add;
}

QString UpdatedCollectionLine(const QString &line, const CollectionUpdate &update)
{
    QStringList items = SplitCommaText(line);
    const qsizetype usersAt = IndexOf(IdListItem::Users);
    // A line without the Users item gets no user name.
    if (items.size() > usersAt) {
        // The names are kept as one text; the writer below puts it in double
        // quotes (it holds ", "), which is how the game loader reads it.
        QString users = Unquote(items[usersAt]) + QStringLiteral(", ") + update.user;
        // Double quotes inside the names become single quotes, so the text holds no double quote
        // within the quotes the writer adds.
        items[usersAt] = users.replace(u'"', u'\'');
    }
    if (update.exportStatus) {
        // Each set flag adds 1 to the count at FirstStatus + k, and a non-numeric item counts as
        // 0. So "2" with its flag set becomes "3", and "" with its flag clear becomes "0". An item
        // past the line's end stops the loop.
        for (int k = 0; k < int(update.flags.size()); ++k) {
            const qsizetype at = IndexOf(IdListItem::FirstStatus) + k;
            if (at >= items.size())
                break;
            const int count = IntegerOr(items[at], 0) + (update.flags[size_t(k)] ? 1 : 0);
            items[at] = QString::number(count);
        }
    }
    return JoinCommaText(items);
}

CollectionCombine::CollectionCombine(QStringList &list, CombineMode mode, const QStringList &keep,
                                     bool removeDup)
    : m_list(list), m_mode(mode), m_removeDup(removeDup), m_lines(list, &IntegerMatchKey),
      m_keep(toSet(keep))
{
}

void CollectionCombine::add(const QString &objectId, const QString &line,
                            const CollectionUpdate *update)
{
    const std::optional<int> id = ParseInteger(objectId);
    // QString::number drops leading zeros, so object ID "0042" looks for key "42". An ID that does
    // not parse matches nothing. Unlike PerItemCombine, the first matching line is used.
    const int match = id ? m_lines.first(QString::number(*id)) : -1;
    if (m_mode == CombineMode::Remove) {
        // Of several lines of the game only the first goes.
        if (match >= 0)
            m_lines.remove(match);
        return;
    }
    // With "Remove dup.", a matched item is not added again, except in Merge mode, where the match
    // is what gets replaced.
    const bool isNew = !(m_removeDup && m_mode != CombineMode::Merge && match >= 0);
    if (!isNew) {
        // With an update, the matched line gains the user and status counts; without one, the item
        // is dropped.
        if (update)
            m_lines.replace(match, UpdatedCollectionLine(m_lines.at(match), *update));
        return;
    }
    // The keep set holds padded IDs, so the site's ID is padded before the test.
    const QString padded = PaddedId(objectId);
    switch (m_mode) {
    case CombineMode::Add:
        m_lines.append(line);
        break;
    case CombineMode::KeepOnly:
        if (m_keep.contains(padded))
            m_lines.append(line);
        break;
    case CombineMode::MissingOnly:
        if (!m_keep.contains(padded))
            m_lines.append(line);
        break;
    case CombineMode::Merge:
        // Merge only replaces a line already listed; an item not in the list is not added.
        if (match >= 0)
            m_lines.replace(match, line);
        break;
    case CombineMode::Remove:
        break;
    }
}

void CollectionCombine::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_list = m_lines.lines();
}

} // namespace tabulon

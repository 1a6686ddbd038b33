/*
 * Gives ID list lines a key for each of three match modes and keeps an index over them.
 * IndexedLines holds parallel vectors of lines, keys and alive flags addressed by handle, plus a
 * hash from key to the ordered set of handles carrying it. Removal marks a slot dead instead of
 * erasing it, so every handle stays valid; replacing a line re-keys it, and lines with an empty
 * key are never indexed, so they match nothing.
 */
#include "lists/idlistmatch.h"

#include "common/commatext.h"
#include "common/textutil.h"

namespace tabulon {

QString IntegerMatchKey(QStringView line)
{
    const qsizetype comma = line.indexOf(u',');
    const std::optional<int> value = ParseInteger(comma < 0 ? line : line.left(comma));
    return value ? QString::number(*value) : QString();
}

QString PrefixMatchKey(QStringView line)
{
    qsizetype digits = 0;
    // "0012345,x" gives "0012345"; "12345,x" has only five digits and gives an empty key.
    while (digits < line.size() && line[digits] >= u'0' && line[digits] <= u'9')
        ++digits;
    return digits >= 6 ? line.left(digits).toString() : QString();
}

QString FieldMatchKey(QStringView line)
{
    return PaddedId(FirstCommaItem(line));
}

QStringList KeepList(const QStringList &lines)
{
    return UniqueFirstItems(lines, 6);
}

IndexedLines::IndexedLines(const QStringList &lines, KeyFunction key) : m_keyOf(key)
{
    m_lines.reserve(size_t(lines.size()));
    m_keys.reserve(size_t(lines.size()));
    m_alive.reserve(size_t(lines.size()));
    m_index.reserve(lines.size());
    for (const QString &line : lines)
        append(line);
}

int IndexedLines::first(const QString &key) const
{
    const auto it = m_index.constFind(key);
    // The std::set is ordered, so begin is the earliest handle; the empty sets that unindex erases
    // never remain in the hash.
    return it == m_index.cend() ? -1 : *it->begin();
}

int IndexedLines::last(const QString &key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.cend() ? -1 : *it->rbegin();
}

void IndexedLines::append(const QString &line)
{
    m_lines.push_back(line);
    m_keys.push_back(m_keyOf(line));
    m_alive.push_back(true);
    index(int(m_lines.size()) - 1);
}

void IndexedLines::remove(int handle)
{
    // Removing a handle twice does nothing; the handle must be in range, since there is no bounds
    // check.
    if (!m_alive[size_t(handle)])
        return;
    unindex(handle);
    m_alive[size_t(handle)] = false;
    // The slot stays in place with its text cleared, so later handles do not shift.
    m_lines[size_t(handle)].clear();
}

void IndexedLines::replace(int handle, const QString &line)
{
    if (!m_alive[size_t(handle)])
        return;
    // The old key has to be unindexed before it is overwritten, or the stale key would still find
    // this handle.
    unindex(handle);
    m_lines[size_t(handle)] = line;
    m_keys[size_t(handle)] = m_keyOf(line);
    index(handle);
}

QStringList IndexedLines::lines() const
{
    QStringList out;
    out.reserve(qsizetype(m_lines.size()));
    for (size_t i = 0; i < m_lines.size(); ++i) {
        // Dead slots are skipped, so removed lines do not appear as blanks.
        if (m_alive[i])
            out.append(m_lines[i]);
    }
    return out;
}

void IndexedLines::index(int handle)
{
    const QString &key = m_keys[size_t(handle)];
    if (!key.isEmpty())
        m_index[key].insert(handle);
}

void IndexedLines::unindex(int handle)
{
    const QString &key = m_keys[size_t(handle)];
    if (key.isEmpty())
        return;
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return;
    it->erase(handle);
    if (it->empty())
        m_index.erase(it);
}

} // namespace tabulon

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <set>
#include <vector>

namespace tabulon {

// The three ways a source game finds its lines in the ID list. Each gives a
// line a key; a line matches a game when its key equals the game's key, so
// the combine procedures look lines up in an index instead of scanning the
// list once per source game.

// Integer match: the text before the line's first comma (the whole line when
// there is none) read as an integer; the key is its decimal form, empty when
// the text is not an integer. A game's key is QString::number(id).
QString IntegerMatchKey(QStringView line);

// Prefix match: the line begins with the game's padded ID. The key is the
// run of digits the line begins with when it has at least six of them,
// otherwise empty. Taking the whole run (rather than exactly six characters)
// keeps a seven-digit ID from matching the six-digit ID it starts with, and
// lets seven-digit IDs match at all; for IDs of up to six digits it is the
// same as comparing the first six characters.
QString PrefixMatchKey(QStringView line);

// Field match: the line's first item by the comma-text rule, padded to six.
QString FieldMatchKey(QStringView line);

// The keep list of "And" and "Mis": the first item of every line (comma-text
// rule), padded to six, each once, in list order.
QStringList KeepList(const QStringList &lines);

// The ID list with an index on one of the keys above. Lines keep a handle
// (their position among every line ever held) while others are removed or
// added, so the first and the last matching line are found without a scan.
class IndexedLines
{
public:
    using KeyFunction = QString (*)(QStringView);

    IndexedLines(const QStringList &lines, KeyFunction key);

    // Handle of the first / last line with this key, -1 when none.
    int first(const QString &key) const;
    int last(const QString &key) const;
    bool contains(const QString &key) const { return first(key) >= 0; }

    const QString &at(int handle) const { return m_lines[size_t(handle)]; }
    void append(const QString &line);
    void remove(int handle);
    void replace(int handle, const QString &line);

    // The lines still held, in order.
    QStringList lines() const;

private:
    void index(int handle);
    void unindex(int handle);

    KeyFunction m_keyOf;
    std::vector<QString> m_lines;
    std::vector<QString> m_keys;
    std::vector<bool> m_alive;
    QHash<QString, std::set<int>> m_index;
};

} // namespace tabulon

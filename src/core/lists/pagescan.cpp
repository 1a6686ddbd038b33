/*
 * Reads downloaded listing pages given as lists of lines. Search and rank pages are walked row by
 * row. forEachRow finds each line holding kRowMarker and hands over the line kRowLinkOffset below
 * it, where idAfter reads the digits between a link marker and the next "/". ScanAllPage instead
 * reads every line of the bulk listing for board-game and expansion links, years in a dull span,
 * and the bold page number that confirms the page.
 */
#include "lists/pagescan.h"

#include "common/textutil.h"

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The ID after the first occurrence of the marker: the text up to the next
// "/". Empty when the marker is missing or the text is no number.
QString idAfter(const QString &line, const QString &marker)
{
    const qsizetype at = line.indexOf(marker);
    if (at < 0)
        return QString();
    const qsizetype start = at + marker.size();
    const qsizetype end = line.indexOf(u'/', start);
    if (end < 0)
        return QString();
    const QString id = line.mid(start, end - start);
    // With marker "<a href=/boardgame/", a line holding "<a href=/boardgame/13/go" gives "13",
    // while "13x/" gives an empty ID.
    return allDigits(id) ? id : QString();
}

QString linkMarker(int blanks, const QString &path)
{
    // 3 blanks with "/rpg/", for example, give `<a   href="/rpg/`.
    return u"<a"_s + QString(blanks, u' ') + u"href=\""_s + path;
}

// The lines that start a game row, each with its link line.
template <typename Visit> void forEachRow(const QStringList &lines, Visit visit)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(kRowMarker))
            continue;
        const qsizetype link = i + kRowLinkOffset;
        // A row too close to the end of the page visits an empty link, which yields no ID.
        visit(link < lines.size() ? lines[link] : QString());
    }
}

} // namespace

QStringList SearchPageIds(const QStringList &lines)
{
    static const QString markers[] = {
        linkMarker(3, u"/boardgame/"_s), linkMarker(3, u"/boardgameexpansion/"_s),
        linkMarker(1, u"/boardgame/"_s), linkMarker(1, u"/boardgameexpansion/"_s)};
    QStringList ids;
    forEachRow(lines, [&](const QString &link) {
        // Each marker that yields an ID adds it, and rows without one add nothing, so the result
        // is not aligned with the rows.
        for (const QString &marker : markers) {
            const QString id = idAfter(link, marker);
            if (!id.isEmpty())
                ids.append(id);
        }
    });
    return ids;
}

QStringList RankLinkPaths(Genre genre)
{
    switch (genre) {
    case Genre::RPGs:
        return {u"/rpg/"_s};
    case Genre::RPGItems:
        return {u"/rpgitem/"_s};
    case Genre::Videogames:
        return {u"/videogame/"_s, u"/videogameexpansion/"_s};
    case Genre::Accessories:
        return {u"/boardgameaccessory/"_s};
    case Genre::Boardgames:
        break;
    }
    // Boardgames and any value outside the switch use the board-game paths.
    return {u"/boardgame/"_s, u"/boardgameexpansion/"_s};
}

QString RankBrowseFolder(Genre genre)
{
    const QString first = RankLinkPaths(genre).first();
    // Drops the leading and trailing "/": "/rpgitem/" gives "rpgitem".
    return first.mid(1, first.size() - 2);
}

QStringList RankPageRowIds(const QStringList &lines, Genre genre)
{
    const QStringList paths = RankLinkPaths(genre);
    // The first path is tried with 3, 2 and 1 blanks; the second only with 3.
    QStringList markers{linkMarker(3, paths[0]), linkMarker(2, paths[0]), linkMarker(1, paths[0])};
    if (paths.size() > 1)
        markers.append(linkMarker(3, paths[1]));
    QStringList rows;
    forEachRow(lines, [&](const QString &link) {
        QString id;
        for (const QString &marker : std::as_const(markers)) {
            // The first marker the link contains decides. If no digits and "/" follow it, the
            // row's ID stays empty.
            if (link.contains(marker)) {
                id = idAfter(link, marker);
                break;
            }
        }
        // Each row appends one entry, empty when no ID was read, so positions match the page's
        // rows.
        rows.append(id);
    });
    return rows;
}

AllPage ScanAllPage(const QStringList &lines, int page)
{
    // Unlike the expansion marker, the board-game link is matched without quotes around the path.
    static const QString baseLink = u"<a href=/boardgame/"_s;
    static const QString expansionLink = linkMarker(3, u"/boardgameexpansion/"_s);
    static const QString yearOpen = u"<span class='smallerfont dull'>("_s;
    static const QString yearClose = u")</span>"_s;
    const QString confirm = u"<b>"_s + QString::number(page) + u"</b>"_s;

    AllPage read;
    for (const QString &line : lines) {
        QString id = idAfter(line, baseLink);
        QString kind = u"B"_s;
        // A line counts as a base game when it has the board-game link, and otherwise as an
        // expansion.
        if (id.isEmpty()) {
            id = idAfter(line, expansionLink);
            kind = u"E"_s;
        }
        if (!id.isEmpty())
            read.games.append({id + u',' + kind, -1});

        const qsizetype open = line.indexOf(yearOpen);
        // A year goes to the last game read so far, which may come from an earlier line. A year
        // before any game, or one that is not an integer, is dropped, and the game's year stays
        // -1.
        if (open >= 0 && !read.games.isEmpty()) {
            const qsizetype start = open + yearOpen.size();
            const qsizetype close = line.indexOf(yearClose, start);
            if (close >= 0) {
                if (const auto year = ParseInteger(QStringView(line).mid(start, close - start)))
                    read.games.last().year = *year;
            }
        }
        // Page 3, for example, is confirmed by "<b>3</b>" anywhere on it.
        if (line.contains(confirm))
            read.confirmed = true;
    }
    return read;
}

} // namespace tabulon

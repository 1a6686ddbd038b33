#pragma once

#include "settings/settings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Readers of the site's HTML listing pages. The pages are read line by line
// for fixed marker texts: a layout that no longer carries them yields no
// games, never a wrong one. Each reader is one small function of the lines
// alone, so it can be tried on any text.
namespace tabulon {

// The line of a game row in the listings; the game's link is on the sixth
// line after it.
inline constexpr QStringView kRowMarker = u"<td class='collection_rank' align='center' >";
inline constexpr int kRowLinkOffset = 6;

// The games of a search page (advanced search, designer, publisher,
// category): for every row, the link line tried with three blanks and with
// one blank before "href", each for a base game and an expansion; every
// marker found gives an ID. Only numbers name games; the IDs come in page
// order, a game found twice listed twice.
QStringList SearchPageIds(const QStringList &lines);

// The game of every row of a ranking page of the genre, in page order: the
// genre's first link path with three, two and one blank, then its second
// path with three blanks; the first found gives the ID. A row whose link is
// not found (or names no number) gives an empty text.
QStringList RankPageRowIds(const QStringList &lines, Genre genre);

// The link paths of a genre's ranking pages ("/boardgame/", ...), the
// first and, for genres that have one, the second; and the folder of the
// browse address ("boardgame", "rpg", ...).
QStringList RankLinkPaths(Genre genre);
QString RankBrowseFolder(Genre genre);

// One page of the bulk ranked listing: each game link in page order with
// the year shown after it (-1 when none followed before the next link), and
// whether the page carries its own number in bold (a page cut short does
// not).
struct AllPageGame
{
    QString key; // ID + "," + "B" (base game) or "E" (expansion)
    int year = -1;
};
struct AllPage
{
    QList<AllPageGame> games;
    bool confirmed = false;
};
AllPage ScanAllPage(const QStringList &lines, int page);

} // namespace tabulon

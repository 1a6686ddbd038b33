/*
 * Holds the element names of each genre in one constant table indexed by genre number and hands
 * out a row by genre. A row can build its own game request because its place in the table tells
 * the genre.
 */
#include "loader/genreconstants.h"

#include "site/endpoints.h"

#include <array>

namespace tabulon {

namespace {
// Rows follow the genre order 0 to 4. gameRequest derives the genre from a row's position, so rows
// must not be reordered, and a GenreConstants must never be copied out of this table.
constexpr std::array<GenreConstants, kGenreCount> kGenres = {{
    {"boardgamedesigner", "boardgamepublisher", "boardgameartist", "boardgamecategory",
     "boardgamemechanic", "boardgamesubdomain", "boardgamefamily", "objectid"},
    {"rpgdesigner", "rpgproducer", "rpgartist", "rpgfamily", "rpgmechanic", "rpgsystem",
     "rpgsetting", "id"},
    {"rpgdesigner", "rpgproducer", "rpgartist", "rpgcategory", "rpgmechanic", "rpg", "rpgcategory",
     "objectid"},
    {"videogamedeveloper", "videogamepublisher", "videogameartist", "videogametheme",
     "videogamegenre", "videogameplatform", "videogameseries", "objectid"},
    {"boardgamedesigner", "boardgamepublisher", "boardgameartist", "boardgamecategory",
     "boardgamemechanic", "boardgamesubdomain", "boardgamefamily", "objectid"},
}};
} // namespace

QString GenreConstants::gameRequest(qint64 id, bool priceHistory) const
{
    // The table is the only place GenreConstants live, so the position in it
    // is the genre.
    const auto genre = Genre(this - kGenres.data());
    return GameDocumentPath(genre, QString::number(id), priceHistory);
}

const GenreConstants &genreConstants(Genre genre)
{
    const int index = int(genre);
    return kGenres[size_t(index >= 0 && index < kGenreCount ? index : 0)];
}

} // namespace tabulon

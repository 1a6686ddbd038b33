#include "loader/genreconstants.h"

#include <array>

namespace tabulon {

namespace {
constexpr std::array<GenreConstants, kGenreCount> kGenres = {{
    {"/xmlapi/boardgame/", "?", "boardgamedesigner", "boardgamepublisher", "boardgameartist",
     "boardgamecategory", "boardgamemechanic", "boardgamesubdomain", "boardgamefamily"},
    {"/xmlapi2/family?id=", "&", "rpgdesigner", "rpgproducer", "rpgartist", "rpgfamily",
     "rpgmechanic", "rpgsystem", "rpgsetting"},
    {"/xmlapi/boardgame/", "?", "rpgdesigner", "rpgproducer", "rpgartist", "rpgcategory",
     "rpgmechanic", "rpg", "rpgcategory"},
    {"/xmlapi/boardgame/", "?", "videogamedeveloper", "videogamepublisher", "videogameartist",
     "videogametheme", "videogamegenre", "videogameplatform", "videogameseries"},
    {"/xmlapi/boardgame/", "?", "boardgamedesigner", "boardgamepublisher", "boardgameartist",
     "boardgamecategory", "boardgamemechanic", "boardgamesubdomain", "boardgamefamily"},
}};
} // namespace

QString GenreConstants::gameRequest(qint64 id, bool priceHistory) const
{
    return QString::fromLatin1(gamePath) + QString::number(id) +
           QString::fromLatin1(querySeparator) +
           (priceHistory ? QStringLiteral("stats=1&pricehistory=1") : QStringLiteral("stats=1"));
}

const GenreConstants &genreConstants(int genre)
{
    if (genre < 0 || genre >= kGenreCount)
        genre = 0;
    return kGenres[size_t(genre)];
}

} // namespace tabulon

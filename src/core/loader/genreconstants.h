#pragma once

#include "settings/settings.h"

#include <QString>

namespace tabulon {

// What differs between the five genres (0 "Boardgames", 1 "RPGs",
// 2 "RPG Items", 3 "Videogames", 4 "Accessories"): which element names carry
// a game's people and lists. Plain C strings, so the document walk can
// compare element names without converting them. Where the document is
// requested is kept with the other site addresses (site/endpoints.h).
struct GenreConstants
{
    const char *designer;
    const char *publisher;
    const char *artist;
    const char *category;
    const char *mechanic;
    const char *domain;
    const char *family;
    // The attribute of the game's element that holds its ID: "objectid" in
    // the version-1 game documents, "id" in the version-2 family document.
    const char *idAttribute;

    // The game request after the site's base address, e.g.
    // "/xmlapi/boardgame/13?stats=1".
    QString gameRequest(qint64 id, bool priceHistory) const;
};

// The constants of the genre; an index out of range gives those of genre 0.
const GenreConstants &genreConstants(Genre genre);

} // namespace tabulon

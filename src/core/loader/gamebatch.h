#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace tabulon {

// The site answers at most this many games in one request.
inline constexpr int kGamesPerRequest = 20;

// One game's part of a document that answers several: its ID and the whole
// document as the site gives it for that game alone (the prolog and the
// root's start tag as they came, the game's element, the root's end).
struct SplitGame
{
    qint64 id = 0;
    QByteArray document;
};

// Splits a whole document with the given root into one document per game
// element whose idAttribute is among wanted (the first element of each ID
// only). Empty when the bytes are no whole document of that root.
QList<SplitGame> SplitGameDocument(const QByteArray &bytes, const char *rootName,
                                   const char *idAttribute, const QSet<qint64> &wanted);

} // namespace tabulon

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace tabulon::test {

// Paged answers of the site in its own shapes, for the side-download tests.

// A page of rating comments (/xmlapi2/thing?id=ID&ratingcomments=1&...):
// comments (page - 1) × 100 to page × 100 - 1 of a game with `total` of
// them; comment i is by "voter<i>" with rating(i) ((i % 10) + 1 when no
// function is given) and the text "comment <i>".
QByteArray RatingCommentsPage(qint64 id, int page, int total,
                              const std::function<QString(int)> &rating = {});

// A page of a game's plays (/xmlapi2/plays?id=ID&page=N): plays
// (page - 1) × 100 to page × 100 - 1 of `total`; play i is logged by user
// 1000 + (i % users) on 2024-01-(1 + i % 28), with `players` players each.
QByteArray GamePlaysPage(qint64 id, int page, int total, int users = 7, int players = 2);

// A page of a guild's members (/xmlapi2/guild?members=1&id=ID&page=N) of the
// guild 1234 named `name` (XML-escaped as given); without withMembers the
// page has no "members" element at all.
QByteArray GuildPage(const QByteArray &name, int page, const QStringList &members,
                     bool withMembers = true);

// The rating comments of a game on one page: (user, rating as the site
// writes it) in order, without texts.
QByteArray RatingsPage(qint64 id, const QList<QPair<QString, QString>> &votes);

// A version-1 collection (/xmlapi/collection/USER) of owned games: (game ID,
// the user's rating as the site writes it, "N/A" when unrated).
QByteArray CollectionDocument(const QList<QPair<int, QString>> &items);

} // namespace tabulon::test

#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace tabulon::test

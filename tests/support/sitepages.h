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

// A listing page of the site (ranking, search) in its HTML shape: one row per
// link line, each line placed six lines below the row's first cell, between
// a head and a foot of other markup.
QByteArray ListingPage(const QStringList &linkLines);
// A link line of a listing row: `blanks` blanks before "href", the path
// ("/boardgame/") and the ID, as the site writes it.
QString ListingLink(int id, int blanks = 2, const QString &path = QStringLiteral("/boardgame/"));

// A page of the stand-in ranking: ranks (page - 1) × 100 + 1 to page × 100,
// the game ranked r having the ID 10000 + r, links in the two-blank form.
QByteArray RankingPage(int page);

class FakeSite;
// A script that reads every kind of source, for the script runs of the
// core, the window and the command line: it loads "start.txt" (written by
// WriteScriptStart in the program folder), adds ann's owned games, removes
// family 8374, adds geeklist 123456 and ranks 1 to 3, with lines that are
// skipped between, and saves the list as "saved.txt". ServeScriptSources
// puts its documents on the stand-in site; ScriptResultIds is the first
// item of every line of the list it leaves.
QStringList ScriptOfEverySource();
void ServeScriptSources(FakeSite &site);
void WriteScriptStart(const QString &programFolder);
QStringList ScriptResultIds();

} // namespace tabulon::test

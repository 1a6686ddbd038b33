#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tabulon {

class TRankList;

// A base game of the result file, as the ranking takes it.
struct RankGame
{
    int id = 0;
    QString name;
    QString image;
};

// The base games of result lines (header first): the lines whose "exp" is
// exactly "N" and whose "id" is a positive integer, with their "name" and
// "image". Columns are found by their exact header name (the last of a
// repeated name counts); without all four columns there are none.
QList<RankGame> BaseGamesOfResult(const QStringList &resultLines);
// The same from the result file (read by the text file rule); none when the
// file is missing.
QList<RankGame> BaseGamesOfResultFile(const QString &fileName);
// Adds the games the list does not hold yet, so that games met before keep
// their counts. Returns how many were added.
int AddRankGames(TRankList &list, const QList<RankGame> &games);

// The geeklist ID of a selector text "TITLE [ID]": the characters between
// the first "[" and the first "]"; none unless both are there.
std::optional<QString> GeeklistIdOfSelector(const QString &text);
// The rank file of a user, and of a geeklist when one is given, in the
// user-files folder (ending with a separator): "GL_" + ID + user + ".ini",
// or user + ".ini". Both parts are made file-safe, so no name leaves the
// folder.
QString RankFileName(const QString &userFolder, const std::optional<QString> &geeklistId,
                     const QString &user);

// Moves a rank file that cannot be read out of the way, to the same name
// with ".bad" (or ".bad2", ".bad3", …) added, so that the person keeps it
// and the ranking can start anew. The new name; empty when it could not be
// moved.
QString KeepRankFileAside(const QString &fileName);

// The positions of the games that have fought, best first: the order of
// the ranking shown to the person.
QList<int> RankingPositions(const TRankList &list);
// One line of the ranking: "3) Some Game [12345]".
QString RankingLine(int number, const QString &name, int id);

} // namespace tabulon

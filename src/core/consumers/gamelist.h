#pragma once

#include <QString>
#include <QStringList>

namespace tabulon {

class RunControl;
struct Settings;

// The game list is slResult: line 0 the header, every further line a game.

// Number of games: lines minus the header, 0 for an empty list.
int GameCount(const QStringList &slResult);

enum class GameListSort { ById, ByName, ByYear, ByRank };

// The key a game line sorts by. Numbers are padded to ten characters so that
// text order is number order; a line without the field, or a year that is
// not an integer, gets ten zeros.
QString GameSortKey(const QString &line, GameListSort by);
// Sorts the game lines by key, ascending ignoring case; the header stays
// first and lines with equal keys keep their order.
void SortGameList(QStringList &slResult, GameListSort by);

// Deletes every game line whose id (the text before its first comma) an
// earlier game line already has, so the first occurrence stays. Lines
// without a comma are kept. Returns the number of lines deleted.
int RemoveDuplicateGames(QStringList &slResult);

// The two copy buttons: the result file onto the old result file and back.
enum class GameFileCopy { ResultToOld, OldToResult };
// Copy "result"->"old result", and the other way round.
QString CopyButtonCaption(GameFileCopy direction);
enum class CopyOutcome {
    MissingPath, // a path is not set: nothing was asked
    Declined,    // the person answered No
    Copied,
    Failed, // the copy could not be made; the target is unchanged
};
// Asks before copying one file over the other, with both paths expanded.
// A missing path or a copy that cannot be made is told to the person.
CopyOutcome CopyGameFile(const Settings &settings, GameFileCopy direction, RunControl &run);

// What a double click on a line of the game list means.
struct GameListClick
{
    enum class Kind {
        EmptyList,    // "The game list is empty"
        Header,       // shows the whole game list
        Insufficient, // "Insufficient data"
        InvalidId,    // "Invalid game ID"
        Game,         // opens the game's chart
    };
    Kind kind = Kind::EmptyList;
    qint64 id = 0;
    QString name;
    // The message to show; empty for Header and Game.
    QString message() const;
};
GameListClick GameListClickAt(const QStringList &slResult, int row);

} // namespace tabulon

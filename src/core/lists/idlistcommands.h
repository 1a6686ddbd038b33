#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tabulon {

class RunControl;
struct Session;

// The commands of the ID list that do not fetch anything.

enum class IdListSortKey { ById, ByVote, ByThumbs };

// The ten-character key a line sorts by: item 1 or 9 as an integer, or item
// 2 as a real number times 100, zero-padded; "0000000000" when the item is
// missing or not a number.
QString IdListSortKeyText(const QString &line, IdListSortKey key);
// Orders the lines by key (equal keys keep their order).
void SortIdList(QStringList &lines, IdListSortKey key);

enum class FillResult {
    Filled,
    NotIntegers, // a bound is not an integer: nothing happens
    TooLarge     // more lines than any list can sensibly hold: nothing happens
};
// The most lines "Fill" produces: more than every ID the site has, far less
// than what would exhaust memory.
inline constexpr qint64 kMaxFillLines = 10'000'000;
// "Fill": the list becomes the padded IDs from the start to the end bound
// (settings start and end); the user, geeklist and family histories are
// emptied.
FillResult FillIdList(Session &session);

// "Rem.": removes the lines whose game document is already cached (the line
// taken as the padded ID). Returns how many lines went.
int RemoveCachedLines(Session &session);

// "Load": a file whose extension is exactly ".csv" is an export of the site
// (UTF-8 only; the header goes, every line keeps its text before the first
// comma); any other file is a list, read line by line (UTF-8, else the ANSI
// code page) and becomes the list file name. False, with the list unchanged,
// when the file cannot be read.
bool LoadIdListFile(Session &session, const QString &fileName, QString *error = nullptr);
// True when the file name's extension is exactly ".csv".
bool IsCsvListFile(const QString &fileName);

// "Save": writes the list to the list file name. False when there is none
// (the caller then asks for one, as "as" does) or the file cannot be written.
bool SaveIdList(Session &session, QString *error = nullptr);
// "as": the chosen file becomes the list file name, and the list is written.
bool SaveIdListAs(Session &session, const QString &fileName, QString *error = nullptr);

// "C": the IDs of the game list, applied to the ID list by the list action.
// An empty game list only tells "The game list is empty".
void CopyGameListToIdList(Session &session, RunControl &run);

// The text of the view window: the whole list; nullopt, after telling "The
// collection list empty", when there is nothing to show.
std::optional<QString> IdListViewText(const QStringList &lines, RunControl &run);

// The count label: the number of lines ("0" for an empty list).
QString IdListCountText(const QStringList &lines);

// "gamelist.txt" in the program folder: the list kept between sessions.
QString GameListFileName(const Session &session);
QStringList LoadGameListFile(const Session &session);
bool SaveGameListFile(const Session &session, QString *error = nullptr);

} // namespace tabulon

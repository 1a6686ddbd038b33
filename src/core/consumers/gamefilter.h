#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tabulon {

class RunControl;
struct Session;

// The game filter's file and the commands that use it; the expressions
// themselves are in filterexpr.h.

// Reads the filter file of the program folder into conditions. When the file
// does not exist or cannot be read, conditions keep their lines and message
// (when given) says so; returns whether it was read.
bool LoadGameFilter(const QString &programFolder, QStringList &conditions,
                    QString *message = nullptr);
// Writes the lines to the filter file atomically (UTF-8 with a byte-order
// mark when unicode, else seven-bit ASCII).
bool SaveGameFilter(const QString &programFolder, const QStringList &lines, bool unicode,
                    QString *error = nullptr);

// Why the filter cannot be used: its first line that does not read as a
// condition, named by number, with the reason and the line; empty when
// every line reads. Every command that filters asks this first and does
// nothing with such a filter, since it would fail every game.
QString GameFilterRefusal(const QString &programFolder, const QStringList &conditions);
// The same for a game load: empty unless "Filter games" is on and the
// filter has a line that does not read.
QString FilteredLoadRefusal(const Session &session);

// The filter as the game loader's line filter: a result line passes when it
// passes every condition, its values named by the loader's header.
std::function<bool(const QString &line, const QStringList &fieldNames)>
GameFilterHook(const QStringList &conditions);

// The field names a game line of slResult is read with: the list's own
// header, so that a filter applied to a list loaded under other options, or
// with an appended count, still reads each value by its own name.
QStringList GameListFieldNames(const QStringList &slResult);

// Deletes, from the last game line up, every game line of slResult (the
// header excepted) that fails the conditions; returns how many went.
int RemoveFilteredGames(QStringList &slResult, const QStringList &conditions);
// How many game lines of slResult pass the conditions.
int CountPassingGames(const QStringList &slResult, const QStringList &conditions);

// "Apply filter to list": filters the session's game list by its filter
// (whether or not "Filter games" is on) and saves it to the result file; a
// filter with a line that does not read is refused.
// When the file cannot be written, the game list is left as it was, so the
// list on screen and the file on disk still agree.
struct ApplyFilterOutcome
{
    int removed = 0;
    bool saved = true;
    QString error; // why the result file could not be written
    // Why the filter was not applied at all (GameFilterRefusal); saved is
    // false then, and nothing changed.
    QString refusal;
    // "Games removed: N", or the failure.
    QString message() const;
};
ApplyFilterOutcome ApplyGameFilter(Session &session);

} // namespace tabulon

#pragma once

#include "common/playstat.h"

#include <QString>
#include <QStringList>

namespace tabulon {

// The play files of the CSV folder. Both are written in the system code
// page (Windows-1252), CR LF after every line, every line (the header too)
// ending with ";".

// The run's game play records, one file per key: playt_KEY.csv holds
// TObjectPlayStat::LineHeader() and then, as TObjectPlayStat::Line(), the
// records filed under KEY, from the last one filed to the first. Keys are
// taken in the order they first occur. Empties the list. The reasons of
// the files that could not be written are appended to failures; true when
// there were none.
bool WritePlayRecordFiles(PlayStatList &slPlayStats, const QString &csvFolder,
                          QStringList *failures = nullptr);

// The file of a user's plays: playu_ + the file-safe user name + ".csv",
// TObjectPlayStat::LineFullHeader() and then every record in list order as
// TObjectPlayStat::LineFull().
bool WriteUserPlayFile(const PlayStatList &slPlayStatU, const QString &csvFolder,
                       const QString &user, QString *error = nullptr);
QString UserPlayFileName(const QString &csvFolder, const QString &user);

// Reads a playt file back: every line after the first, split at ";" by the
// comma-text rule, with more than 9 items whose items 5, 6, 7 and 9 (Win,
// New, Score, Players) are integers becomes a record (PlayID, UserID,
// Username, Name, Color and Date from items 1 to 4, 8 and 10), appended to
// the list under key. Other lines are passed over; a missing file adds
// nothing.
void ReadPlayRecordFile(const QString &file, const QString &key, PlayStatList &list);

} // namespace tabulon

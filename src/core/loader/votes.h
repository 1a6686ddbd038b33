#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace tabulon {

class Downloader;
class RunControl;
class SideFiles;
struct Session;

// The header of the votes files and of tbVotes.txt:
// "user";"vote";"comment";"game_id"
QString VotesHeader();

// The votes of one game, from the site's rating comments, 100 a page,
// cached in the XML cache folder as padded ID + "_" + padded page + ".xml"
// (a cached page under 50 bytes is fetched again).
//
// Every rated comment with a user name gives a row
//   "USER";RATING;"COMMENT";PADDEDID
// where RATING is the site's text with "." turned into the user's decimal
// separator and COMMENT the cleaned comment in quoted form. A rating that
// reads as a number is rounded, halves to even (7.5 gives 8, 8.5 gives 8),
// and a result from 1 to 10 counts in counters[result - 1]; so 0.5 counts
// nowhere yet still gives its row. Each row also goes to runVotes (the run's
// votes list, tbVotes.txt).
//
// With extended, each row of the game's file is followed by ";" and the
// voter's extended-info text (UserExtendedInfo), the header by the 14 field
// names; "Download users: N%" shows the progress.
//
// votes_PADDEDID.csv ("Save as unicode" decides UTF-8 or ASCII) is written
// through files, also when a page could not be had (with what came before).
// Returns false after Stop, when nothing is written.
bool DownloadVotes(Session &session, RunControl &run, Downloader &downloader, SideFiles &files,
                   qint64 id, bool extended, std::array<int, 10> &counters, QStringList &runVotes);

} // namespace tabulon
